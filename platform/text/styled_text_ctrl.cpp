// The styled-text control over QTextDocument.
#include "platform/internal/styled_text_ctrl.h"

#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "platform/app/bounded_copy.h"
#include "platform/internal/gdi_handle.h"
#include "platform/internal/meta_file_record.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/window_factory.h"
#include "platform/wnd/wnd.h"

namespace {

/// Character property that marks the characters of an embedded item with its number.
constexpr int kItemProperty = QTextFormat::UserProperty + 1;
/// Block property of a paragraph that continues the one before it: a line too long to be laid out
/// again and again as one paragraph, cut where it reached kLongLineChars. Its break is no line end:
/// plain text joins the two.
constexpr int kSoftBreakProperty = QTextFormat::UserProperty + 2;
// Counted from the last line end or the last cut. A paragraph of exactly 4096 characters stays
// whole, since InsertLines cuts when the next run would go past this length.
constexpr int kLongLineChars = 4096;
/// The most insertion formats kept for the style and colour pairs seen (see UpdateInsertFormat).
constexpr std::size_t kMaxInsertFormats = 64;

/// The item number as the character property holds it: an int, which the document's format
/// table hashes by value (other integer types all hash alike, and every lookup would compare them
/// all).
int ItemProperty(StcItemNumber number) {
    return static_cast<int>(number);
}

// Reverses ItemProperty. A format without the property reads as 0, which is why 0 can mean "no
// item" wherever numbers are compared.
StcItemNumber NumberOf(const QTextCharFormat& format) {
    return static_cast<StcItemNumber>(format.intProperty(kItemProperty));
}

/// The key of an item's owner for STC_FIND_ITEM: its user tag and user value.
quint64 OwnerKey(const StcItemRecord& record) {
    // The tag is widened before the shift, as a 32-bit value would lose it. Tag 1 with value 5
    // gives 0x100000005, so two different pairs cannot share a key.
    return static_cast<quint64>(record.userTag) << 32 | record.userValue;
}
/// Size of the text of a new document: 12 points on a 96-dpi display, as a logical-font height.
constexpr LONG kDefaultFontHeight = -16;
/// Longest hot-text string taken from an item record.
constexpr std::size_t kMaxItemText = 4096;
/// The spacing words of a picture item: extra pixels left, above, right and below it.
enum : int { SPACE_LEFT = 0, SPACE_TOP = 1, SPACE_RIGHT = 2, SPACE_BOTTOM = 3 };

// One map for the whole process, filled by the constructor and emptied by the destructor.
// FromDocument trusts nothing but this map, so a control must be in it for as long as its handle
// is to work.
std::map<STCDOC, CStyledTextCtrl*>& Documents() {
    static std::map<STCDOC, CStyledTextCtrl*> documents;
    return documents;
}

// The handle is a serial number in pointer form and is not to be dereferenced. Counting starts at
// 1, so a null handle belongs to no control, and a destroyed control's handle is not handed to a
// later one.
STCDOC NewDocumentHandle() {
    static std::uintptr_t last = 0;
    return reinterpret_cast<STCDOC>(++last);
}

/// Serial for the names of picture resources (item numbers are reused, names never).
quint64 NextPictureSerial() {
    static quint64 serial = 0;
    return ++serial;
}

// A COLORREF keeps red in its lowest byte, the reverse of Qt's packed colours, so the channels are
// passed one by one: 0x000000FF is pure red.
QColor QColorFromColorref(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

/// Maps a Qt slider action to the scroll code of WM_VSCROLL; false for none.
bool ScrollCodeOf(int action, bool dragging, UINT* code) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            *code = SB_LINEDOWN;
            return true;
        case QAbstractSlider::SliderSingleStepSub:
            *code = SB_LINEUP;
            return true;
        case QAbstractSlider::SliderPageStepAdd:
            *code = SB_PAGEDOWN;
            return true;
        case QAbstractSlider::SliderPageStepSub:
            *code = SB_PAGEUP;
            return true;
        case QAbstractSlider::SliderToMinimum:
            *code = SB_TOP;
            return true;
        case QAbstractSlider::SliderToMaximum:
            *code = SB_BOTTOM;
            return true;
        // Qt reports this action both for a dragged thumb and for jumps such as the wheel's, so
        // the caller's dragging flag decides between the two codes.
        case QAbstractSlider::SliderMove:
            *code = dragging ? SB_THUMBTRACK : SB_THUMBPOSITION;
            return true;
        default:
            return false;
    }
}

// A write may take just part of the bytes, so the loop goes on from where the last one stopped. An
// interrupted call is repeated; an error or a write of 0 bytes gives up, with what was already
// written left in the file.
bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

// ---- construction ----

