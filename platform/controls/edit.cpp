// CEdit and the "EDIT" window class: one-line edits over QLineEdit, multi-line edits over
// QPlainTextEdit. Texts and positions are those of the window system: a multi-line edit ends its
// lines with "\r\n", which counts two positions.
#include "platform/controls/edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/window_factory.h"

using namespace control_support;

namespace {

// Turns edit messages into operations on Qt widgets. RegisterEditClass hands the factory a
// creator, which picks a one-line or multi-line widget by style, and EditProc, which finds the
// widget's EditControl side and offers each message to four handler groups until one takes it.
// CEdit's methods only pack arguments into such messages, so callers that send messages directly
// get the same behaviour. Both widgets share the limit and the line arithmetic of EditControl,
// which works on Text() in the "\r\n" form. Changes, focus moves and refused input travel back
// through NotifyParent.
constexpr char kLineEnd[] = "\r\n";
constexpr int kLineEndLength = 2;

// Zero, a negative number or anything above the maximum means the maximum, so a stored limit is
// never zero and EM_GETLIMITTEXT then reports kMaxEditLimit.
int EffectiveLimit(LPARAM requested) {
    return requested <= 0 || requested > kMaxEditLimit ? kMaxEditLimit : static_cast<int>(requested);
}

/// What the edit messages need of either kind of edit; positions and texts in the window
/// system's form.
class EditControl {
public:
    virtual ~EditControl() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Selection(int* start, int* end) const = 0;
    virtual void Select(int start, int end) = 0;
    virtual void ReplaceSelection(const std::string& text) = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void ClearSelection() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Undo() = 0;
    virtual void EmptyUndo() = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool modified) = 0;
    virtual void SetReadOnlyMode(bool readOnly) = 0;
    virtual void SetMask(bool masked) = 0;
    virtual void ScrollCaret() = 0;

    // The limit is only a number here: lowering it leaves the present text alone and affects later
    // input. Each widget has to apply it itself.
    int Limit() const { return m_limit; }
    void SetLimit(int limit) { m_limit = limit; }

    /// The lines of the text, without their line ends.
    std::vector<std::string> Lines() const {
        // The result never is empty: an empty text gives one empty line, and a text that ends in
        // "\r\n" gives an empty last line. EM_LINELENGTH relies on this when it indexes the
        // result.
        std::vector<std::string> lines;
        std::string text = Text();
        std::size_t start = 0;
        for (;;) {
            std::size_t end = text.find(kLineEnd, start);
            if (end == std::string::npos) {
                lines.push_back(text.substr(start));
                return lines;
            }
            lines.push_back(text.substr(start, end - start));
            start = end + kLineEndLength;
        }
    }
    int LineStart(int line) const {
        std::vector<std::string> lines = Lines();
        if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
        int position = 0;
        for (int i = 0; i < line; ++i)
            position += static_cast<int>(lines[static_cast<std::size_t>(i)].size()) + kLineEndLength;
        return position;
    }
    int LineOf(int position) const {
        std::vector<std::string> lines = Lines();
        int start = 0;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            int next = start + static_cast<int>(lines[static_cast<std::size_t>(i)].size()) + kLineEndLength;
            if (position < next) return i;
            start = next;
        }
        return static_cast<int>(lines.size()) - 1;
    }
    // Uses the start of the selection, so with several lines selected this is the first of them,
    // wherever the cursor itself stands.
    int CaretLine() const {
        int start = 0, end = 0;
        Selection(&start, &end);
        return LineOf(start);
    }

protected:
    /// Room for `inserted` characters that replace `selected` ones, within the limit.
    int Room(int length, int selected) const { return std::max(0, m_limit - (length - selected)); }

private:
    // Belongs to the control and not to the validator, so both kinds of edit answer EM_LIMITTEXT
    // and EM_GETLIMITTEXT from the same place.
    int m_limit = kDefaultEditLimit;
};

