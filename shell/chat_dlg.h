#pragma once
// The main chat window: a modeless child dialog (template 129) within the plug-in window. The
// connection socket, both protocol objects and all the chat's views are its members; it reads the display
// settings, lays its children out whenever the window changes size, draws the picture-button band
// with a status text, runs the splitter between the display and the input line, and drives the
// file-transfer engine from its timer.

#include <cstddef>
#include <memory>
#include <string>

#include "dialogs/priv_msg_dlg.h"
#include "platform/app/win_app.h"
#include "platform/controls/static_ctrl.h"
#include "platform/controls/tool_tip_ctrl.h"
#include "platform/wnd/dialog.h"
#include "protocol/chat_socket.h"
#include "protocol/irc_protocol.h"
#include "protocol/room_protocol.h"
#include "res/resource_ids.h"
#include "views/chat_input.h"
#include "views/emotion_list_box.h"
#include "views/pg_edit.h"
#include "views/strip_button.h"
#include "views/tip_progress_ctrl.h"
#include "views/user_list_box.h"

class CAvatarCache;
class CTickerWnd;
struct ChatDocument;
struct ChatState;

/// The longest unfinished item the receive loop keeps for the next read: a real one, even the block
/// of a room of thousands of users, is far smaller; one that grows past it is dropped.
inline constexpr std::size_t CHAT_MAX_KEPT_BYTES = 4u << 20;
/// The line shown when that happens.
inline constexpr char CHAT_DROPPED_ITEM_LINE[] =
    "\r\n...the server sent an item that did not end: more than 4 MB of it were dropped\r\n";

/// The chat window's timer id: one more than the module's instance handle.
inline const UINT_PTR CHAT_TIMER_ID = reinterpret_cast<UINT_PTR>(AfxGetInstanceHandle()) + 1;

class CChatDlg : public CDialog {
public:
    /// The commands of the picture buttons, the list toggles, the keyboard hook and the popup menu.
    using enum ChatCommand;

    /// Constructs the window's members, reads its settings and creates the modeless dialog on the
    /// template with the given parent.
    CChatDlg(UINT templateId, CWnd* parent);
    ~CChatDlg() override;

    /// Stops the transfer engine and the timer, then destroys the window.
    BOOL DestroyWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    /// Reads the chat document at path and acts on it: selects the protocol, connects when it names
    /// a server, starts the transfer listener and the timer. A NULL or unreadable path does nothing.
    virtual void OpenChatFile(const char* path);
    /// A finished download: the file at path fetched for url. It ends any download wait.
    virtual void StoreDownloadedFile(const char* path, const char* url);
    /// Lays every child out inside the plug-in window's client area (ChatState::m_clientRect).
    virtual void Relayout();
    /// Shows a status text at the right of the band; while a transfer runs only a forced one.
    virtual void ShowStatusText(const char* text, int force);

    /// 1 when the keyboard focus is in the input line.
    int IsInputFocused() const;
    /// Creates every level of a directory path, ignoring errors; returns 1.
    static int CreateDirectoryPath(const char* path);

    /// Connected: disconnects; connecting: cancels; otherwise connects and logs in.
    void ToggleConnection();
    /// Asks the browser for url as a download; with wait nonzero waits for it, pumping messages, at
    /// most the given seconds. 1 when the download arrived during the call, else 0.
    int FetchUrl(const char* url, int wait, int seconds);