CStyledTextCtrl::CStyledTextCtrl(QWidget* parent, UINT controlId)
    : QTextEdit(parent), m_document(NewDocumentHandle()), m_controlId(controlId) {
    Documents()[m_document] = this;
    // Read-only stops the user's typing but not the message handlers, which change the text
    // through QTextCursor. setReadOnly picks interaction flags of its own, so the wanted ones are
    // set after it.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden bar still holds the scroll position that GetScrollPos, ScrollIntoView and
    // ItemFromPoint use. CreateStyledTextCtrl shows this one when the window style asks for it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt sends move events only while a button is down, and the hover events of
    // mouseMoveEvent would not occur.
    viewport()->setMouseTracking(true);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);

    // No margins but the insets.
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    root.setMargin(0);
    document()->rootFrame()->setFrameFormat(root);
    // The text is Latin-1, which has no right-to-left letters: said once, no paragraph's text has
    // to be read again to find its direction each time it is laid out.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
    // A cursor moves along with text inserted at its position. Placed in the empty document, this
    // one therefore stays behind the last character, and InsertText and InsertLines compare with
    // it to tell an append from an insertion in the middle.
    m_end = QTextCursor(document());

    const QByteArray face = StyledTextDefaultFace().toLatin1();
    CopyBounded(m_logFont.lfFaceName, LF_FACESIZE, face.constData());
    m_logFont.lfHeight = kDefaultFontHeight;
    // Passing the member itself makes SetFont derive the face format, the first insertion format
    // and the document's default font from it, so later insertions have a valid format from the
    // start.
    SetFont(&m_logFont, false);

    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this, &CStyledTextCtrl::OnScrollAction);
    connect(bar, &QAbstractSlider::sliderReleased, this,
            [this] { SendScroll(SB_THUMBPOSITION, verticalScrollBar()->value()); });
    // The press and release seen by eventFilter tell OnScrollAction whether a scroll belongs to a
    // held mouse button.
    bar->installEventFilter(this);
}

CStyledTextCtrl::~CStyledTextCtrl() {
    // The edit block is ended here while the document still exists; the base class destroys the
    // document after this body has run.
    CloseInsertBatch();
    Documents().erase(m_document);
    // Frees the metafiles taken over with picture items. Hot-text items hold none, and ForgetItem
    // returns at once for them.
    for (auto& [number, item] : m_items) ForgetItem(item);
}

CStyledTextCtrl* CStyledTextCtrl::FromDocument(STCDOC document) {
    auto it = Documents().find(document);
    return it == Documents().end() ? nullptr : it->second;
}

// ---- messages ----

