#pragma once
// CPGEdit: the chat display. A thin class over the styled-text control (window class "paige"): it
// adds styled text, links and avatar pictures after what is shown, follows the newest line unless
// the user has scrolled back to read, and can sound the monitor chime when text arrives while
// another window is in front.
//
// The records' 32-bit pointer fields carry keys of StcKeyFromPointer (platform/text/styled_text_api.h):
// the user value of an item is the key of its node, the owner window the key of the display's
// handle.

#include <list>
#include <string>
#include <unordered_map>

#include "platform/controls/edit.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/font.h"
#include "platform/gdi/palette.h"
#include "platform/text/styled_text_api.h"

struct ChatState;

/// User tags of the display's items.
enum : DWORD { ITEM_TAG_USER = 1, ITEM_TAG_LINK = 2 };

/// A distinct user name or URL that has an item in the text; the items' user value names it.
struct CPGItemNode {
    std::string m_text;
};

class CPGEdit : public CEdit {
public:
    CPGEdit();
    ~CPGEdit() override;

    /// Creates the display's window. The platform has no creation hook that could change the window
    /// class, so the window is created with the class "paige" directly (not the edit class).
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- text ----

    /// Appends text at the insertion point (kept at the end) in the look of the type.
    void AppendText(const char* text, DWORD type);
    /// Appends a line end and a rule of 43 underscores.
    void AppendRule();
    /// Inserts a link item showing text, underlined in teal, at the end.
    void InsertLink(const char* text, const char* url);
    /// Adds the bitmap after the text as a picture item. A palette given along is now the display's
    /// to delete; the bitmap remains the caller's.
    void InsertAvatar(HBITMAP bitmap, CPalette* palette, const char* name);

    void SetDefaultBold(BOOL on);
    void SetDefaultItalic(BOOL on);
    void SetDefaultUnderline(BOOL on);
    void SetDefaultColor(COLORREF color);

    /// When the caret-to-end flag is on: puts the caret after the last character and turns it off.
    void EnsureCaretAtEnd();
    /// Scrolls the caret into view (not while scrolling is locked); then refreshes the scroll bars
    /// and paints.
    void ScrollToEnd();
    /// The client height plus the vertical scroll position reaches the document height.
    BOOL IsScrolledToEnd();

    /// The control's item notification (STCN_ITEM_EVENT), passed on by the chat window with flag 1.
    /// The pointer becomes a hand over items. Always 0.
    virtual LRESULT OnItemEvent(UINT id, const StcItemEventRecord* record, BOOL flag);

    // ---- menus and commands ----

    /// Command ids of the display's own menu items.
    enum : UINT {
        ID_DISPLAY_SAVE = 102,
        ID_DISPLAY_CHANGE_NICK = 32778,
        ID_DISPLAY_SYSTEM_MESSAGES = 32779,
        ID_DISPLAY_CLEAR_ALL = 32781,
        ID_DISPLAY_WHOS_ONLINE = 32804,
        ID_DISPLAY_FONT = 32806,
        ID_DISPLAY_MONITOR = 32821,
        ID_DISPLAY_COPY = 57634,
    };

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    /// Nothing is typed into the display.
    void OnChar(UINT ch, UINT repeat, UINT flags) override;

    void OnEditCopy();
    /// Deletes the whole text and forgets its users and links.
    void OnClearAll();
    /// The font dialog: the chosen face and size go to the registry, the input line and all of
    /// the display's text.
    void OnFont();
    /// Switches the monitor chime on or off and stores the switch under "Main"/"Monitor".
    void OnMonitor();
    /// Writes the display's text as plain text into a file the user chooses.
    void OnSaveToFile();
    /// The nickname dialog; an accepted nickname goes to the protocol.
    void OnChangeNickname();
    void OnShowSystemMessages();
    void OnWhosOnline();
    /// A room exit of the display's menu: entry 1 to 10 of the protocol's exits.
    void OnExit(int entry);
    void OnSendPrivateMessage();

    // ---- set-up ----

    void SetNotifyFlags(DWORD flags);
    void SetControlFlags(DWORD flags, BOOL redraw);
    /// Fetches and keeps the document handle for the direct calls.
    void CacheDocument();
    void SetTextInsets(const RECT& insets);
    /// The font of the profile values "Main"/"Font Size" and "Main"/"Font Family".
    void ApplyProfileFont();

    // ---- the control's messages ----

    void SetLogFont(const LOGFONT* font, BOOL redraw);
    void GetLogFont(LOGFONT* font);
    void SetInsertionStyle(DWORD style);
    DWORD GetInsertionStyle();
    void SetInsertionColor(COLORREF color);
    COLORREF GetInsertionColor();
    void GetSelection(LONG* start, LONG* end);
    void SelectAll(BOOL redraw);
    void MoveCaret(WORD code);
    /// Inserts text in a text block built for the call.
    void InsertText(const char* text, BOOL redraw);
    LONG GetDocumentHeight();
    void GetScrollPosition(LONG* vertical, LONG* horizontal);
    STCDOC GetDocument();
    /// Writes the whole text into an open file (a POSIX file descriptor).
    BOOL SaveTextToFile(int fd);
    BOOL GetItem(StcItemNumber number, StcItemRecord* record);
    /// The number of the item under a point in client coordinates, 0 for none.
    StcItemNumber ItemFromPoint(CPoint point);
    StcItemNumber FindItem(StcItemRecord* record);

    /// The node of a user name or URL (letter case ignored), made when there is none.
    CPGItemNode* AddUserItem(const char* name);
    CPGItemNode* AddLinkItem(const char* url);
    /// Empties both node lists (their keys are given back): for when the whole text is gone.
    void FreeItemNodes();

    DWORD m_defaultStyle = 0;
    COLORREF m_defaultColor = 0;
    HCURSOR m_handCursor = nullptr;
    std::list<CPGItemNode> m_userItems;
    std::list<CPGItemNode> m_linkItems;
    /// Beside each list: its nodes by their text in lower case, so that finding a node costs the
    /// same however many there are.
    std::unordered_map<std::string, CPGItemNode*> m_userIndex;
    std::unordered_map<std::string, CPGItemNode*> m_linkIndex;
    ChatState* m_chatState = nullptr;
    STCDOC m_document = nullptr;
    BOOL m_moveCaretToEnd = TRUE;

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;

private:
    /// The name of the user whose picture is at the point, unless it is nobody's or the own one.
    bool OtherUserAt(CPoint point, std::string* name, StcItemRecord* record);
    /// Selects the named user in the user list, alone, and makes that row current.
    void SelectUserInList(const std::string& name);
    void ShowDisplayMenu(CPoint screenPoint);
    void ShowUserMenu(const std::string& name, CPoint screenPoint);
    /// Opens the private-message dialog for the user list's selection, or refills an open one.
    void OpenPrivateMessage();
    /// The monitor chime: the module's WAVE resource "MONITORSOUND", the standard beep when it
    /// cannot be played.
    static void PlayMonitorSound();
    /// The user is looking at another window than the chat's.
    BOOL ChatIsInactive();
    /// The item record every item starts from: zero but for the owner and the insertion point.
    void FillItemRecord(StcItemRecord* record, WORD type, DWORD tag, CPGItemNode* node);
    /// Switches the insertion style to exactly these bits.
    void ReplaceInsertionStyle(DWORD style);
    static CPGItemNode* FindOrAddNode(std::list<CPGItemNode>& nodes,
                                      std::unordered_map<std::string, CPGItemNode*>& index, const char* text);
};