    // ---- messages ----

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// WM_CHAT_SOCKET_EVENT: the event is lParam's low word (SOCKEVT_*); always 0.
    LRESULT OnSocketEvent(WPARAM wParam, LPARAM lParam);
    /// WM_SHOW_EMOTIONS: runs the emotions dialog the room protocol prepared, then deletes it.
    LRESULT OnShowEmotions(WPARAM wParam, LPARAM lParam);
    /// WM_SHOW_BUDDIES: runs the buddy dialog the room protocol prepared, then deletes it.
    LRESULT OnShowBuddies(WPARAM wParam, LPARAM lParam);
    /// WM_SHOW_PREFERENCES: runs the preferences sheet on the record the room protocol made,
    /// sends the touched settings after OK, and frees the record in every case.
    LRESULT OnShowPreferences(WPARAM wParam, LPARAM lParam);
    /// The display's item notification: passed to the display when it comes from the display.
    LRESULT OnDisplayNotify(WPARAM wParam, LPARAM lParam);
    /// One file dropped on the window is offered to a user of the room.
    void OnDropFiles(HDROP drop) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    /// The tooltip control asks for a tool's text.
    BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);

    // ---- picture buttons and list toggles ----

    void OnMenuButton();
    void OnUrlButton();
    void OnLogoButton();
    void OnHelpButton();
    void OnMessageButton();
    void OnAskButton();
    void OnMapButton();
    void OnToggleEmotionList();
    void OnToggleNameList();

    // ---- menu commands ----

    void OnWhosOnline();
    void OnEmotions();
    void OnPlaySounds();
    void OnChatMonitor();
    void OnSmartScroll();
    /// The user commands act on the name list's selection, through its own handlers.
    void OnWhoIsUser();
    void OnSendFileToUser();
    void OnFollowUser();
    void OnStopFollowing();
    void OnEmotionAtUser();
    void OnIgnoreUser();
    void OnAllowUser();
    void OnCancelTransfer();
    /// A room exit (ids 32782 to 32791): the protocol's exit entry 1 to 10.
    void OnExitCommand(UINT id);
    void OnAbout();
    void OnHelpCommand();
    void OnCreatePrivateRoom();
    void OnGoToUser();
    void OnPreferences();
    void OnAdministerServer();
    void OnBuddies();
    void OnShowMovement();

    // ---- members ----

    int m_waitingForUrl = 0;
    CAvatarCache* m_avatarCache = nullptr;
    CTickerWnd* m_ticker = nullptr;
    CRect m_dragBarRect;
    CUserListBox m_nameListBox;
    int m_dragging = 0;
    int m_firstMove = 0;
    HCURSOR m_sizeCursor = nullptr;
    CRect m_hitRect;
    std::string m_tickerClassName;
    ChatState* m_state = nullptr;
    CPrivMsgDlg m_privMsgDlg;
    CChatSocket m_chatSocket;
    CChatProtocol* m_currentProtocol = nullptr;
    CIrcProtocol m_ircClient;
    CRoomProtocol m_roomEngine;
    CPGEdit m_chatDisplay;
    CChatInput m_inputLine;
    CRect m_stripOrigin;
    CRect m_versionLabelRect;
    CRect m_dialogRect;
    CRect m_frameRect;
    CRect m_inputRect;
    CRect m_nameListRect;
    CRect m_emotionListRect;
    int m_initialised = 0;
    int m_connectPending = 0;
    char* m_keptTail = nullptr;
    std::size_t m_keptLength = 0;
    CStripButton m_menuButton;
    CStripButton m_urlButton;
    CStripButton m_logoButton;
    CStripButton m_helpButton;
    CStripButton m_messageButton;
    CStripButton m_askButton;
    CStripButton m_mapButton;
    CTipProgressCtrl m_progress;
    CStatic m_inputPlaceholder;
    CStatic m_versionLabel;
    CStatic m_displayFrame;
    CEmotionListBox m_emotionListBox;
    CToolTipCtrl m_toolTips;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    // Construction and initialisation steps.
    void CreateCacheDirectory();
    void RegisterTickerClass();
    void ReadSettings();
    void SetConnectionDefaults();
    void CreateTickerAndCache();
    void InstallKeyboardHook();
    void SubclassPictureButtons();
    void TakeTemplateRects();
    void CreateDisplay();
    void CreateInputLine();
    void FillChatState();
    void CreateToolTips();

    // Chat document steps.
    void SelectProtocol(int protocolType);
    void TakeServerValues(const ChatDocument& document);
    void AnnounceConnect();
    void StartTransferEngine();

    // Connection steps.
    void Disconnect();
    void CancelPendingConnect();
    void Connect();

    // Receive loop steps.
    void WelcomeOnTicker();
    void ReceiveAll();
    /// Hands received bytes, behind any kept remainder, to the current protocol.
    void HandOver(char* data, std::size_t length);
    void KeepTail(const char* from, std::size_t length);
    void DropKeptTail();

    // Download steps.
    int WaitForDownload(int seconds);
    /// Socket events that came during a download wait are acted on once it is over.
    void CatchUpMissedEvents();

    /// Deletes the dialogs the room protocol prepared but the window did not show, and forgets
    /// the members the chat state points at.
    void ForgetChatState();

    // Layout steps.
    int FrameRightEdge() const;
    void PlaceEmotionList(const CRect& nameList);

    // Painting steps.
    /// Draws the remembered status text right-aligned in the band.
    void DrawStatusText(CDC* dc, int windowWidth);
    void PaintBand();
    void PaintEtchedLine(CDC* dc);
    void PaintSunkenFrame(CDC* dc);

    void OpenPage(UINT addressId, const char* target);
    void ToggleList(int* shown, const char* entry);

    // Socket events dropped while a download was awaited.
    int m_missedData = 0;
    int m_missedClose = 0;
    /// Expires with the window: a wait that dispatches messages (the connect, a download) may see
    /// the browser destroy the plug-in, and then touches nothing of it when it returns.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    /// The rectangle of a child relative to this window's client area.
    CRect ChildRect(const CWnd& child) const;
};

/// Status text "Connected: host:port" while the chat window's socket is connected, else
/// "Not Connected" (not forced).
void ShowConnectionStatus();
/// The status text the band shows now.
const char* CurrentStatusText();