/// Refuses typing beyond the limit and cuts pasted text to it; text set by the program is not
/// limited, and shortening an over-long text is always allowed.
class LimitValidator : public QValidator {
public:
    // The edit is passed as the QObject parent and so owns the validator. It appears twice in the
    // arguments because the validator needs it both as a widget and as the EditControl that holds
    // the limit.
    LimitValidator(QLineEdit* edit, const EditControl* control)
        : QValidator(edit), m_edit(edit), m_control(control) {
        // Runs after each change that was let through, so the next validate() can compare its
        // input with the length that stood before.
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_accepted = text.size(); });
    }

    /// Text beyond the limit is cut from what was just typed or pasted (it ends at the cursor).
    State validate(QString& input, int& cursor) const override {
        if (m_programSets) return Acceptable;
        // The larger of the two lengths is allowed, so a program's text of 20 with a limit of 10
        // can be edited down from 20, though it cannot grow.
        const qsizetype allowed = std::max<qsizetype>(m_control->Limit(), m_accepted);
        if (input.size() <= allowed) return Acceptable;
        const qsizetype excess = input.size() - allowed;
        // With limit 5, pasting "xyz" into "abcd" at 2 gives "abxyzcd" with the cursor at 5. The
        // excess is 2, so positions 3 and 4 go, leaving "abxcd" with the cursor at 3.
        const qsizetype start = std::max<qsizetype>(0, cursor - excess);
        input.remove(start, cursor - start);
        cursor = static_cast<int>(start);
        // Only has an effect when fewer characters stand before the cursor than are in excess; the
        // remainder is then taken from the end.
        if (input.size() > allowed) input.truncate(allowed);
        NotifyParent(m_edit, EN_MAXTEXT);
        // Acceptable even after a cut, because the shortened input is handed back by reference;
        // Invalid would make the edit reject the whole change, including the part that fits.
        return Acceptable;
    }

    /// The program's own texts (WM_SETTEXT) are not limited.
    void SetProgramSets(bool programSets) { m_programSets = programSets; }

private:
    QLineEdit* m_edit;
    const EditControl* m_control;
    bool m_programSets = false;
    /// The length of the text as it was before the edit being validated.
    qsizetype m_accepted = 0;
};

// The one-line edit. QLineEdit holds text, cursor and undo history, with positions that need no
// conversion because there are no line ends to count twice.
class LineEditWidget : public QLineEdit, public EditControl {
public:
    LineEditWidget(QWidget* parent, DWORD style, bool border, const char* text) : QLineEdit(parent) {
        setFrame(border);
        if (style & ES_PASSWORD) setEchoMode(QLineEdit::Password);
        setReadOnly(style & ES_READONLY);
        if (style & ES_CENTER) setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // Tested after ES_CENTER, so right alignment wins when both styles are set.
        if (style & ES_RIGHT) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Has to exist before the first SetText, which goes through SetUnlimited and dereferences
        // m_validator.
        m_validator = new LimitValidator(this, this);
        setValidator(m_validator);
        SetText(text ? text : "");
        // Connected after the initial text is set, so creation sends no EN_CHANGE. It also comes
        // after the validator's own connection, so the accepted length is up to date by the time
        // the parent hears of a change.
        connect(this, &QLineEdit::textChanged, this, [this] { NotifyParent(this, EN_CHANGE); });
    }