namespace {

/// The messages that neither lay out nor show the text: a run of insertions stays open across them.
bool KeepsInsertBatch(UINT message) {
    // Messages not listed here, those the control does not handle included, end the run. A new
    // message belongs in the list only if it works on characters and formats; one that needs
    // sizes, positions on screen or a repaint must stay out, or it would meet a layout that lags
    // behind the text.
    switch (message) {
        case STC_INSERT_TEXT:
        case STC_INSERT_ITEM:
        case STC_SET_STYLE_BITS:
        case STC_GET_STYLE_BITS:
        case STC_SET_TEXT_COLOR:
        case STC_GET_TEXT_COLOR:
        case STC_MOVE_CARET:
        case STC_GET_SELECTION:
        case STC_GET_DOCUMENT:
        case STC_SET_NOTIFY_FLAGS:
        case STC_GET_FONT:
        case STC_GET_ITEM:
        case STC_FIND_ITEM:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Returns true when the message was handled, with the answer in *result, which is 0 for messages
// that have none. On false the caller has to deal with the message. An open run of insertions is
// ended before the handler runs, unless KeepsInsertBatch lets it stay open.
bool CStyledTextCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    if (!KeepsInsertBatch(message)) CloseInsertBatch();
    switch (message) {
        case STC_SET_CONTROL_FLAGS:
            m_controlFlags = static_cast<DWORD>(lParam);
            if (wParam) Redraw();
            return true;
        case STC_SET_NOTIFY_FLAGS:
            m_notifyFlags = static_cast<DWORD>(lParam);
            return true;
        case STC_GET_DOCUMENT:
            *result = reinterpret_cast<LRESULT>(m_document);
            return true;
        case STC_GET_DOC_HEIGHT:
            *result = GetDocHeight();
            return true;
        case STC_GET_SCROLL_POS:
            GetScrollPos(reinterpret_cast<LONG*>(lParam));
            return true;
        case STC_UPDATE_SCROLLBARS:
            // The height is not wanted here: asking for it ends the open run and completes the
            // layout, from which Qt sets the range of the scroll bars.
            GetDocHeight();
            return true;
        case STC_SET_FONT:
            SetFont(reinterpret_cast<const LOGFONT*>(lParam), wParam != 0);
            return true;
        case STC_GET_FONT:
            GetFont(reinterpret_cast<LOGFONT*>(lParam));
            return true;
        case STC_SET_STYLE_BITS:
            SetStyleBits(static_cast<DWORD>(lParam));
            return true;
        case STC_GET_STYLE_BITS:
            *result = static_cast<LRESULT>(GetStyleBits());
            return true;
        case STC_SET_TEXT_COLOR:
            SetTextColor(static_cast<COLORREF>(lParam));
            return true;
        case STC_GET_TEXT_COLOR:
            *result = static_cast<LRESULT>(m_textColor);
            return true;
        case STC_GET_SELECTION:
            GetSelection(reinterpret_cast<LONG*>(lParam));
            return true;
        case STC_INSERT_TEXT:
            InsertText(reinterpret_cast<const StcTextBlock*>(lParam));
            // Redraw ends the open run, so a caller that inserts many pieces keeps them in one
            // layout pass by sending wParam 0.
            if (wParam) Redraw();
            return true;
        case STC_SELECT_ALL:
            SelectAll();
            if (wParam) Redraw();
            return true;
        case STC_MOVE_CARET:
            MoveCaret(LOWORD(wParam));
            return true;
        case STC_SAVE_PLAIN_TEXT:
            *result = SavePlainText(static_cast<int>(wParam));
            return true;
        case STC_INSERT_ITEM:
            *result = InsertItem(reinterpret_cast<const StcItemRecord*>(lParam));
            return true;
        case STC_GET_ITEM:
            *result = GetItem(static_cast<StcItemNumber>(wParam), reinterpret_cast<StcItemRecord*>(lParam));
            return true;
        case STC_ITEM_FROM_POINT:
            *result = ItemFromPoint(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return true;
        case STC_FIND_ITEM:
            *result = FindItem(reinterpret_cast<const StcItemRecord*>(lParam));
            return true;
        case STC_SET_INSETS:
            SetInsets(reinterpret_cast<const LONG*>(lParam));
            return true;
        case WM_COPY:
            copy();
            return true;
        case WM_VSCROLL:
            // Sent by this control for the user's scroll-bar actions, which Qt carries out itself.
            return true;
        default:
            return false;
    }
}

LRESULT CStyledTextCtrl::GetDocHeight() const {
    CloseInsertBatch();
    // documentSize finishes a layout that Qt may still be doing step by step.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    int height = layout->documentSize().toSize().height();
    // The empty line after a final line end holds no text: the text ends above it.
    const QTextBlock last = document()->lastBlock();
    // A length of 1 is the paragraph separator alone. With a height of 100 and an empty last line
    // of 16, the result is 84. A document with no text has the same block first and last and keeps
    // its one line.
    if (last.length() == 1 && last != document()->firstBlock())
        height -= qRound(layout->blockBoundingRect(last).height());
    return height;
}

void CStyledTextCtrl::GetScrollPos(LONG* out) const {
    if (!out) return;
    out[0] = verticalScrollBar()->value();
    out[1] = horizontalScrollBar()->value();
}

void CStyledTextCtrl::SetFont(const LOGFONT* font, bool redraw) {
    if (!font) return;
    // The constructor passes m_logFont itself, for which the copy is skipped.
    if (font != &m_logFont) m_logFont = *font;
    // A face name that fills the whole array would have no NUL, and later readers of m_logFont
    // would run past it.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Face and size only: the styles are the style bits' business.
    const QFont qfont = QFontFromLogFont(m_logFont);
    QTextCharFormat face;
    face.setFontFamilies(qfont.families());
    face.setProperty(QTextFormat::FontPixelSize, qfont.pixelSize());
    face.setFontKerning(false);
    m_faceFormat = face;
    // The kept formats were built on the old face and would bring it back, so they go before
    // UpdateInsertFormat builds a new one.
    m_insertFormats.clear();
    UpdateInsertFormat();
    QTextCursor selection = textCursor();
    // Merging changes the face and size properties alone; the selected text keeps its colour,
    // weight and item numbers.
    if (selection.hasSelection()) selection.mergeCharFormat(face);
    QFont defaultFont = document()->defaultFont();
    defaultFont.setFamilies(qfont.families());
    defaultFont.setPixelSize(qfont.pixelSize());
    document()->setDefaultFont(defaultFont);
    if (redraw) Redraw();
}

void CStyledTextCtrl::GetFont(LOGFONT* font) const {
    if (font) *font = m_logFont;
}

void CStyledTextCtrl::SetStyleBits(DWORD bits) {
    // Bits add up until a 0 clears them: 1 and then 2 leaves 3, bold and italic, and a following 0
    // leaves plain text. One style cannot be switched off by itself.
    const DWORD styleBits = bits ? (m_styleBits | bits) : 0;
    if (styleBits == m_styleBits) return;
    m_styleBits = styleBits;
    UpdateInsertFormat();
}

DWORD CStyledTextCtrl::GetStyleBits() const {
    return m_styleBits;
}

void CStyledTextCtrl::SetTextColor(COLORREF color) {
    // The top byte is not part of the colour. Dropping it lets equal colours compare equal, so
    // 0x020000FF and 0x000000FF share one format, and it keeps the lower half of the key in
    // UpdateInsertFormat to the colour.
    const COLORREF textColor = color & 0x00FFFFFF;
    if (textColor == m_textColor) return;
    m_textColor = textColor;
    UpdateInsertFormat();
}

// Makes m_insertFormat match the current face, style bits and colour. It has to run after a change
// to one of these, since the insertions use m_insertFormat as it stands. A style and colour pair
// seen before is found by its key instead of being built again.
void CStyledTextCtrl::UpdateInsertFormat() {
    const quint64 key = static_cast<quint64>(m_styleBits) << 32 | m_textColor;
    auto found = m_insertFormats.find(key);
    if (found == m_insertFormats.end()) {
        // Colours come from the server: the formats kept stay few however many it sends.
        if (m_insertFormats.size() >= kMaxInsertFormats) m_insertFormats.clear();
        QTextCharFormat format = m_faceFormat;
        format.setFontWeight(m_styleBits & STC_STYLE_BOLD ? QFont::Bold : QFont::Normal);
        format.setFontItalic(m_styleBits & STC_STYLE_ITALIC);
        format.setFontUnderline(m_styleBits & STC_STYLE_UNDERLINE);
        format.setForeground(QColorFromColorref(m_textColor));
        // found is set again because the lookup ended without an entry, and a clear in between
        // would have made the old iterator useless.
        found = m_insertFormats.emplace(key, format).first;
    }
    m_insertFormat = found->second;
}

// Without a selection both values are the caret's position. The start is the smaller one,
// whichever way the user dragged.
void CStyledTextCtrl::GetSelection(LONG* out) const {
    if (!out) return;
    const QTextCursor cursor = textCursor();
    out[0] = cursor.selectionStart();
    out[1] = cursor.selectionEnd();
}

// Turns the block's line ends into "\n", replaces the selection, appends through InsertLines and
// moves the caret behind the new text. The text joins the open run, so its layout waits until
// CloseInsertBatch.
void CStyledTextCtrl::InsertText(const StcTextBlock* block) {
    if (!block) return;
    // The text ends at its first NUL or at the stated length, whichever comes first, so a length
    // larger than the string does no harm to the result.
    const std::size_t length = strnlen(block->text, block->length);
    const QTextCursor insertion = textCursor();
    // A CR LF split over two insertions is still one line end.
    std::size_t first = 0;
    // Example: "ab\r" put into an empty document leaves the caret and m_crEnd at 3. If the next
    // block is "\nc" and the caret is still there, its LF is skipped and "c" alone goes in. With
    // the caret elsewhere the LF counts as a line end.
    if (length > 0 && block->text[0] == '\n' && !insertion.hasSelection() && insertion.position() == m_crEnd)
        first = 1;
    if (first >= length) return;

    OpenInsertBatch();
    // A CR, alone or before an LF, is one line end; the text between CRs is taken whole.
    QString text;
    text.reserve(static_cast<qsizetype>(length - first));
    // For "a\r\nb" the first pass appends "a", adds a line feed for the CR and steps over the LF
    // at index 2; the second finds no CR, appends "b" and stops. The result is "a\nb". An LF
    // without a CR is copied as it is.
    for (std::size_t i = first; i < length;) {
        const void* cr = std::memchr(block->text + i, '\r', length - i);
        const std::size_t stop =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - block->text) : length;
        text.append(QLatin1String(block->text + i, static_cast<qsizetype>(stop - i)));
        if (stop == length) break;
        text += QLatin1Char('\n');
        i = stop + 1;
        if (i < length && block->text[i] == '\n') ++i;
    }
    QTextCursor cursor = insertion;
    if (cursor.hasSelection()) cursor.removeSelectedText();
    // Text after the last character goes in through the cursor kept there.
    QTextCursor& target = cursor.position() == m_end.position() ? m_end : cursor;
    InsertLines(target, text);
    FollowInsertion(target);
    // Remembers the place behind a trailing CR, so that an LF at the start of the next block can
    // be recognised. -1 matches no caret position.
    m_crEnd = block->text[length - 1] == '\r' ? target.position() : -1;
}

// Appends text at the document's end and cuts lines that grow past kLongLineChars into several
// paragraphs. Complete lines are gathered and handed to InsertPiece together; a cut forces out
// what was gathered so far. The line length carries over between calls, so a line that arrives in
// many small pieces is cut at the same place.
void CStyledTextCtrl::InsertLines(QTextCursor& cursor, const QString& text) {
    // Only the last paragraph, at its end, is continued: text before other text goes in as it is.
    if (cursor.position() != m_end.position()) {
        ForgetLastLine();
        cursor.insertText(text, m_insertFormat);
        return;
    }
    qsizetype from = 0;
    qsizetype pieceStart = 0;
    // m_lastLineLength counts if the cursor is still where the last append ended. Otherwise the
    // cursor's distance from the start of its paragraph gives the length.
    qsizetype lineLength = cursor.position() == m_lastLineEnd ? m_lastLineLength : cursor.positionInBlock();
    while (from < text.size()) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype stop = lineEnd < 0 ? text.size() : lineEnd;
        // While the run fits, nothing is inserted yet: from moves on and pieceStart stays. The
        // count restarts at 0 behind a line end and grows by the run's length when the text stops
        // without one.
        if (lineLength + (stop - from) <= kLongLineChars) {
            lineLength = lineEnd < 0 ? lineLength + (stop - from) : 0;
            from = lineEnd < 0 ? stop : lineEnd + 1;
            continue;
        }
        // Example: with 4000 characters on the line and a run of 200, the cut comes 96 characters
        // into the run. The other 104 start the continuation paragraph, where counting begins
        // again at 0.
        const qsizetype cut = from + (kLongLineChars - lineLength);
        if (cut > pieceStart) InsertPiece(cursor, text.mid(pieceStart, cut - pieceStart));
        QTextBlockFormat continuation = cursor.blockFormat();
        continuation.setProperty(kSoftBreakProperty, true);
        // Until the first cut InsertPiece can skip its look at the paragraph format, which spares
        // ordinary text that cost.
        m_mayHaveContinuations = true;
        cursor.insertBlock(continuation, m_insertFormat);
        pieceStart = from = cut;
        lineLength = 0;
    }
    if (pieceStart < text.size()) InsertPiece(cursor, pieceStart == 0 ? text : text.mid(pieceStart));
    m_lastLineEnd = cursor.position();
    m_lastLineLength = lineLength;
}

// To be called after changes to the text that InsertLines did not count, or it would continue the
// last line with an outdated length.
void CStyledTextCtrl::ForgetLastLine() {
    m_lastLineEnd = -1;
}

void CStyledTextCtrl::InsertPiece(QTextCursor& cursor, const QString& piece) {
    // The paragraphs a line end makes take the format of the one it ends: a continuation's mark
    // must not pass on to the line after it.
    const qsizetype lineEnd = piece.indexOf(QLatin1Char('\n'));
    // The plain path serves whenever no mark could spread: the piece has no line end, no cut was
    // ever made, or the current paragraph is not a continuation.
    if (lineEnd < 0 || !m_mayHaveContinuations || !cursor.blockFormat().hasProperty(kSoftBreakProperty)) {
        cursor.insertText(piece, m_insertFormat);
        return;
    }
    // Example: "x\ny\nz" arriving in a continuation puts "x" into it, opens a paragraph without
    // the mark for the first line end, and inserts "y\nz" there. The paragraph of "z" copies the
    // unmarked format. If the mark spread, SavePlainText would join these lines.
    if (lineEnd > 0) cursor.insertText(piece.left(lineEnd), m_insertFormat);
    QTextBlockFormat line = cursor.blockFormat();
    line.clearProperty(kSoftBreakProperty);
    cursor.insertBlock(line, m_insertFormat);
    if (lineEnd + 1 < piece.size()) cursor.insertText(piece.mid(lineEnd + 1), m_insertFormat);
}

// A caret that stood at the insertion has moved along with the text, so the costlier
// SetInsertionPoint runs only when the caret is elsewhere or a selection has to be dropped.
void CStyledTextCtrl::FollowInsertion(const QTextCursor& cursor) {
    const QTextCursor view = textCursor();
    if (view.hasSelection() || view.position() != cursor.position()) SetInsertionPoint(cursor);
}

void CStyledTextCtrl::SelectAll() {
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    // The selection is also the insertion point: the next STC_INSERT_TEXT replaces the whole text
    // unless the caret is moved first.
    SetInsertionPoint(cursor);
}

void CStyledTextCtrl::MoveCaret(WORD code) {
    if (code != STC_CARET_DOC_END) return;
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    SetInsertionPoint(cursor);
}

// Collects the text in memory and writes it in one go. Line ends are put between paragraphs, not
// after the last, so "a" gives no line end and "a\n", which ends with an empty paragraph, gives
// one. An empty document writes nothing and still returns TRUE.
BOOL CStyledTextCtrl::SavePlainText(int fd) const {
    CloseInsertBatch();
    if (fd < 0) return FALSE;
    QByteArray bytes;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // a long line's continuation is no new line
        if (block != document()->begin() && !block.blockFormat().boolProperty(kSoftBreakProperty))
            bytes += '\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Pictures leave nothing in plain text; hot text is its shown text.
            if (fragment.charFormat().isImageFormat()) continue;
            QString text = fragment.text();
            text.remove(QChar::ObjectReplacementCharacter);
            bytes += text.toLatin1();
        }
    }
    return WriteAll(fd, bytes) ? TRUE : FALSE;
}

