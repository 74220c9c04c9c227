// CRichEditCtrl and the "RichEdit" window class over QTextEdit, with the character formats of the
// window system's rich edit control: every piece of text carries its own format, and the
// default format is what an empty box types with.
#include "platform/controls/rich_edit_ctrl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <cstring>

#include "platform/controls/edit.h"
#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/window_factory.h"

using namespace control_support;

namespace {

// Character heights are in twips, 20 to a point, so 12 points are 240. Indents become pixels at 96
// to the inch: 1440 / 96 = 15 twips each, so an indent of 720 is 48 pixels.
constexpr int kTwipsPerPoint = 20;
constexpr int kTwipsPerPixel = 15;
constexpr double kPointsPerPixel = 72.0 / 96.0;
constexpr int kNoLimitMaximum = 65536;
constexpr int kSingleLineMargin = 2;
// The parts of a format that ToQt and FromQt both translate. Another CFM_ flag added here also
// needs code in both of them.
constexpr DWORD kAllCharMask =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE | CFM_SIZE | CFM_COLOR;

QColor ColourOf(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

std::string FaceOf(const CHARFORMAT& format) {
    // The length is bounded by the array, so a name that fills it without a closing NUL is not
    // read past its end.
    return std::string(format.szFaceName, strnlen(format.szFaceName, sizeof format.szFaceName));
}

void SetFace(CHARFORMAT& format, const QString& face) {
    CopyTextOut(AnsiFromQString(face), sizeof format.szFaceName, reinterpret_cast<LPARAM>(format.szFaceName));
}

/// The masked parts of a character format, for merging into Qt's.
QTextCharFormat ToQt(const CHARFORMAT& format, DWORD mask) {
    // Properties outside the mask stay unset here, and merging an unset property leaves the text's
    // own value alone. Setting one unasked would overwrite it across the whole selection.
    QTextCharFormat qt;
    if (mask & CFM_FACE) qt.setFontFamilies({QStringFromAnsi(FaceOf(format).c_str())});
    // Qt takes only point sizes above zero, so a height of 0 or less leaves the size unchanged
    // even when CFM_SIZE is given.
    if ((mask & CFM_SIZE) && format.yHeight > 0)
        qt.setFontPointSize(static_cast<double>(format.yHeight) / kTwipsPerPoint);
    if (mask & CFM_BOLD) qt.setFontWeight((format.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (mask & CFM_ITALIC) qt.setFontItalic(format.dwEffects & CFE_ITALIC);
    if (mask & CFM_UNDERLINE) qt.setFontUnderline(format.dwEffects & CFE_UNDERLINE);
    if (mask & CFM_STRIKEOUT) qt.setFontStrikeOut(format.dwEffects & CFE_STRIKEOUT);
    if (mask & CFM_COLOR) {
        // The automatic colour takes precedence over crTextColor, which is then not looked at.
        if (format.dwEffects & CFE_AUTOCOLOR)
            qt.setForeground(QBrush(Qt::black));
        else
            qt.setForeground(QBrush(ColourOf(format.crTextColor)));
    }
    return qt;
}

CHARFORMAT FromQt(const QTextCharFormat& qt, const QFont& fallback) {
    CHARFORMAT format;
    format.dwMask = kAllCharMask;
    // What the piece of text does not set itself comes from the fallback font, so the result is
    // complete and every bit of the mask holds.
    QFont font = qt.font().resolve(fallback);
    SetFace(format, font.family());
    // A font sized in pixels reports no positive point size. 16 pixels give 16 * 0.75 = 12 points,
    // or 240 twips; adding 0.5 rounds to the nearest twip instead of cutting off.
    double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * kPointsPerPixel;
    format.yHeight = static_cast<LONG>(points * kTwipsPerPoint + 0.5);
    if (font.bold()) format.dwEffects |= CFE_BOLD;
    if (font.italic()) format.dwEffects |= CFE_ITALIC;
    if (font.underline()) format.dwEffects |= CFE_UNDERLINE;
    if (font.strikeOut()) format.dwEffects |= CFE_STRIKEOUT;
    // Text without a foreground of its own has no brush, and is reported as black.
    QColor colour = qt.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : qt.foreground().color();
    format.crTextColor = RGB(colour.red(), colour.green(), colour.blue());
    return format;
}

/// Merges the masked fields of `change` into `format`.
void MergeFormat(CHARFORMAT& format, const CHARFORMAT& change) {
    const DWORD mask = change.dwMask;
    const DWORD effects = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED;
    // Works because an effect and its mask flag share the same bit. With bold and italic set, a
    // change that masks only CFM_BOLD and has no effects clears bold and keeps italic.
    format.dwEffects = (format.dwEffects & ~(mask & effects)) | (change.dwEffects & mask & effects);
    if (mask & CFM_COLOR) {
        // The automatic colour is governed by CFM_COLOR, so setting an explicit colour also
        // switches it off.
        format.dwEffects = (format.dwEffects & ~CFE_AUTOCOLOR) | (change.dwEffects & CFE_AUTOCOLOR);
        format.crTextColor = change.crTextColor;
    }
    if (mask & CFM_SIZE) format.yHeight = change.yHeight;
    if (mask & CFM_OFFSET) format.yOffset = change.yOffset;
    if (mask & CFM_CHARSET) format.bCharSet = change.bCharSet;
    if (mask & CFM_FACE) {
        std::memcpy(format.szFaceName, change.szFaceName, sizeof format.szFaceName);
        // The copied name may fill the whole array, so the last byte is forced to NUL at the cost
        // of its final character.
        format.szFaceName[LF_FACESIZE - 1] = '\0';
        format.bPitchAndFamily = change.bPitchAndFamily;
    }
    format.dwMask |= mask;
}

// The window behind CRichEditCtrl. Positions count a line break as one character, while text
// handed out as a string has CR LF there. Typing, pasting and ReplaceSelection measure against
// Room() before they insert, and text coming in as a string or from the clipboard first passes
// Admissible(). Character formats live in the document; m_default and m_paragraph are kept beside
// it because they must outlast the text and are applied again when the text is replaced.
class RichEditWidget : public QTextEdit {
public:
    RichEditWidget(QWidget* parent, DWORD style, bool border) : QTextEdit(parent), m_style(style) {
        const bool single = SingleLine();
        setAcceptRichText(false);
        setTabChangesFocus(single || !(style & ES_WANTRETURN));
        setLineWrapMode(single || (style & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        setVerticalScrollBarPolicy(!single && (style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(!single && (style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
        if (!border) setFrameShape(QFrame::NoFrame);
        if (single) document()->setDocumentMargin(kSingleLineMargin);
        setReadOnly(style & ES_READONLY);
        // The default format starts as a full description of the widget's font, so that
        // SCF_DEFAULT can be answered and merged into before anyone sets it.
        m_default = FromQt(QTextCharFormat(), font());
        ApplyDefault();
        // Qt emits textChanged for changes of format too, so the plain text is compared with the
        // last one seen. That copy is updated before the event mask is tested, so switching
        // ENM_CHANGE on later does not report edits made earlier.
        connect(this, &QTextEdit::textChanged, this, [this] {
            QString now = toPlainText();
            if (now == m_lastText) return;
            m_lastText = now;
            if (m_eventMask & ENM_CHANGE) NotifyParent(this, EN_CHANGE);
        });
    }

    bool SingleLine() const { return !(m_style & ES_MULTILINE); }
    int Limit() const { return m_limit; }
    // Zero or less selects the 65536 limit, and larger requests are cut to kMaxEditLimit. Text
    // already in the box is not shortened.
    void SetLimit(LPARAM limit) {
        m_limit = limit <= 0 ? kNoLimitMaximum : static_cast<int>(std::min<LPARAM>(limit, kMaxEditLimit));
    }

    // Searches forward from cpMin for a match that ends at or before cpMax, where a negative cpMax
    // means the end of the text. In "abcabc", "bc" from 2 is found at 4 and chrgText becomes 4 to
    // 6; with cpMax 5 the result is -1, since the match would end at 6. On failure chrgText is
    // left as it was.
    long Find(DWORD flags, FINDTEXTEX* find) const {
        if (!find || !find->lpstrText || !*find->lpstrText) return -1;
        const QString text = toPlainText();
        const QString needle = QStringFromAnsi(find->lpstrText);
        const Qt::CaseSensitivity sensitivity =
            (flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const qsizetype end =
            find->chrg.cpMax < 0 ? text.size() : std::min<qsizetype>(find->chrg.cpMax, text.size());
        for (qsizetype at = text.indexOf(needle, std::max<LONG>(find->chrg.cpMin, 0), sensitivity);
             at >= 0 && at + needle.size() <= end; at = text.indexOf(needle, at + 1, sensitivity)) {
            // A rejected match moves the search on by one character, not by the length of the
            // needle, so overlapping candidates are still tried.
            if ((flags & FR_WHOLEWORD) && !IsWordAt(text, at, needle.size())) continue;
            find->chrgText = {static_cast<LONG>(at), static_cast<LONG>(at + needle.size())};
            return static_cast<long>(at);
        }
        return -1;
    }
    static bool IsWordAt(const QString& text, qsizetype at, qsizetype length) {
        // Only letters and digits extend a word, and the ends of the text count as boundaries. An
        // underscore is a boundary too: "cat" counts as a whole word in "cat_1".
        const bool before = at == 0 || !text[at - 1].isLetterOrNumber();
        const bool after = at + length >= text.size() || !text[at + length].isLetterOrNumber();
        return before && after;
    }

    std::string Text() const {
        // Each line break grows to two characters, so an index into this string is not a position
        // in the document once a break has been passed.
        std::string text = AnsiFromQString(toPlainText()), out;
        for (char ch : text) {
            if (ch == '\n')
                out += "\r\n";
            else
                out += ch;
        }
        return out;
    }
    /// New text gets the default format; one line of it in a one-line box.
    void SetText(const std::string& text) {
        // Both the widget and its document are silenced, since clearing and inserting would each
        // announce a change and the parent could see the box empty in between. The single
        // textChanged at the end lets the handler compare old text with new and send at most one
        // EN_CHANGE. The character limit is not applied on this path.
        QSignalBlocker quiet(this);
        QSignalBlocker block(document());
        clear();
        // Has to follow clear(): the typing format is set only while the document is empty.
        ApplyDefault();
        QString plain = Admissible(QStringFromAnsi(text.c_str()));
        textCursor().insertText(plain, Explicit(m_default));
        // Paragraph settings are merged into the paragraphs that exist at the time, so new text
        // needs them applied again.
        ApplyParagraph();
        // Both blockers must be released before the emit, or the signal would be swallowed and
        // m_lastText would go stale.
        block.unblock();
        quiet.unblock();
        emit textChanged();
    }
    void Selection(long* start, long* end) const {
        QTextCursor cursor = textCursor();
        *start = static_cast<long>(cursor.selectionStart());
        *end = static_cast<long>(cursor.selectionEnd());
    }
    // A negative start drops the selection and leaves the caret in place; a negative end means the
    // end of the text. In "hello", 1 and -1 select "ello", and 0 and 99 select all five
    // characters.
    void Select(long start, long end) {
        QTextCursor cursor = textCursor();
        // Qt counts the closing paragraph mark as a character, so an empty document has a count of
        // 1.
        const long length = static_cast<long>(document()->characterCount() - 1);
        if (start < 0) {
            cursor.clearSelection();
        } else {
            // The first call moves caret and anchor together and the second moves only the caret,
            // which makes the selection. Both are held to the text length because Qt refuses
            // positions beyond it.
            cursor.setPosition(static_cast<int>(std::min(start, length)));
            cursor.setPosition(static_cast<int>(end < 0 ? length : std::min(end, length)),
                               QTextCursor::KeepAnchor);
        }
        setTextCursor(cursor);
    }
    void ReplaceSelection(const std::string& text) {
        QString inserted = Admissible(QStringFromAnsi(text.c_str()));
        QTextCursor cursor = textCursor();
        int room = Room(cursor);
        // Text that is too long is cut to fit and the parent is told, but the part that fits still
        // goes in. The selection counts as room because the insertion replaces it, and an empty
        // text simply deletes it.
        if (inserted.size() > room) {
            inserted.truncate(room);
            NotifyParent(this, EN_MAXTEXT);
        }
        cursor.insertText(inserted);
        setTextCursor(cursor);
    }
    std::string SelectedText() const {
        QString selected = textCursor().selectedText();
        // Qt marks a paragraph break in selected text with its own separator character, which
        // callers of the message do not expect.
        selected.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        return AnsiFromQString(selected);
    }

    DWORD GetFormat(UINT which, CHARFORMAT* format) const {
        if (!format) return 0;
        if (which == SCF_DEFAULT) {
            *format = m_default;
            format->dwMask = kAllCharMask;
            return format->dwMask;
        }
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            QTextCursor first(document());
            // A cursor reports the format of the character before it. For a selection from 3 to 7
            // it must stand at 4 to describe character 3, the first one selected; at 3 it would
            // describe the text in front of the selection.
            first.setPosition(cursor.selectionStart() + 1);
            *format = FromQt(first.charFormat(), document()->defaultFont());
        } else {
            *format = FromQt(cursor.charFormat(), document()->defaultFont());
        }
        return format->dwMask;
    }
    // SCF_DEFAULT changes m_default and leaves existing text alone; otherwise the change goes to
    // the selection, or to the whole text with SCF_ALL. If there is nothing to select, it becomes
    // the format for what is typed next.
    BOOL SetFormat(UINT which, const CHARFORMAT* format) {
        if (!format) return FALSE;
        if (which == SCF_DEFAULT) {
            MergeFormat(m_default, *format);
            ApplyDefault();
            return TRUE;
        }
        QTextCharFormat change = ToQt(*format, format->dwMask);
        QTextCursor cursor = textCursor();
        // The cursor is a copy and is not set back, so the user's own selection survives
        // formatting the whole text.
        if (which & SCF_ALL) cursor.select(QTextCursor::Document);
        if (cursor.hasSelection())
            cursor.mergeCharFormat(change);
        else
            mergeCurrentCharFormat(change);
        return TRUE;
    }
    /// WM_SETFONT: the font becomes the face and size of the default format.
    void SetDefaultFont(const QFont& font) {
        setFont(font);
        CHARFORMAT change = FromQt(QTextCharFormat(), font);
        // FromQt fills in every field, so the mask is narrowed to keep the font's weight, slant
        // and colour from overwriting those of the default format.
        change.dwMask = CFM_FACE | CFM_SIZE;
        MergeFormat(m_default, change);
        ApplyDefault();
    }
    const PARAFORMAT& Paragraph() const { return m_paragraph; }
    BOOL SetParagraph(const PARAFORMAT* format) {
        if (!format) return FALSE;
        if (format->dwMask & PFM_STARTINDENT) m_paragraph.dxStartIndent = format->dxStartIndent;
        if (format->dwMask & PFM_RIGHTINDENT) m_paragraph.dxRightIndent = format->dxRightIndent;
        if (format->dwMask & PFM_OFFSET) m_paragraph.dxOffset = format->dxOffset;
        if (format->dwMask & PFM_ALIGNMENT) m_paragraph.wAlignment = format->wAlignment;
        // The mask accumulates: it names each field set so far, which is what EM_GETPARAFORMAT
        // reports and ApplyParagraph goes by.
        m_paragraph.dwMask |= format->dwMask;
        ApplyParagraph();
        return TRUE;
    }
    DWORD EventMask() const { return m_eventMask; }
    // ENM_CHANGE is tested before EN_CHANGE is sent, while EN_MAXTEXT goes to the parent whatever
    // the mask is.
    DWORD SetEventMask(DWORD mask) {
        DWORD old = m_eventMask;
        m_eventMask = mask;
        return old;
    }
    COLORREF SetBackground(bool system, COLORREF colour) {
        COLORREF old = m_background;
        QPalette shades = palette();
        // The system choice is plain white and disregards the colour passed with it. The colour is
        // remembered so that the next call can return it.
        m_background = system ? RGB(255, 255, 255) : colour;
        shades.setColor(QPalette::Base, ColourOf(m_background));
        setPalette(shades);
        return old;
    }

protected:
    bool focusNextPrevChild(bool next) override {
        // Returning true without moving on tells Qt that the request was dealt with, so the focus
        // stays in the box.
        return TabMovesFocus(this) ? QTextEdit::focusNextPrevChild(next) : true;
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // one line holds no line break: Enter belongs to the owner of the box
        if (enter && SingleLine()) {
            // Qt passes an ignored key event on to the parent widget.
            event->ignore();
            return;
        }
        // Enter is counted as the one line break it inserts. Keys with no text or an unprintable
        // one, such as arrows and Backspace, skip the limit check and so keep working in a full
        // box.
        QString typed = enter ? QStringLiteral("\n") : event->text();
        if (!isReadOnly() && !typed.isEmpty() && (typed.at(0).isPrint() || enter) &&
            typed.size() > Room(textCursor())) {
            NotifyParent(this, EN_MAXTEXT);
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    // Qt brings pasted and dropped content through here. Only its plain text is used, under the
    // same cutting and EN_MAXTEXT rule as ReplaceSelection.
    void insertFromMimeData(const QMimeData* source) override {
        if (!source->hasText()) return;
        QString text = Admissible(source->text());
        QTextCursor cursor = textCursor();
        int room = Room(cursor);
        if (text.size() > room) {
            text.truncate(room);
            NotifyParent(this, EN_MAXTEXT);
        }
        cursor.insertText(text);
        setTextCursor(cursor);
    }

private:
    /// What one more piece of text may be: one line in a one-line box.
    QString Admissible(QString text) const {
        // In a one-line box "ab\r\ncd" is cut to "ab". With several lines it becomes "ab\ncd", so
        // that the break counts once against the limit.
        if (SingleLine()) {
            qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
            if (lineEnd >= 0) text.truncate(lineEnd);
        } else {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        return text;
    }
    // With a limit of 10, 8 characters present and 3 of them selected, 10 - (8 - 3) = 5 may be
    // inserted. SetText can leave more text than the limit allows, hence the floor at zero.
    int Room(const QTextCursor& cursor) const {
        int length = static_cast<int>(document()->characterCount() - 1);
        int selected = cursor.selectionEnd() - cursor.selectionStart();
        return std::max(0, m_limit - (length - selected));
    }
    QTextCharFormat Explicit(const CHARFORMAT& format) const { return ToQt(format, kAllCharMask); }
    /// The default format is the document's look for text without its own, and what an empty
    /// box types with; text already there keeps its own format.
    void ApplyDefault() {
        QFont font = document()->defaultFont();
        QTextCharFormat qt = Explicit(m_default);
        // The default format decides what it sets, and the document's present font supplies the
        // rest.
        font = qt.font().resolve(font);
        document()->setDefaultFont(font);
        // An empty document has no characters to carry a format, so both its single block and the
        // typing cursor get it. With text present this step is left out, or the caret would lose
        // the format of the text around it.
        if (document()->isEmpty()) {
            QTextCursor cursor(document());
            cursor.setBlockCharFormat(qt);
            QTextCursor typing = textCursor();
            typing.setCharFormat(qt);
            setTextCursor(typing);
        }
    }
    void ApplyParagraph() {
        // Until an indent or an alignment has been set, the paragraphs keep Qt's own layout.
        if (!(m_paragraph.dwMask & (PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_ALIGNMENT))) return;
        QTextBlockFormat block;
        if (m_paragraph.dwMask & PFM_STARTINDENT)
            block.setLeftMargin(static_cast<double>(m_paragraph.dxStartIndent) / kTwipsPerPixel);
        if (m_paragraph.dwMask & PFM_RIGHTINDENT)
            block.setRightMargin(static_cast<double>(m_paragraph.dxRightIndent) / kTwipsPerPixel);
        if (m_paragraph.dwMask & PFM_ALIGNMENT) {
            // A value other than right or centre is shown as left aligned.
            block.setAlignment(m_paragraph.wAlignment == PFA_RIGHT    ? Qt::AlignRight
                               : m_paragraph.wAlignment == PFA_CENTER ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft);
        }
        // One paragraph format serves the whole box, so every paragraph is changed and not just
        // those selected. A separate cursor keeps the user's selection where it is.
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(block);
    }

    DWORD m_style;
    int m_limit = kDefaultRichEditLimit;
    // The source for new text in SetText and for typing in an empty box. Change it through
    // MergeFormat and follow with ApplyDefault, or the document will not show the change.
    CHARFORMAT m_default;
    PARAFORMAT m_paragraph;
    DWORD m_eventMask = ENM_NONE;
    COLORREF m_background = RGB(255, 255, 255);
    // The text as of the last textChanged, needed to tell an edit from a mere change of format.
    QString m_lastText;
};

QWidget* CreateRichEditWidget(const WindowCreateArgs& args) {
    const bool border = (args.style & WS_BORDER) || (args.exStyle & WS_EX_CLIENTEDGE);
    auto* edit = new RichEditWidget(args.parent, args.style, border);
    // The event mask is still ENM_NONE at this point, so the initial text sends no EN_CHANGE to
    // the parent.
    if (args.text && *args.text) edit->SetText(args.text);
    return edit;
}

bool TextMessage(RichEditWidget* edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The shared text messages are offered first; the cases below see only what that call leaves
    // unanswered.
    if (AnswerTextMessage(edit, message, wParam, lParam, result)) return true;
    switch (message) {
        case EM_LIMITTEXT:
            edit->SetLimit(static_cast<LPARAM>(wParam));
            *result = 0;
            return true;
        // Differs from EM_LIMITTEXT only in carrying the limit in lParam.
        case EM_EXLIMITTEXT:
            edit->SetLimit(lParam);
            *result = 0;
            return true;
        case EM_GETLIMITTEXT:
            *result = edit->Limit();
            return true;
        case EM_REPLACESEL:
            edit->ReplaceSelection(TextArg(lParam));
            *result = 0;
            return true;
        // The message has no field for a buffer size, so the caller must supply room for the whole
        // selection with two characters for each line break.
        case EM_GETSELTEXT:
            *result = lParam ? CopyTextUnbounded(edit->SelectedText(), lParam) : 0;
            return true;
        default:
            return false;
    }
}

bool SelectionMessage(RichEditWidget* edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    long start = 0, end = 0;
    switch (message) {
        case EM_GETSEL:
            edit->Selection(&start, &end);
            // Both pointers are optional. They receive full positions, while the packed result has
            // only 16 bits for each and cannot express one above 65535.
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            *result = MAKELPARAM(static_cast<int>(start), static_cast<int>(end));
            return true;
        case EM_SETSEL:
            // Going through the signed LPARAM keeps a start of -1 negative, which Select takes as
            // a request to drop the selection.
            edit->Select(static_cast<long>(static_cast<LPARAM>(wParam)), static_cast<long>(lParam));
            *result = 0;
            return true;
        case EM_EXGETSEL:
            edit->Selection(&start, &end);
            if (auto* range = reinterpret_cast<CHARRANGE*>(lParam))
                *range = CHARRANGE{static_cast<LONG>(start), static_cast<LONG>(end)};
            *result = 0;
            return true;
        case EM_EXSETSEL:
            if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) edit->Select(range->cpMin, range->cpMax);
            // The selection is read again because Select may have shortened the range; the result
            // is the end actually reached.
            edit->Selection(&start, &end);
            *result = end;
            return true;
        case EM_HIDESELECTION:
        case EM_SCROLLCARET:
            edit->ensureCursorVisible();
            *result = 0;
            return true;
        default:
            return false;
    }
}

// Commands that break out of the switch share the zero result at the bottom, while queries set
// their own result and return at once.
bool ClipboardMessage(RichEditWidget* edit, UINT message, WPARAM wParam, LRESULT* result) {
    switch (message) {
        case WM_CUT:
            edit->cut();
            break;
        case WM_COPY:
            edit->copy();
            break;
        case WM_PASTE:
            edit->paste();
            break;
        case WM_CLEAR:
            edit->textCursor().removeSelectedText();
            break;
        case EM_CANPASTE: {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            // Only text can be pasted, so a format other than 0 (any) or CF_TEXT is answered with
            // FALSE, as is an empty clipboard text.
            bool text = data && data->hasText() && !data->text().isEmpty();
            *result = text && (wParam == 0 || wParam == CF_TEXT) ? TRUE : FALSE;
            return true;
        }
        case EM_CANUNDO:
            *result = edit->document()->isUndoAvailable() ? TRUE : FALSE;
            return true;
        case EM_UNDO:
            *result = edit->document()->isUndoAvailable() ? TRUE : FALSE;
            // The result is taken before this call, since afterwards it would tell whether a
            // further undo is possible, not whether this one had anything to do.
            edit->undo();
            return true;
        case EM_SETREADONLY:
            edit->setReadOnly(wParam != 0);
            *result = TRUE;
            return true;
        default:
            return false;
    }
    *result = 0;
    return true;
}

bool FormatMessage(RichEditWidget* edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case EM_GETCHARFORMAT:
            *result = edit->GetFormat(static_cast<UINT>(wParam), reinterpret_cast<CHARFORMAT*>(lParam));
            return true;
        case EM_SETCHARFORMAT:
            *result = edit->SetFormat(static_cast<UINT>(wParam), reinterpret_cast<const CHARFORMAT*>(lParam));
            return true;
        case EM_GETPARAFORMAT:
            // A null pointer is accepted, and the mask is still returned.
            if (auto* format = reinterpret_cast<PARAFORMAT*>(lParam)) *format = edit->Paragraph();
            *result = edit->Paragraph().dwMask;
            return true;
        case EM_SETPARAFORMAT:
            *result = edit->SetParagraph(reinterpret_cast<const PARAFORMAT*>(lParam));
            return true;
        case EM_GETEVENTMASK:
            *result = edit->EventMask();
            return true;
        case EM_SETEVENTMASK:
            *result = edit->SetEventMask(static_cast<DWORD>(lParam));
            return true;
        case EM_SETBKGNDCOLOR:
            *result = edit->SetBackground(wParam != 0, static_cast<COLORREF>(lParam));
            return true;
        case EM_FINDTEXTEX:
            *result = edit->Find(static_cast<DWORD>(wParam), reinterpret_cast<FINDTEXTEX*>(lParam));
            return true;
        default:
            return false;
    }
}

bool RichEditProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* edit = dynamic_cast<RichEditWidget*>(widget);
    if (!edit) return false;
    // Handled ahead of the message groups so that the font reaches the default format. wParam is
    // read as a pointer to a CFont, not as a font handle, and null leaves the format unchanged.
    if (message == WM_SETFONT) {
        if (auto* font = reinterpret_cast<CFont*>(wParam))
            edit->SetDefaultFont(QFontFromHfont(font->GetSafeHandle()));
        *result = 0;
        return true;
    }
    // The groups are tried in turn until one returns true, so a message handled in two of them
    // would be answered by the earlier. If none knows it, false reports it as not handled.
    return TextMessage(edit, message, wParam, lParam, result) ||
           SelectionMessage(edit, message, wParam, lParam, result) ||
           ClipboardMessage(edit, message, wParam, result) ||
           FormatMessage(edit, message, wParam, lParam, result);
}

}  // namespace

void RegisterRichEditClass() {
    // Both class names lead to the same widget and message handling, so a window of either behaves
    // alike.
    RegisterWindowFactory("RichEdit", CreateRichEditWidget, RichEditProc);
    RegisterWindowFactory("RichEdit20A", CreateRichEditWidget, RichEditProc);
}

CRichEditCtrl::~CRichEditCtrl() = default;

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The class name must be registered before a window of that class can be created.
    RegisterControlClasses();
    return CWnd::Create("RichEdit", nullptr, style, rect, parent, id);
}

LRESULT CRichEditCtrl::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

// A limit of 0 does not mean unlimited: the window turns it into 65536.
void CRichEditCtrl::LimitText(long maxChars) {
    Send(EM_EXLIMITTEXT, 0, maxChars);
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
    CHARRANGE range;
    GetSel(range);
    start = range.cpMin;
    end = range.cpMax;
}

void CRichEditCtrl::GetSel(CHARRANGE& range) const {
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::SetSel(long start, long end) {
    CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(end)};
    SetSel(range);
}

// The range is only read. Positions beyond the text are shortened in the window, so call GetSel
// afterwards to learn what was really selected.
void CRichEditCtrl::SetSel(CHARRANGE& range) {
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::ReplaceSel(const char* text, BOOL canUndo) {
    Send(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

std::string CRichEditCtrl::GetSelText() const {
    long start = 0, end = 0;
    GetSel(start, end);
    // A line break is one position but two characters of text, so the buffer gets twice the length
    // of the selection plus a NUL. Selecting "a", a break and "b" spans 3 positions, allocates 7
    // bytes and yields 4 characters, to which the string is then trimmed.
    std::string text(static_cast<std::size_t>(std::max(end - start, 0L)) * 2 + 1, '\0');
    long length = static_cast<long>(Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<std::size_t>(std::max(length, 0L)));
    return text;
}

long CRichEditCtrl::GetSelText(char* buffer, int size) const {
    // Without a usable buffer nothing is copied and the length is 0.
    if (!buffer || size <= 0) return 0;
    return static_cast<long>(
        CopyTextOut(GetSelText(), static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

// Returns the position of the match or -1; the matched range is written to chrgText of the
// caller's structure.
long CRichEditCtrl::FindText(DWORD flags, FINDTEXTEX* find) const {
    return static_cast<long>(Send(EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(find)));
}

long CRichEditCtrl::GetTextLength() const {
    return static_cast<long>(Send(WM_GETTEXTLENGTH));
}

void CRichEditCtrl::Cut() {
    Send(WM_CUT);
}
void CRichEditCtrl::Copy() {
    Send(WM_COPY);
}
void CRichEditCtrl::Paste() {
    Send(WM_PASTE);
}
void CRichEditCtrl::Clear() {
    Send(WM_CLEAR);
}
BOOL CRichEditCtrl::CanPaste(UINT format) const {
    return static_cast<BOOL>(Send(EM_CANPASTE, format));
}
BOOL CRichEditCtrl::CanUndo() const {
    return static_cast<BOOL>(Send(EM_CANUNDO));
}
BOOL CRichEditCtrl::Undo() {
    return static_cast<BOOL>(Send(EM_UNDO));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(Send(EM_SETREADONLY, static_cast<WPARAM>(readOnly)));
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& format) const {
    return static_cast<DWORD>(Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& format) {
    return static_cast<BOOL>(Send(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& format) const {
    return static_cast<DWORD>(Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}
// With no selection this sets the format of the text typed next at the caret.
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& format) {
    return static_cast<BOOL>(Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& format) const {
    return static_cast<DWORD>(Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& format) {
    return static_cast<BOOL>(Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}
DWORD CRichEditCtrl::GetEventMask() const {
    return static_cast<DWORD>(Send(EM_GETEVENTMASK));
}
// Replaces the whole mask, so to add one event combine it with GetEventMask() first. The old mask
// is returned and can be used to restore it.
DWORD CRichEditCtrl::SetEventMask(DWORD mask) {
    return static_cast<DWORD>(Send(EM_SETEVENTMASK, 0, mask));
}