    std::string Text() const override { return AnsiFromQString(text()); }
    void SetText(const std::string& text) override { SetUnlimited(QStringFromAnsi(text.c_str())); }
    void Selection(int* start, int* end) const override {
        if (hasSelectedText()) {
            *start = static_cast<int>(selectionStart());
            *end = *start + static_cast<int>(selectedText().size());
        } else {
            *start = *end = static_cast<int>(cursorPosition());
        }
    }
    // A negative start removes the selection, and a negative or too large end means the end of the
    // text, so (0, -1) selects everything. Both ends are clamped because setSelection does not
    // accept a start beyond the text.
    void Select(int start, int end) override {
        int length = static_cast<int>(text().size());
        if (start < 0) {
            deselect();
            return;
        }
        if (end < 0 || end > length) end = length;
        start = std::min(start, length);
        setSelection(start, end - start);
    }
    void ReplaceSelection(const std::string& inserted) override {
        int start = 0, end = 0;
        Selection(&start, &end);
        QString text = QStringFromAnsi(inserted.c_str());
        // The selected characters make room too: with limit 10, length 8 and 3 selected, 10 - (8 -
        // 3) = 5 characters fit. The rest of the inserted text is dropped and the parent told.
        int room = Room(static_cast<int>(this->text().size()), end - start);
        if (text.size() > room) {
            text.truncate(room);
            NotifyParent(this, EN_MAXTEXT);
        }
        QString all = this->text();
        all.replace(start, end - start, text);
        // The inserted part is already cut to the room, so the validator is bypassed; it would
        // otherwise judge the whole text by the cursor position.
        SetUnlimited(all);
        // setText leaves the cursor at the end of the text, so it is put back behind the inserted
        // part.
        setCursorPosition(start + static_cast<int>(text.size()));
    }
    void Cut() override { cut(); }
    void Copy() override { copy(); }
    void Paste() override { paste(); }
    void ClearSelection() override {
        // Without a selection, del() would delete the character after the cursor, whereas this
        // operation must then do nothing.
        if (hasSelectedText()) del();
    }
    bool CanUndo() const override { return isUndoAvailable(); }
    void Undo() override { undo(); }
    void EmptyUndo() override {
        // setting the text again drops the undo history; the selection and the flag stay
        int start = 0, end = 0;
        // Read before the text is set again, because setText moves the cursor to the end and
        // resets the modified flag.
        Selection(&start, &end);
        bool modified = isModified();
        // Keeps handlers connected to this edit from seeing the reset. The validator misses
        // nothing, since the text and therefore its length stay the same.
        QSignalBlocker block(this);
        SetUnlimited(text());
        Select(start, end);
        setModified(modified);
    }
    bool Modified() const override { return isModified(); }
    void SetModified(bool modified) override { setModified(modified); }
    void SetReadOnlyMode(bool readOnly) override { setReadOnly(readOnly); }
    void SetMask(bool masked) override { setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal); }
    // Nothing to do: QLineEdit keeps its cursor in view by itself.
    void ScrollCaret() override {}

private:
    // The validator runs inside setText, so the flag has to be up for exactly that call; left up,
    // it would let the user type without limit.
    void SetUnlimited(const QString& text) {
        m_validator->SetProgramSets(true);
        setText(text);
        m_validator->SetProgramSets(false);
    }

    LimitValidator* m_validator = nullptr;

protected:
    // Returning true without moving the focus tells Qt that Tab was dealt with, so the focus stays
    // here when TabMovesFocus says no.
    bool focusNextPrevChild(bool next) override {
        return TabMovesFocus(this) ? QLineEdit::focusNextPrevChild(next) : true;
    }
    void focusInEvent(QFocusEvent* event) override {
        // The base class goes first, so the parent's handler runs when Qt's own focus work is
        // done; focusOutEvent keeps the same order.
        QLineEdit::focusInEvent(event);
        NotifyParent(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        NotifyParent(this, EN_KILLFOCUS);
    }
};

// The multi-line edit. Qt counts a line end as one character and the messages count two, so each
// text and position is converted on its way in and out.
class TextEditWidget : public QPlainTextEdit, public EditControl {
public:
    TextEditWidget(QWidget* parent, DWORD style, bool border, const char* text)
        : QPlainTextEdit(parent), m_style(style) {
        if (!border) setFrameShape(QFrame::NoFrame);
        setReadOnly(style & ES_READONLY);
        // Makes the base class pass Tab on to the focus chain instead of inserting a tab
        // character; focusNextPrevChild below depends on it.
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Lines wrap at the widget's width only when neither style asks for horizontal scrolling;
        // either one alone turns wrapping off.
        bool wraps = !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
        setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // Set before textChanged is connected, so the initial text is not reported as a change.
        SetText(text ? text : "");
        connect(this, &QPlainTextEdit::textChanged, this, [this] { NotifyParent(this, EN_CHANGE); });
    }