void CStyledTextCtrl::SetInsets(const LONG* insets) {
    if (!insets) return;
    // The insets are the root frame's margins, so they scroll with the text and count in
    // GetDocHeight. Starting from the present format keeps the frame's other settings.
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    root.setLeftMargin(insets[0]);
    root.setTopMargin(insets[1]);
    root.setRightMargin(insets[2]);
    root.setBottomMargin(insets[3]);
    document()->rootFrame()->setFrameFormat(root);
}

// ---- items ----

StcItemNumber CStyledTextCtrl::NextItemNumber() {
    // Numbers go up; after the last one (some four thousand million items later) the free ones
    // of the start are used again.
    for (int tries = 0; tries < 2; ++tries) {
        // After the highest number the count goes on at 1, not 0, because 0 tells callers that
        // there is no item.
        m_lastItemNumber =
            m_lastItemNumber == std::numeric_limits<StcItemNumber>::max() ? 1 : m_lastItemNumber + 1;
        if (!m_items.count(m_lastItemNumber)) return m_lastItemNumber;
        if (m_items.size() >= std::numeric_limits<StcItemNumber>::max() - 1u) return 0;
    }
    while (m_items.count(m_lastItemNumber)) ++m_lastItemNumber;
    return m_lastItemNumber;
}

// Embeds a picture or a hot text and records it under its number and its owner's key. On a refusal
// it returns 0 and keeps nothing of the item, though the number tried is used up.
StcItemNumber CStyledTextCtrl::InsertItem(const StcItemRecord* record) {
    OpenInsertBatch();
    if (!record || (record->type != STC_ITEM_PICTURE && record->type != STC_ITEM_TEXT)) return 0;
    const StcItemNumber number = NextItemNumber();
    if (!number) return 0;
    Item item;
    item.record = *record;
    QTextCursor insertion = textCursor();
    // A position equal to the caret's counts as the insertion point too, so the caret then follows
    // the item. An item placed elsewhere leaves the caret with the text around it.
    const bool atInsertionPoint = record->textPosition < 0 || record->textPosition == insertion.position();
    QTextCursor cursor = atInsertionPoint ? insertion : CursorAt(record->textPosition);
    // Unlike text, an item does not replace the selection: it goes in at the cursor's position and
    // the selected text stays.
    cursor.clearSelection();
    const StcItemNumber inserted = record->type == STC_ITEM_PICTURE ? InsertPicture(cursor, item, number)
                                                                    : InsertHotText(cursor, item, number);
    // The item's characters were not counted in m_lastLineLength, so the next append has to
    // measure the line anew.
    ForgetLastLine();
    if (!inserted) return 0;
    // The key is read before the next line moves the item away. m_items and m_itemsByUser must
    // name the same items, as FindItem answers from the second and GetItem from the first.
    m_itemsByUser[OwnerKey(item.record)].insert(number);
    m_items.emplace(number, std::move(item));
    if (atInsertionPoint && !insertion.hasSelection()) FollowInsertion(cursor);
    // An LF that comes after an item is a line end of its own, even if a CR stood before the item.
    m_crEnd = -1;
    return number;
}

