#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: the widget behind the window class "paige", a styled-text view over
// QTextDocument. It is read-only for the user but selectable; text and items arrive through the
// messages of platform/styled_text_api.h, answered by HandleMessage (the class's default processing,
// so a CWnd attached to the window sees every message first).
//
// Inserting never scrolls: the view moves only through StcScrollIntoView or the user. Qt repaints
// changed text at its next paint pass, which the window system would do at its next repaint too.

#include <QPoint>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <set>
#include <unordered_map>

#include "platform/gdi/font.h"
#include "platform/text/styled_text_api.h"

class QAbstractSlider;

class CStyledTextCtrl : public QTextEdit {
    Q_OBJECT
public:
    /// controlId is the id the notifications carry.
    CStyledTextCtrl(QWidget* parent, UINT controlId);
    ~CStyledTextCtrl() override;

    /// The control of a document handle, or NULL when it is gone.
    static CStyledTextCtrl* FromDocument(STCDOC document);
    STCDOC Document() const { return m_document; }

    /// Answers a message of the control; false for a message that is not the control's own.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // ---- the direct calls' work ----
    LONG TextLength() const;
    void DeleteRange(LONG start, LONG end, bool redraw);
    void ScrollIntoView(LONG position, bool redraw);
    void Redraw();

    /// The number of the item at a point in client coordinates; 0 for none.
    StcItemNumber ItemFromPoint(QPoint client) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Runs of insertions are laid out once: the first insertion opens an edit block of the
    /// document, and anything that needs the layout (a query, a redraw, a scroll, any event of the
    /// widget, the next turn of the event loop) closes it first.
    void OpenInsertBatch();
    void CloseInsertBatch() const;

    /// What the control keeps of an embedded item.
    struct Item {
        StcItemRecord record{};
        /// A picture's metafile handle, deleted with the item.
        void* metafile = nullptr;
        /// A picture's image resource in the document.
        QUrl pictureName;
    };

    // ---- message handlers ----
    LRESULT GetDocHeight() const;
    void GetScrollPos(LONG* out) const;
    void SetFont(const LOGFONT* font, bool redraw);
    void GetFont(LOGFONT* font) const;
    void SetStyleBits(DWORD bits);
    DWORD GetStyleBits() const;
    void SetTextColor(COLORREF color);
    /// Makes m_insertFormat that of the current face, style bits and colour.
    void UpdateInsertFormat();
    void GetSelection(LONG* out) const;
    void InsertText(const StcTextBlock* block);
    void SelectAll();
    void MoveCaret(WORD code);
    BOOL SavePlainText(int fd) const;
    StcItemNumber InsertItem(const StcItemRecord* record);
    BOOL GetItem(StcItemNumber number, StcItemRecord* record) const;
    StcItemNumber FindItem(const StcItemRecord* record) const;
    void SetInsets(const LONG* insets);

    // ---- helpers ----
    /// Makes a cursor the insertion point without letting the view follow it.
    void SetInsertionPoint(const QTextCursor& cursor);
    /// The cursor at a record's text position (-1: the insertion point).
    QTextCursor CursorAt(LONG position) const;
    StcItemNumber NextItemNumber();
    StcItemNumber InsertPicture(QTextCursor& cursor, Item& item, StcItemNumber number);
    StcItemNumber InsertHotText(QTextCursor& cursor, Item& item, StcItemNumber number);
    /// Inserts text at a cursor; a line that grows long is continued in a new paragraph (see
    /// kSoftBreakProperty), so that no paragraph that is laid out again and again grows without end.
    void InsertLines(QTextCursor& cursor, const QString& text);
    /// Forgets the length of the last line that InsertLines noted: the text changed elsewhere.
    void ForgetLastLine();
    /// Inserts a piece of InsertLines' text; its first line end starts a paragraph of its own.
    void InsertPiece(QTextCursor& cursor, const QString& piece);
    /// After an insertion at the insertion point: the view's cursor follows it there, which it does
    /// by itself when it was at that place without a selection (setting it scrolls, so only then).
    void FollowInsertion(const QTextCursor& cursor);
    /// Frees what an item owns.
    static void ForgetItem(Item& item);
    /// Forgets the items no longer in the document.
    void DropMissingItems();
    /// The item number stored in the character at a position, 0 for none.
    StcItemNumber ItemAtPosition(int position) const;
    LONG PositionOfItem(StcItemNumber number) const;
    /// The document rectangle of one character.
    QRectF CharacterRect(int position) const;
    void NotifyItemEvent(WORD reason, StcItemNumber item, QPoint client, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers);
    QPoint ClientFromViewport(QPoint viewportPoint) const;
    void OnScrollAction(int action);
    void SendScroll(UINT code, int position);

    STCDOC m_document = nullptr;
    UINT m_controlId = 0;
    DWORD m_controlFlags = 0;
    DWORD m_notifyFlags = 0;
    DWORD m_styleBits = 0;
    COLORREF m_textColor = 0;
    /// The font last set: its face and size are those of the text inserted next.
    LOGFONT m_logFont;
    /// Colour, styles and font of the text inserted next.
    QTextCharFormat m_insertFormat;
    /// The face and size of the font last set, the part of m_insertFormat that the styles and the
    /// colour leave alone.
    QTextCharFormat m_faceFormat;
    /// The insertion formats made so far for this face, by style bits and colour: chat text
    /// switches between a few looks all the time, and a format used before is copied, not built,
    /// and the document finds it in its format table without hashing it again.
    std::unordered_map<quint64, QTextCharFormat> m_insertFormats;
    std::unordered_map<StcItemNumber, Item> m_items;
    /// The items of each owner's user tag and value, for STC_FIND_ITEM.
    std::unordered_map<quint64, std::set<StcItemNumber>> m_itemsByUser;
    StcItemNumber m_lastItemNumber = 0;
    /// The item a button press went down in, while the button is held.
    StcItemNumber m_pressedItem = 0;
    /// A cursor that stays after the last character, whatever is inserted or deleted: text for the
    /// end goes in through it, with no cursor made for the insertion and no paragraph looked up.
    QTextCursor m_end;
    /// Where the last insertion at the end left the end, and the length of the last line there;
    /// -1 once something else changed the text.
    int m_lastLineEnd = -1;
    qsizetype m_lastLineLength = 0;
    /// Where the last insertion ended when it ended with a CR, else -1.
    int m_crEnd = -1;
    /// A continuation paragraph (see kSoftBreakProperty) has been made since the text was last
    /// empty: until then no paragraph needs to be asked whether it is one.
    bool m_mayHaveContinuations = false;
    /// A mouse button is down on the vertical scroll bar.
    bool m_scrollBarPressed = false;
    /// The open edit block of a run of insertions (see OpenInsertBatch).
    mutable QTextCursor m_batch;
    mutable bool m_batchOpen = false;
};

/// The widget factory and the default processing of the class "paige" (see window_factory.h).
QWidget* CreateStyledTextCtrl(const struct WindowCreateArgs& args);
bool StyledTextClassProc(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
/// The library's current default face (StcLibraryStartup).

QString StyledTextDefaultFace();