    std::string Text() const override { return WindowsForm(toPlainText()); }
    void SetText(const std::string& text) override { setPlainText(QtForm(text)); }
    void Selection(int* start, int* end) const override {
        QTextCursor cursor = textCursor();
        QString plain = toPlainText();
        *start = ToWindows(plain, static_cast<int>(cursor.selectionStart()));
        *end = ToWindows(plain, static_cast<int>(cursor.selectionEnd()));
    }
    void Select(int start, int end) override {
        QString plain = toPlainText();
        QTextCursor cursor = textCursor();
        if (start < 0) {
            cursor.clearSelection();
            setTextCursor(cursor);
            return;
        }
        int length = static_cast<int>(plain.size());
        // The start becomes the anchor and the end the cursor, so a start greater than the end
        // selects backwards. The clamping matters because a QTextCursor ignores a position outside
        // the document.
        int anchor = std::min(FromWindows(plain, start), length);
        int position = end < 0 ? length : std::min(FromWindows(plain, end), length);
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    void ReplaceSelection(const std::string& inserted) override {
        int start = 0, end = 0;
        Selection(&start, &end);
        std::string text = inserted;
        // Length, selection and inserted text are all measured in the "\r\n" form, so a line end
        // uses up two of the limit.
        int room = Room(static_cast<int>(Text().size()), end - start);
        if (static_cast<int>(text.size()) > room) {
            text.resize(static_cast<std::size_t>(room));
            NotifyParent(this, EN_MAXTEXT);
        }
        // Inserting through the cursor replaces the selection and stays in the undo history,
        // unlike the one-line edit, which sets its whole text anew.
        textCursor().insertText(QtForm(text));
    }
    void Cut() override { cut(); }
    void Copy() override { copy(); }
    void Paste() override { paste(); }
    // Needs no check for a selection: removeSelectedText does nothing when there is none.
    void ClearSelection() override { textCursor().removeSelectedText(); }
    bool CanUndo() const override { return document()->isUndoAvailable(); }
    void Undo() override { undo(); }
    void EmptyUndo() override { document()->clearUndoRedoStacks(); }
    bool Modified() const override { return document()->isModified(); }
    void SetModified(bool modified) override { document()->setModified(modified); }
    void SetReadOnlyMode(bool readOnly) override { setReadOnly(readOnly); }
    // Masking applies to one-line edits only, so the request is ignored here.
    void SetMask(bool) override {}
    void ScrollCaret() override { ensureCursorVisible(); }

protected:
    bool focusNextPrevChild(bool next) override {
        return TabMovesFocus(this) ? QPlainTextEdit::focusNextPrevChild(next) : true;
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // without ES_WANTRETURN, Enter belongs to the dialog (its default button)
        if (enter && !(m_style & ES_WANTRETURN)) {
            // An ignored key event goes on to the parent widget, which is how the dialog gets to
            // see Enter.
            event->ignore();
            return;
        }
        // Enter is written as "\n" so that it is counted as two characters: with limit 10 and 9
        // characters present a letter still fits, but Enter does not.
        QString typed = enter ? QStringLiteral("\n") : event->text();
        // Only input that would add text is tested, so arrows, Backspace and other keys without
        // printable text still work when the limit is reached.
        if (!isReadOnly() && !typed.isEmpty() && (typed.at(0).isPrint() || enter) && !FitsLimit(typed)) {
            NotifyParent(this, EN_MAXTEXT);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    // Pasted and dropped text arrives here and is shortened from its end until it fits. With room
    // for 2, "a\nb" counts 4, "a\n" counts 3 and "a" counts 1, so "a" is inserted and the parent
    // gets EN_MAXTEXT.
    void insertFromMimeData(const QMimeData* source) override {
        if (!source->hasText()) return;
        QString text = source->text();
        while (!text.isEmpty() && !FitsLimit(text)) text.chop(1);
        if (text.size() < source->text().size()) NotifyParent(this, EN_MAXTEXT);
        textCursor().insertText(text);
    }
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        NotifyParent(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        NotifyParent(this, EN_KILLFOCUS);
    }

private:
    // Every "\n" becomes "\r\n", so a text set with bare "\n" reads back with the longer line
    // ends.
    static std::string WindowsForm(const QString& plain) {
        std::string text = AnsiFromQString(plain), out;
        out.reserve(text.size());
        for (char ch : text) {
            if (ch == '\n')
                out += kLineEnd;
            else
                out += ch;
        }
        return out;
    }
    // Folds each pair into one character; otherwise the position conversions, which count one Qt
    // character per line end, would not match the document.
    static QString QtForm(const std::string& text) {
        QString plain = QStringFromAnsi(text.c_str());
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return plain;
    }
    /// A Qt position (one character per line end) in the window system's count (two).
    static int ToWindows(const QString& plain, int position) {
        // Adds one for each line end before the position: in "ab\ncd" Qt position 3, the start of
        // "cd", becomes 4.
        return position + static_cast<int>(plain.left(position).count(QLatin1Char('\n')));
    }
    // The reverse of ToWindows: in "ab\ncd" 4 gives 3. Position 3, between "\r" and "\n", has no
    // Qt counterpart and gives 2, before the line end. Anything past the end gives the length.
    static int FromWindows(const QString& plain, int position) {
        int windows = 0;
        for (int i = 0; i < plain.size(); ++i) {
            int step = plain.at(i) == QLatin1Char('\n') ? kLineEndLength : 1;
            if (windows + step > position) return i;
            windows += step;
        }
        return static_cast<int>(plain.size());
    }
    bool FitsLimit(const QString& inserted) const {
        int start = 0, end = 0;
        Selection(&start, &end);
        int length = static_cast<int>(Text().size());
        int insertedLength = static_cast<int>(WindowsForm(inserted).size());
        return insertedLength <= Room(length, end - start);
    }

    // Kept after construction because keyPressEvent looks up ES_WANTRETURN at every Enter.
    DWORD m_style;
};

// The kind of edit is fixed here by ES_MULTILINE for the life of the widget. Either the border
// style or the client edge gives it a frame.
QWidget* CreateEditWidget(const WindowCreateArgs& args) {
    const bool border = (args.style & WS_BORDER) || (args.exStyle & WS_EX_CLIENTEDGE);
    if (args.style & ES_MULTILINE) return new TextEditWidget(args.parent, args.style, border, args.text);
    return new LineEditWidget(args.parent, args.style, border, args.text);
}

// QWidget and EditControl are unrelated bases, so the way from one to the other leads through the
// concrete class, which also adjusts the pointer. Any other widget gives null, and EditProc then
// leaves the message unhandled.
EditControl* EditOf(QWidget* widget) {
    if (auto* line = dynamic_cast<LineEditWidget*>(widget)) return line;
    if (auto* text = dynamic_cast<TextEditWidget*>(widget)) return text;
    return nullptr;
}

/// EM_GETLINE: the buffer's first WORD holds its size; the line is copied without a NUL.
LRESULT CopyLine(EditControl* edit, int line, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    std::vector<std::string> lines = edit->Lines();
    if (!buffer || line < 0 || line >= static_cast<int>(lines.size())) return 0;
    // The size has to be read before the copy, which overwrites the same bytes. With size 4, the
    // line "abcdef" yields "abcd" and the result 4.
    WORD size = 0;
    std::memcpy(&size, buffer, sizeof size);
    const std::string& text = lines[static_cast<std::size_t>(line)];
    std::size_t count = std::min<std::size_t>(text.size(), size);
    std::memcpy(buffer, text.data(), count);
    return static_cast<LRESULT>(count);
}

// As in the other groups, true means that the message was handled and the result is set, while
// false passes it on to the next group. Messages that AnswerTextMessage takes never reach the
// switch.
bool TextMessage(EditControl* edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (AnswerTextMessage(edit, message, wParam, lParam, result)) return true;
    switch (message) {
        case EM_GETSEL: {
            int start = 0, end = 0;
            edit->Selection(&start, &end);
            // Both pointers are optional. They receive full 32-bit positions, whereas the returned
            // value packs each into 16 bits and is exact only up to 65535.
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            *result = MAKELPARAM(start, end);
            return true;
        }
        case EM_SETSEL:
            // A start of -1 arrives as a huge unsigned wParam; the casts turn it back into -1,
            // which Select takes as "no selection".
            edit->Select(static_cast<int>(static_cast<LPARAM>(wParam)), static_cast<int>(lParam));
            *result = 0;
            return true;
        case EM_REPLACESEL:
            edit->ReplaceSelection(TextArg(lParam));
            *result = 0;
            return true;
        case EM_LIMITTEXT:
            edit->SetLimit(EffectiveLimit(static_cast<LPARAM>(wParam)));
            *result = 0;
            return true;
        case EM_GETLIMITTEXT:
            *result = edit->Limit();
            return true;
        default:
            return false;
    }
}

bool ClipboardMessage(EditControl* edit, UINT message, LRESULT* result) {
    switch (message) {
        case WM_CUT:
            edit->Cut();
            break;
        case WM_COPY:
            edit->Copy();
            break;
        case WM_PASTE:
            edit->Paste();
            break;
        case WM_CLEAR:
            edit->ClearSelection();
            break;
        // The answer is taken before the undo runs, because undoing changes whether anything is
        // left to undo.
        case EM_UNDO:
            *result = edit->CanUndo() ? TRUE : FALSE;
            edit->Undo();
            return true;
        case EM_CANUNDO:
            *result = edit->CanUndo() ? TRUE : FALSE;
            return true;
        case EM_EMPTYUNDOBUFFER:
            edit->EmptyUndo();
            break;
        default:
            return false;
    }
    *result = 0;
    return true;
}

bool LineMessage(EditControl* edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Cast back to signed so that -1 is recognised; for the index and length messages it stands
    // for the caret's line.
    const int argument = static_cast<int>(static_cast<LPARAM>(wParam));
    switch (message) {
        case EM_GETLINECOUNT:
            *result = static_cast<LRESULT>(edit->Lines().size());
            return true;
        case EM_LINEINDEX:
            *result = edit->LineStart(argument < 0 ? edit->CaretLine() : argument);
            return true;
        case EM_LINEFROMCHAR:
            *result = argument < 0 ? edit->CaretLine() : edit->LineOf(argument);
            return true;
        case EM_LINELENGTH: {
            int line = argument < 0 ? edit->CaretLine() : edit->LineOf(argument);
            *result = static_cast<LRESULT>(edit->Lines()[static_cast<std::size_t>(line)].size());
            return true;
        }
        // Here the argument is a line number, and a negative one does not mean the caret's line:
        // CopyLine answers 0.
        case EM_GETLINE:
            *result = CopyLine(edit, argument, lParam);
            return true;
        default:
            return false;
    }
}

bool StateMessage(EditControl* edit, UINT message, WPARAM wParam, LRESULT* result) {
    switch (message) {
        case EM_GETMODIFY:
            *result = edit->Modified() ? TRUE : FALSE;
            return true;
        case EM_SETMODIFY:
            edit->SetModified(wParam != 0);
            break;
        case EM_SETREADONLY:
            edit->SetReadOnlyMode(wParam != 0);
            *result = TRUE;
            return true;
        // Only zero or non-zero counts; the character itself is not used, since Qt's password mode
        // draws its own.
        case EM_SETPASSWORDCHAR:
            edit->SetMask(wParam != 0);
            break;
        case EM_SCROLLCARET:
            edit->ScrollCaret();
            *result = TRUE;
            return true;
        default:
            return false;
    }
    *result = 0;
    return true;
}

// Fonts concern the widget itself and are handled before the EditControl is looked up. The ||
// chain stops at the first group that takes the message.
bool EditProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (SetFontMessage(widget, message, wParam, result)) return true;
    EditControl* edit = EditOf(widget);
    if (!edit) return false;
    return TextMessage(edit, message, wParam, lParam, result) || ClipboardMessage(edit, message, result) ||
           LineMessage(edit, message, wParam, lParam, result) || StateMessage(edit, message, wParam, result);
}

}  // namespace

void RegisterEditClass() {
    RegisterWindowFactory("EDIT", CreateEditWidget, EditProc);
}

CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The "EDIT" factory must be registered before a window of that class can be created.
    RegisterControlClasses();
    return CWnd::Create("EDIT", nullptr, style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD first = 0, last = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

// Start in the low word and end in the high word; the overload with two references is the one for
// positions above 65535.
DWORD CEdit::GetSel() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0));
}