// Plays the metafile once into an image, which is what the document shows from then on. The size
// comes from the record, or from the recording when the record's width or height is 0; without a
// usable size the item is refused.
StcItemNumber CStyledTextCtrl::InsertPicture(QTextCursor& cursor, Item& item, StcItemNumber number) {
    auto metafile = static_cast<HMETAFILE>(StcPointerFromKey(item.record.itemData));
    const MetaFileRecord* recording = MetaFileRecord::FromHandle(metafile);
    if (!recording) return 0;
    QSize size(item.record.width, item.record.height);
    if (size.isEmpty()) size = recording->Extent();
    if (size.isEmpty()) return 0;
    const WORD* space = item.record.spacing;
    // The spacing becomes transparent border inside the image. A picture 40 wide with 2 left and 3
    // right makes an image 45 wide, and the metafile is played from x = 2.
    QImage picture(size.width() + space[SPACE_LEFT] + space[SPACE_RIGHT],
                   size.height() + space[SPACE_TOP] + space[SPACE_BOTTOM],
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the image is stored; an image still being painted on
        // should not be shared.
        QPainter painter(&picture);
        recording->Play(painter, QRect(QPoint(space[SPACE_LEFT], space[SPACE_TOP]), size));
    }
    const QUrl name(QStringLiteral("stc-picture:%1").arg(NextPictureSerial()));
    document()->addResource(QTextDocument::ImageResource, name, picture);

    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(picture.width());
    format.setHeight(picture.height());
    format.setProperty(kItemProperty, ItemProperty(number));
    cursor.insertImage(format);
    // The metafile belongs to the control from here on. The refusals above return before this
    // line, so in those cases it stays the caller's.
    item.metafile = metafile;
    item.pictureName = name;
    return number;
}

StcItemNumber CStyledTextCtrl::InsertHotText(QTextCursor& cursor, Item& item, StcItemNumber number) {
    const char* text = static_cast<const char*>(StcPointerFromKey(item.record.itemData));
    if (!text) return 0;
    const QString shown = QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, kMaxItemText)));
    if (shown.isEmpty()) return 0;
    // The style and colour of the moment are copied into the text, so later style messages do not
    // change it. The number is attached to all its characters, and ItemAtPosition finds the item
    // from whichever is hit.
    QTextCharFormat format = m_insertFormat;
    format.setProperty(kItemProperty, ItemProperty(number));
    cursor.insertText(shown, format);
    // The string was the caller's for the call only.
    item.record.itemData = 0;
    return number;
}

BOOL CStyledTextCtrl::GetItem(StcItemNumber number, StcItemRecord* record) const {
    if (!record) return FALSE;
    auto it = m_items.find(number);
    if (it == m_items.end()) {
        std::memset(record, 0, sizeof(*record));
        return FALSE;
    }
    *record = it->second.record;
    // The position is searched afresh, since text inserted or removed earlier in the document
    // shifts the item. The stored record still has the position given at insertion.
    record->textPosition = PositionOfItem(number);
    return TRUE;
}

StcItemNumber CStyledTextCtrl::FindItem(const StcItemRecord* record) const {
    if (!record) return 0;
    const auto found = m_itemsByUser.find(OwnerKey(*record));
    return found == m_itemsByUser.end() || found->second.empty() ? 0 : *found->second.begin();
}

// Formats are kept per fragment, so the paragraph's fragments are searched for the one holding the
// position. A position outside the document finds no paragraph and gives 0, as does plain text.
StcItemNumber CStyledTextCtrl::ItemAtPosition(int position) const {
    const QTextBlock block = document()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) return NumberOf(fragment.charFormat());
    }
    return 0;
}

// Walks the document from its beginning, so the time grows with the text in front of the item. For
// hot text in several fragments the first one counts.
LONG CStyledTextCtrl::PositionOfItem(StcItemNumber number) const {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (NumberOf(fragment.charFormat()) == number) return fragment.position();
        }
    }
    return -1;
}

// Compares the numbers still found in the text with m_items and drops the items that are gone,
// with their owner entry, metafile and image. Hot text cut down to a single character still
// carries its number and therefore stays.
void CStyledTextCtrl::DropMissingItems() {
    std::set<StcItemNumber> present;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const StcItemNumber number = NumberOf(it.fragment().charFormat());
            if (number) present.insert(number);
        }
    }
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        ForgetItem(it->second);
        const auto owner = m_itemsByUser.find(OwnerKey(it->second.record));
        if (owner != m_itemsByUser.end()) {
            owner->second.erase(it->first);
            if (owner->second.empty()) m_itemsByUser.erase(owner);
        }
        // An empty variant replaces the image under its name, which lets go of the pixels; the
        // name itself is not used again.
        if (!it->second.pictureName.isEmpty())
            document()->addResource(QTextDocument::ImageResource, it->second.pictureName, QVariant());
        it = m_items.erase(it);
    }
}

void CStyledTextCtrl::ForgetItem(Item& item) {
    // A picture's metafile was taken over with its key.
    if (!item.metafile) return;
    // The key is released before the metafile is deleted, so the table does not keep a key for a
    // freed address that a new object might get.
    StcReleaseKey(item.record.itemData);
    DeleteMetaFile(static_cast<HMETAFILE>(item.metafile));
    // Clearing the field makes a second call for the same item do nothing.
    item.metafile = nullptr;
}

// The character's box in document coordinates, before scrolling; an empty rectangle when the
// position has no laid-out line. Ends the open run first, as the lines are not up to date until
// then.
QRectF CStyledTextCtrl::CharacterRect(int position) const {
    CloseInsertBatch();
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid() || !block.layout()) return {};
    const QTextLayout* layout = block.layout();
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid()) return {};
    // The last character of a wrapped line has no next position on that line, so its right edge is
    // the end of the line's text instead.
    const qreal left = line.cursorToX(inBlock);
    const qreal right = inBlock + 1 < line.textStart() + line.textLength()
                            ? line.cursorToX(inBlock + 1)
                            : line.x() + line.naturalTextWidth();
    const QPointF origin = layout->position();
    return QRectF(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left),
                  line.height());
}