// SetSel(0, -1) selects all and SetSel(-1, 0) removes the selection. The scroll is a second
// message, sent after the selection so that it follows the new cursor.
void CEdit::SetSel(int start, int end, BOOL noScroll) {
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll) ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEdit::ReplaceSel(const char* text, BOOL canUndo) {
    ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

void CEdit::LimitText(int maxChars) {
    ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
}
UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

void CEdit::Cut() {
    ::SendMessage(m_hWnd, WM_CUT, 0, 0);
}
void CEdit::Copy() {
    ::SendMessage(m_hWnd, WM_COPY, 0, 0);
}
void CEdit::Paste() {
    ::SendMessage(m_hWnd, WM_PASTE, 0, 0);
}
void CEdit::Clear() {
    ::SendMessage(m_hWnd, WM_CLEAR, 0, 0);
}
BOOL CEdit::CanUndo() const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0));
}
BOOL CEdit::Undo() {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_UNDO, 0, 0));
}

int CEdit::GetLineCount() const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0));
}

int CEdit::GetLine(int line, char* buffer, int maxLength) const {
    if (!buffer || maxLength <= 0) return 0;
    // the message wants the size in the buffer's first WORD, which needs two bytes of room
    std::vector<char> scratch(static_cast<std::size_t>(std::max(maxLength, 2)));
    // A WORD holds at most 65535, so a larger maxLength is capped instead of wrapping round to a
    // small size.
    WORD size = static_cast<WORD>(std::min(maxLength, 0xFFFF));
    std::memcpy(scratch.data(), &size, sizeof size);
    int copied = static_cast<int>(::SendMessage(m_hWnd, EM_GETLINE, static_cast<WPARAM>(line),
                                                reinterpret_cast<LPARAM>(scratch.data())));
    copied = std::min(copied, maxLength);
    std::memcpy(buffer, scratch.data(), static_cast<std::size_t>(copied));
    // The NUL is written only if there is room: with maxLength 4, "abc" is terminated but "abcdef"
    // gives 4 characters without one, so callers must go by the returned count.
    if (copied < maxLength) buffer[copied] = '\0';
    return copied;
}

// -1 asks for the line of the caret; a result of -1 means that there is no such line.
int CEdit::LineIndex(int line) const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}
int CEdit::LineLength(int charIndex) const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(charIndex), 0));
}
int CEdit::LineFromChar(int charIndex) const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(charIndex), 0));
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(readOnly), 0));
}
BOOL CEdit::GetModify() const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0));
}
void CEdit::SetModify(BOOL modified) {
    ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(modified), 0);
}