StcItemNumber CStyledTextCtrl::ItemFromPoint(QPoint client) const {
    CloseInsertBatch();
    const QPoint inViewport = viewport()->mapFrom(this, client);
    if (!viewport()->rect().contains(inViewport)) return 0;
    // Layout positions count from the top of the document, so the scroll offsets are added: y 10
    // in a view scrolled by 300 is 310 in the document.
    const QPointF point(inViewport.x() + horizontalScrollBar()->value(),
                        inViewport.y() + verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (hit < 0) return 0;
    // The nearest boundary: the character before or after it is the one under the point.
    for (int position : {hit - 1, hit}) {
        // A fuzzy hit also answers for points beside or below the text, so the character's own box
        // must hold the point. With hit 7, characters 6 and 7 are tried.
        if (position < 0 || !CharacterRect(position).contains(point)) continue;
        if (StcItemNumber number = ItemAtPosition(position)) return number;
    }
    return 0;
}

// ---- direct calls ----

LONG CStyledTextCtrl::TextLength() const {
    // Qt counts the separator of the last paragraph as a character, so an empty document reports 1
    // and has length 0 here.
    return std::max(document()->characterCount() - 1, 0);
}

void CStyledTextCtrl::DeleteRange(LONG start, LONG end, bool redraw) {
    CloseInsertBatch();
    const LONG length = TextLength();
    // In a text of 20 characters, 5 to 100 becomes 5 to 20. A reversed or empty range removes
    // nothing, but the repaint asked for still takes place.
    start = std::clamp<LONG>(start, 0, length);
    end = std::clamp<LONG>(end, 0, length);
    if (start < end) {
        QTextCursor cursor(document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // Has to follow the removal, as it judges by the text that is left.
        DropMissingItems();
        ForgetLastLine();
        m_crEnd = -1;
        // With the text empty, a single paragraph is left and its own format tells whether a
        // continuation mark survives. While text remains the flag is kept, because another
        // continuation may still be in it.
        if (TextLength() == 0)
            m_mayHaveContinuations = document()->firstBlock().blockFormat().hasProperty(kSoftBreakProperty);
    }
    if (redraw) Redraw();
}

void CStyledTextCtrl::ScrollIntoView(LONG position, bool redraw) {
    CloseInsertBatch();
    if (position < 0) {
        ensureCursorVisible();
    } else {
        QTextCursor cursor(document());
        cursor.setPosition(std::min(position, TextLength()));
        // The rectangle is relative to the viewport, so it gives the scroll distance directly. In
        // a view 200 high, a bottom edge at 230 scrolls down by 30 and a top edge at -15 scrolls
        // up by 15; a line already in view moves nothing.
        const QRect rect = cursorRect(cursor);
        QScrollBar* bar = verticalScrollBar();
        if (rect.top() < 0)
            bar->setValue(bar->value() + rect.top());
        else if (rect.bottom() > viewport()->height())
            bar->setValue(bar->value() + rect.bottom() - viewport()->height());
    }
    if (redraw) Redraw();
}

void CStyledTextCtrl::Redraw() {
    CloseInsertBatch();
    viewport()->update();
}

// ---- insertion point ----

void CStyledTextCtrl::SetInsertionPoint(const QTextCursor& cursor) {
    // setTextCursor brings the cursor into view; this control scrolls only when asked to.
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

QTextCursor CStyledTextCtrl::CursorAt(LONG position) const {
    if (position < 0) return textCursor();
    QTextCursor cursor(document());
    // A position past the end is brought back to the end, as QTextCursor refuses positions out of
    // range.
    cursor.setPosition(std::min(position, TextLength()));
    return cursor;
}

// ---- mouse and scrolling ----

QPoint CStyledTextCtrl::ClientFromViewport(QPoint viewportPoint) const {
    return viewport()->mapTo(this, viewportPoint);
}

void CStyledTextCtrl::NotifyItemEvent(WORD reason, StcItemNumber item, QPoint client,
                                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    // Item 0 is stopped here, so the mouse handlers can pass on what ItemFromPoint returned
    // without checking it.
    if (!(m_notifyFlags & STC_NOTIFY_ITEM_EVENTS) || !item) return;
    HWND parent = ::GetParent(HwndFromWidget(this));
    if (!parent) return;
    // The braces zero the record; the flags below are added to keys and need it to start at 0.
    StcItemEventRecord record{};
    record.reason = reason;
    record.item = static_cast<WORD>(item);
    record.x = client.x();
    record.y = client.y();
    if (buttons & Qt::LeftButton) record.keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) record.keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) record.keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) record.keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) record.keys |= MK_CONTROL;
    ::SendMessage(parent, STCN_ITEM_EVENT, m_controlId, reinterpret_cast<LPARAM>(&record));
}

void CStyledTextCtrl::mousePressEvent(QMouseEvent* event) {
    QTextEdit::mousePressEvent(event);
    const QPoint client = ClientFromViewport(event->position().toPoint());
    // The pressed item is remembered until the last button is up, so moves and the release are
    // reported for it even when the pointer has left it.
    m_pressedItem = ItemFromPoint(client);
    NotifyItemEvent(STC_REASON_ITEM_PRESS, m_pressedItem, client, event->buttons(), event->modifiers());
}

void CStyledTextCtrl::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    const QPoint client = ClientFromViewport(event->position().toPoint());
    if (event->buttons() == Qt::NoButton) {
        // A move without buttons means the press is over, even if its release did not arrive here.
        m_pressedItem = 0;
        NotifyItemEvent(STC_REASON_HOVER, ItemFromPoint(client), client, event->buttons(),
                        event->modifiers());
    } else {
        NotifyItemEvent(STC_REASON_ITEM_MOVE, m_pressedItem, client, event->buttons(), event->modifiers());
    }
}

void CStyledTextCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    const QPoint client = ClientFromViewport(event->position().toPoint());
    // Copied first, since the release of the last button clears the member but must still name the
    // item. With two buttons down, the first release keeps it for the second.
    const StcItemNumber pressed = m_pressedItem;
    if (event->buttons() == Qt::NoButton) m_pressedItem = 0;
    NotifyItemEvent(STC_REASON_ITEM_RELEASE, pressed, client, event->buttons(), event->modifiers());
}

void CStyledTextCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextEdit::mouseDoubleClickEvent(event);
    const QPoint client = ClientFromViewport(event->position().toPoint());
    // The item is looked up again because the release of the first click has already cleared
    // m_pressedItem.
    NotifyItemEvent(STC_REASON_ITEM_DBLCLK, ItemFromPoint(client), client, event->buttons(),
                    event->modifiers());
}

void CStyledTextCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // The control has no menu of its own: the request goes on to the parent.
    event->ignore();
}

bool CStyledTextCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_scrollBarPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease && m_scrollBarPressed) {
            // The bar finishes its own release first (a dragged thumb reports its place), then the
            // scrolling ends.
            m_scrollBarPressed = false;
            // Calling event directly runs the bar's own handling without passing this filter
            // again. It goes through QObject because QScrollBar declares event protected.
            // Returning true afterwards keeps Qt from handling the same release twice.
            static_cast<QObject*>(verticalScrollBar())->event(event);
            SendScroll(SB_ENDSCROLL, verticalScrollBar()->value());
            return true;
        }
    }
    return QTextEdit::eventFilter(watched, event);
}

bool CStyledTextCtrl::event(QEvent* event) {
    // An event may need the layout or the text as shown, so the open run is ended before the base
    // class sees it.
    CloseInsertBatch();
    return QTextEdit::event(event);
}

bool CStyledTextCtrl::viewportEvent(QEvent* event) {
    // Painting and mouse events of the text area arrive here and not through event, so the run has
    // to be ended on this path too.
    CloseInsertBatch();
    return QTextEdit::viewportEvent(event);
}

// A view that showed the end of the text shows its end at the new size too: narrower, the lines
// wrap anew and the text grows; lower, fewer lines fit. The whole text is laid out for the new
// size first (Qt would finish it step by step later) so that the end is the real one.
void CStyledTextCtrl::resizeEvent(QResizeEvent* event) {
    CloseInsertBatch();
    QScrollBar* bar = verticalScrollBar();
    // Must be read before the base class lays the text out anew and changes the range. A text that
    // fits entirely has value and maximum 0 and counts as showing its end.
    const bool showedEnd = bar->value() >= bar->maximum();
    QTextEdit::resizeEvent(event);
    if (!showedEnd) return;
    const QSizeF laidOut = document()->documentLayout()->documentSize();
    // The maximum is what does not fit: a text 500 high in a view of 200 scrolls to 300. Setting
    // the range first matters, because setValue cuts values off at the present maximum.
    bar->setRange(0, std::max(0, laidOut.toSize().height() - viewport()->height()));
    bar->setValue(bar->maximum());
}

// Starts a run of insertions that Qt lays out once, when the edit block ends, instead of after
// each piece. Further insertions join the open run. The timer has this control as its context and
// does not fire once the control is gone.
void CStyledTextCtrl::OpenInsertBatch() {
    if (m_batchOpen) return;
    m_batch = QTextCursor(document());
    m_batch.beginEditBlock();
    m_batchOpen = true;
    // a run that nothing asks about is laid out on the next turn of the event loop
    QTimer::singleShot(0, this, [this] { CloseInsertBatch(); });
}

void CStyledTextCtrl::CloseInsertBatch() const {
    if (!m_batchOpen) return;
    // The flag is cleared first because ending the block starts the layout and its signals, and a
    // call that comes back here from them must find the run closed.
    m_batchOpen = false;
    m_batch.endEditBlock();
}

void CStyledTextCtrl::OnScrollAction(int action) {
    UINT code = 0;
    if (!ScrollCodeOf(action, m_scrollBarPressed, &code)) return;
    // When Qt reports an action, the slider position is already the new one but the bar's value is
    // still the old.
    SendScroll(code, verticalScrollBar()->sliderPosition());
    // Wheel and keys scroll in one step.
    if (!m_scrollBarPressed) SendScroll(SB_ENDSCROLL, verticalScrollBar()->sliderPosition());
}

// The message goes to the control's own window, where HandleMessage answers it without scrolling.
// The position travels in the upper word of wParam, as WM_VSCROLL has it.
void CStyledTextCtrl::SendScroll(UINT code, int position) {
    ::SendMessage(HwndFromWidget(this), WM_VSCROLL, MAKEWPARAM(static_cast<int>(code), position), 0);
}

// ---- the window class ----

QWidget* CreateStyledTextCtrl(const WindowCreateArgs& args) {
    // The id becomes the wParam of the item events, by which the parent tells its controls apart.
    auto* control = new CStyledTextCtrl(args.parent, args.id);
    if (args.style & WS_VSCROLL) control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return control;
}

bool StyledTextClassProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The cast gives null for a widget of another class; the message then counts as not handled.
    auto* control = qobject_cast<CStyledTextCtrl*>(widget);
    return control && control->HandleMessage(message, wParam, lParam, result);
}
