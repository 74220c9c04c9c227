/*
 * Runs the chat window: its settings, its layout and painting, its commands, the connection, file
 * transfers and waits for browser downloads. The constructor reads the settings and creates the
 * window, and OnInitDialog then builds the children and publishes them through the shared
 * ChatState record. OpenChatFile chooses one of two protocol engines and connects; from then on
 * socket events pass through OnSocketEvent, ReceiveAll and HandOver to that engine, and an
 * unfinished item waits in m_keptTail for the next read. Modal boxes and waits dispatch messages,
 * and the window can be destroyed inside them. Code that goes on afterwards therefore tests a weak
 * pointer to m_lifetime, or touches only the global record, before it uses members again.
 */
#include "shell/chat_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "dialogs/about_dlg.h"
#include "dialogs/ask_dlg.h"
#include "dialogs/buddy_dlg.h"
#include "dialogs/config_dlg.h"
#include "dialogs/emotions_dlg.h"
#include "dialogs/go_to_user_dlg.h"
#include "dialogs/open_url_dlg.h"
#include "dialogs/send_file_dlg.h"
#include "dialogs/user_prefs.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/file_system.h"
#include "platform/app/string_table.h"
#include "platform/controls/edit.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/client_dc.h"
#include "platform/gdi/paint_dc.h"
#include "platform/gdi/pen.h"
#include "platform/wnd/cursor.h"
#include "platform/wnd/data_exchange.h"
#include "platform/wnd/drag_overlay.h"
#include "platform/wnd/menu.h"
#include "platform/wnd/message_box.h"
#include "platform/wnd/message_pump.h"
#include "protocol/file_transfer.h"
#include "res/priv_msg_dlg_template.h"
#include "res/resource_ids.h"
#include "shell/browser_services.h"
#include "shell/chat_document.h"
#include "shell/chat_state.h"
#include "shell/main_menu.h"
#include "shell/settings_names.h"
#include "shell/transfer_notify.h"
#include "views/avatar_cache.h"
#include "views/text_types.h"
#include "views/ticker_wnd.h"

namespace {

// ---- settings ----

constexpr char kCacheFolder[] = "/cache";
constexpr char kPreferencesCaption[] = "zelto Preferences";

/// The preferences sheet is open: it alone frees the record.
bool g_preferencesShowing = false;
constexpr char kYes[] = "Yes";
constexpr char kNo[] = "No";
constexpr char kShowNameListEntry[] = "Show Name List";
constexpr char kShowEmotionListEntry[] = "Show Emotion List";

/// A Yes/No switch of "Main" and where it goes.
struct SwitchSetting {
    const char* entry;
    const char* defaultValue;
    // A pointer to member names the destination without needing a record yet; ReadSettings applies
    // it to m_state.
    int ChatState::*field;
};

constexpr SwitchSetting kSwitchSettings[] = {
    {"System Messages", kYes, &ChatState::m_showSystemMessages},
    {kShowNameListEntry, kYes, &ChatState::m_showNameList},
    {kShowEmotionListEntry, kNo, &ChatState::m_showEmotionList},
    {"Show Avatars", kNo, &ChatState::m_showAvatars},
    {"Ignore Movement", kNo, &ChatState::m_ignoreMovement},
};

/// A number of "Main" and where it goes.
struct NumberSetting {
    const char* entry;
    int defaultValue;
    int ChatState::*field;
};

constexpr NumberSetting kDelaySetting = {"Delay", 3, &ChatState::m_avatarDelay};
constexpr SwitchSetting kMonitorSetting = {"Monitor", kNo, &ChatState::m_monitor};
// Stored as a number, not as Yes or No, but used as a flag: any value except 0 makes
// StoreDownloadedFile put downloads into the disk cache.
constexpr NumberSetting kDiskCacheSetting = {"Zelto Cache", 0, &ChatState::m_useDiskCache};
constexpr SwitchSetting kSmartScrollSetting = {"Smart Scroll", kYes, &ChatState::m_smartScroll};

// ---- connection defaults ----

constexpr char kDefaultNickname[] = "MyNick";
constexpr char kDefaultRealName[] = "MyName";
constexpr char kDefaultUserId[] = "radavi";
constexpr char kDefaultUserName[] = "MyName";
constexpr char kDefaultPort[] = "6667";

// ---- resources and sizes ----

constexpr int kStripWidth = 336;
constexpr int kBandHeight = 24;
constexpr int kButtonHeight = 24;

/// The ticker's class redraws on any size change and has a device context of its own.
constexpr UINT kTickerClassStyle = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);

constexpr int kCacheBudget = 1000000;
// The terminator takes one byte, so the longest path CreateDirectoryPath accepts has 499
// characters.
constexpr int kDirectoryPathSize = 500;
constexpr int kInputTextLimit = 1000;
constexpr int kNameListExtent = 150;

// The display: item events go to this window; the control flags of a read-only chat view.
constexpr DWORD kDisplayControlFlags = 0x2410;
constexpr RECT kDisplayInsets = {10, 0, 10, 0};
constexpr int kDisplayInset = 2;

// Layout (pixels).
constexpr int kFrameMargin = 4;
constexpr int kProgressTop = 2;
constexpr int kProgressExtraHeight = 18;
// The picture strip ends at 336, so the ticker starts 14 pixels to the right of it.
constexpr int kTickerLeft = 350;
constexpr int kTickerRightMargin = 10;
constexpr int kTickerExtraHeight = 20;
constexpr int kSplitterHeight = 6;
constexpr int kTickerRectSize = 10;

// Status text (pixels).
constexpr int kStatusMargin = 4;
// Half of the band's height of 24: a status text 16 pixels high is drawn from 12 - 8 = 4.
constexpr int kStatusCentre = 12;

// Splitter (pixels).
constexpr int kConfineTop = 70;
constexpr int kConfineBottom = 30;
constexpr int kConfineRight = 10000;
constexpr int kDragBarHeight = 4;
constexpr SIZE kDragFrameSize = {3, 3};

// Timer.
constexpr UINT kTimerPeriodMs = 20;
// Together with the first event of a tick this bounds one timer message to 1001 transfer events,
// so a busy transfer cannot keep the message loop from turning.
constexpr int kMaxExtraTransferEvents = 1000;
constexpr int kQueuedEventsToGoOn = 2;

// Tooltips.
constexpr int kTipBufferSize = 100;
constexpr int kTipReshowMs = 10;
constexpr int kTipInitialMs = 500;
constexpr int kTipAutoPopMs = 10000;

// Browser windows.
constexpr char kDisplayWindow[] = "zeltodisplay";
constexpr char kHelpWindow[] = "zeltohelp";

// The hex escape ends at the '<', which is no hex digit. A letter from a to f or a digit directly
// after \x01 would be read as part of the escape.
constexpr char kWorldMapRequest[] = "\x01<begin>\n<worldmap>\n<end>\n";
constexpr char kNotConnectedText[] =
    "No current connection. Please select the connect button before using this option.";
constexpr char kNotConnectedTitle[] = "Not Connected";

// ---- module globals ----

HHOOK g_keyboardHook = nullptr;
/// The band strip; the three cell strips are the picture buttons' own.
CBitmap* g_bandStrip = nullptr;
/// The chat window, for the keyboard hook and the status functions.
CChatDlg* g_chatWindow = nullptr;
/// The extent of the status text drawn last; zero before the first.
CSize g_statusExtent;
// The status text last drawn: the band's repaint fills it white, so the paint draws it again.
std::string g_statusText;

// ---- helpers ----

std::string ReadMainString(const char* entry, const char* defaultValue) {
    // Without an application object there is no profile to read, and the default is returned as if
    // the entry were absent.
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(kMainSection, entry, defaultValue) : std::string(defaultValue);
}

int ReadMainNumber(const NumberSetting& setting) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kMainSection, setting.entry, setting.defaultValue) : setting.defaultValue;
}

// Only the exact text "Yes" switches on. "yes", "1" or an empty entry read as 0, even where the
// default is Yes, because the default stands in only for an absent entry.
int ReadMainSwitch(const SwitchSetting& setting) {
    return ReadMainString(setting.entry, setting.defaultValue) == kYes ? 1 : 0;
}

void WriteMainString(const char* entry, const char* value) {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kMainSection, entry, value);
}

/// The installation path of the settings (the per-user data directory by default) with "/cache".
std::string CacheDirectory() {
    return ReadMainString(kInstallPathEntry, GetDefaultInstallPath().c_str()) + kCacheFolder;
}

int IsTransferRunning() {
    return IsFileTransferSending() || IsFileTransferReceiving();
}

// ---- picture buttons ----

/// Where a picture button sits in the band (and in the strips).
struct ButtonPlace {
    // Pointers to members let this constant table name the buttons of a window that does not exist
    // yet.
    CStripButton CChatDlg::*button;
    int id;
    int x;
    int width;
    bool startsHidden;
};

// The x values serve twice, as the button's place in the window and as the column its picture is
// cut from in the strips. The two must therefore agree with the bitmaps. The last button ends at
// 264 + 72 = 336, the width of the strip; from 144 to 264 there is no button and the band itself
// shows.
constexpr ButtonPlace kButtonPlaces[] = {
    {&CChatDlg::m_menuButton, IDC_MENUBTN, 0, 24, false},
    {&CChatDlg::m_urlButton, IDC_URLBTN, 24, 24, false},
    {&CChatDlg::m_messageButton, IDC_MSGBTN, 48, 24, false},
    {&CChatDlg::m_mapButton, IDC_EVENTMAPBTN, 72, 24, true},
    {&CChatDlg::m_askButton, IDC_ASKBTN, 96, 24, true},
    {&CChatDlg::m_helpButton, IDC_HLPBTN, 120, 24, false},
    {&CChatDlg::m_logoButton, IDC_LOGOBTN, 264, 72, false},
};

/// The commands handled here, by id.
struct ButtonCommand {
    UINT id;
    void (CChatDlg::*handler)();
};

// OnCommand searches this table from the top and calls the first match, so an id may stand here
// once only. A command that is missing here goes on to the base class.
constexpr ButtonCommand kButtonCommands[] = {
    {CChatDlg::ID_MENU_BUTTON, &CChatDlg::OnMenuButton},
    {CChatDlg::ID_URL_BUTTON, &CChatDlg::OnUrlButton},
    {CChatDlg::ID_LOGO_BUTTON, &CChatDlg::OnLogoButton},
    {CChatDlg::ID_HELP_BUTTON, &CChatDlg::OnHelpButton},
    {CChatDlg::ID_MESSAGE_BUTTON, &CChatDlg::OnMessageButton},
    {CChatDlg::ID_ASK_BUTTON, &CChatDlg::OnAskButton},
    {CChatDlg::ID_MAP_BUTTON, &CChatDlg::OnMapButton},
    {CChatDlg::ID_TOGGLE_EMOTION_LIST, &CChatDlg::OnToggleEmotionList},
    {CChatDlg::ID_TOGGLE_NAME_LIST, &CChatDlg::OnToggleNameList},
    {CChatDlg::ID_WHOS_ONLINE, &CChatDlg::OnWhosOnline},
    {CChatDlg::ID_EMOTIONS, &CChatDlg::OnEmotions},
    {CChatDlg::ID_PLAY_SOUNDS, &CChatDlg::OnPlaySounds},
    {CChatDlg::ID_CHAT_MONITOR, &CChatDlg::OnChatMonitor},
    {CChatDlg::ID_SMART_SCROLL, &CChatDlg::OnSmartScroll},
    {CChatDlg::ID_ABOUT, &CChatDlg::OnAbout},
    {CChatDlg::ID_HELP_COMMAND, &CChatDlg::OnHelpCommand},
    {CChatDlg::ID_PRIVATE_ROOM, &CChatDlg::OnCreatePrivateRoom},
    {CChatDlg::ID_GO_TO_USER, &CChatDlg::OnGoToUser},
    {CChatDlg::ID_PREFERENCES, &CChatDlg::OnPreferences},
    {CChatDlg::ID_ADMINISTER_SERVER, &CChatDlg::OnAdministerServer},
    {CChatDlg::ID_BUDDIES, &CChatDlg::OnBuddies},
    {CChatDlg::ID_SHOW_MOVEMENT, &CChatDlg::OnShowMovement},
    {ID_USER_WHOIS, &CChatDlg::OnWhoIsUser},
    {ID_USER_SEND_FILE, &CChatDlg::OnSendFileToUser},
    {ID_USER_FOLLOW, &CChatDlg::OnFollowUser},
    {ID_USER_STOP_FOLLOWING, &CChatDlg::OnStopFollowing},
    {ID_USER_EMOTION, &CChatDlg::OnEmotionAtUser},
    {ID_USER_IGNORE, &CChatDlg::OnIgnoreUser},
    {ID_USER_ALLOW, &CChatDlg::OnAllowUser},
    {ID_USER_CANCEL_TRANSFER, &CChatDlg::OnCancelTransfer},
};

// Requests of the menu commands.
constexpr char kUsersRequest[] = "users\n";
constexpr char kPrivateRoomRequest[] = "\x01<begin>\n<createprivate>\n<end>\n";
constexpr char kBuddyListRequest[] = "\x01<begin>\n<getbuddylist>\n<end>\n";
constexpr char kMovementOff[] = "sysmsg off\n";
constexpr char kIgnoreMovement[] = "ignore add movement\n";
constexpr char kMovementOn[] = "sysmsg on\n";
constexpr char kAllowMovement[] = "ignore remove movement\n";
constexpr char kPlaySoundsEntry[] = "Play Sounds";
/// The administration page listens this far above the chat port.
constexpr long kAdminPortOffset = 70;

/// The tools of the tooltip control.
constexpr int kToolIds[] = {
    IDC_MENUBTN, IDC_URLBTN, IDC_LOGOBTN, IDC_MSGBTN, IDC_ASKBTN, IDC_EVENTMAPBTN, IDC_HLPBTN, IDC_PROGRESS,
};

// ---- keyboard hook ----

/// The notification code of a command that comes from an accelerator key.
constexpr WORD kAcceleratorCode = 1;

/// An Alt+letter and the command it posts.
struct HookKey {
    UINT key;
    UINT command;
    // True posts the command to the input line, false to the chat window.
    bool toInputLine;
};

// The virtual key code of a letter equals its capital in ASCII, so these rows match whether or not
// Shift is down.
constexpr HookKey kHookKeys[] = {
    {'A', CChatDlg::ID_EMOTIONS, false},         {'E', CChatDlg::ID_TOGGLE_EMOTION_LIST, false},
    {'G', CChatDlg::ID_URL_BUTTON, false},       {'M', CChatDlg::ID_MESSAGE_BUTTON, false},
    {'N', CChatDlg::ID_TOGGLE_NAME_LIST, false}, {'R', CChatInput::ID_INSERT_URL, true},
    {'S', CChatInput::ID_INSERT_SOUND, true},
};

// Turns Alt+letter into a command while the input line has the focus. Returning 1 swallows the
// key, and 0 lets it go on to the focused window. Alt+G, for example, finds the third row and
// posts ID_URL_BUTTON to the chat window, while Alt+R posts ID_INSERT_URL to the input line.
LRESULT KeyboardHookProc(int code, WPARAM key, LPARAM flags) {
    // The hook contract demands that a negative code is passed on without being looked at.
    if (code < 0) return CallNextHookEx(g_keyboardHook, code, key, flags);
    const bool altDown = (static_cast<DWORD>(flags) & KF_ALTDOWN_BIT) != 0;
    const bool released = (static_cast<DWORD>(flags) & KF_UP_BIT) != 0;
    CChatDlg* chatDlg = g_chatWindow;
    // The release of a key reaches the hook too; without the test for it, one keystroke would post
    // its command twice.
    if (!altDown || released || chatDlg == nullptr || !chatDlg->IsInputFocused()) return 0;
    const HookKey* row = std::find_if(std::begin(kHookKeys), std::end(kHookKeys),
                                      [key](const HookKey& entry) { return entry.key == key; });
    if (row == std::end(kHookKeys)) return 0;
    CWnd* target = row->toInputLine ? static_cast<CWnd*>(&chatDlg->m_inputLine) : chatDlg;
    // Posting lets the hook return before the command runs, so a dialog the command opens does not
    // run inside the hook. The zero lParam matters: OnCommand accepts the message by it, since the
    // accelerator code is not BN_CLICKED.
    target->PostMessage(WM_COMMAND, MAKEWPARAM(row->command, kAcceleratorCode), 0);
    return 1;
}

}  // namespace

// ---- construction ----

CChatDlg::CChatDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_chatSocket(1) {
    // Comes before anything that depends on the cache folder, and leaves the current directory as
    // it was.
    CreateCacheDirectory();
    // The strips are still empty here; OnInitDialog loads their pictures. They are static, shared
    // by the buttons, and the destructor frees them.
    CStripButton::s_normalStrip = new CBitmap;
    CStripButton::s_pressedStrip = new CBitmap;
    CStripButton::s_hotStrip = new CBitmap;
    g_bandStrip = new CBitmap;

    m_dragging = 0;
    m_firstMove = 0;
    // The steps below from RegisterTickerClass on reach the record through this pointer, so it has
    // to be set before them.
    m_state = GetChatState();
    g_chatWindow = this;
    m_keptTail = nullptr;
    // Zero keeps Relayout from moving children that do not exist yet, should a size message arrive
    // while the window is being created.
    m_initialised = 0;
    m_connectPending = 0;
    // Matches the PROTOCOL_ROOM that SetConnectionDefaults writes; SelectProtocol later changes
    // the pointer and the type together.
    m_currentProtocol = &m_roomEngine;

    RegisterTickerClass();
    m_state->m_chatDlg = this;
    m_state->m_toolTip = nullptr;
    ReadSettings();
    SetConnectionDefaults();
    CreateTickerAndCache();

    m_chatDisplay.m_chatState = m_state;
    m_waitingForUrl = 0;
    // Has to stay last: creating the window runs OnInitDialog, which already uses the ticker, its
    // class name, the settings and the strips.
    Create(templateId, parent);
}

void CChatDlg::CreateCacheDirectory() {
    char savedDirectory[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectory(sizeof savedDirectory, savedDirectory);
    CreateDirectoryPath(CacheDirectory().c_str());
    // A length of 0 means the call failed, and a length of the buffer's size or more means the
    // name did not fit. In both cases the buffer holds no directory to go back to.
    if (length > 0 && length < sizeof savedDirectory) SetCurrentDirectory(savedDirectory);
}

void CChatDlg::RegisterTickerClass() {
    m_state->m_cursor = LoadCursor(AfxGetInstanceHandle(), IDC_HANDCURSOR);
    // No background brush: the idle ticker paints nothing of its own, so the band and the status
    // text under it stay visible until a message scrolls over them.
    m_tickerClassName = AfxRegisterWndClass(kTickerClassStyle, m_state->m_cursor, kWhite, FALSE);
}

void CChatDlg::ReadSettings() {
    for (const SwitchSetting& setting : kSwitchSettings) m_state->*setting.field = ReadMainSwitch(setting);
    m_state->*kDelaySetting.field = ReadMainNumber(kDelaySetting);
    m_state->*kMonitorSetting.field = ReadMainSwitch(kMonitorSetting);
    m_state->*kDiskCacheSetting.field = ReadMainNumber(kDiskCacheSetting);
    m_state->*kSmartScrollSetting.field = ReadMainSwitch(kSmartScrollSetting);
}

// Puts a value into the connection fields before a document is read. TakeServerValues later
// overwrites host and port, but the other fields only where the document gives something, so these
// defaults remain in force for the rest.
void CChatDlg::SetConnectionDefaults() {
    LoadString(AfxGetInstanceHandle(), IDS_CLIENT_VERSION, m_state->m_clientVersion, CHAT_FIELD_SIZE);
    CopyBounded(m_state->m_nickname, sizeof m_state->m_nickname, kDefaultNickname);
    CopyBounded(m_state->m_realName, sizeof m_state->m_realName, kDefaultRealName);
    CopyBounded(m_state->m_userId, sizeof m_state->m_userId, kDefaultUserId);
    CopyBounded(m_state->m_channel, sizeof m_state->m_channel, "");
    CopyBounded(m_state->m_userName, sizeof m_state->m_userName, kDefaultUserName);
    CopyBounded(m_state->m_room, sizeof m_state->m_room, "");
    m_state->m_following = 0;
    m_state->m_protocolType = PROTOCOL_ROOM;
    CopyBounded(m_state->m_title, sizeof m_state->m_title, "");
    CopyBounded(m_state->m_serverHost, sizeof m_state->m_serverHost, "");
    CopyBounded(m_state->m_password, sizeof m_state->m_password, "");
    CopyBounded(m_state->m_serverPort, sizeof m_state->m_serverPort, kDefaultPort);
}

// The window owns both objects and deletes them in its destructor. They have to exist before the
// window is created, because OnInitDialog creates the ticker's own window.
void CChatDlg::CreateTickerAndCache() {
    m_ticker = new CTickerWnd(m_state);
    m_avatarCache = new CAvatarCache(m_state);
    m_avatarCache->SetCacheDir(CacheDirectory().c_str(), kCacheBudget);
    m_avatarCache->LoadSettings();
}

// Makes the missing folders one level at a time, since CreateDirectory makes no parents.
// "/home/a/cache" gives "/home", then "/home/a", then the whole path. The results are not looked
// at, because a level that exists already makes the call fail; the return value is 1 in any case
// and tells the caller nothing.
int CChatDlg::CreateDirectoryPath(const char* path) {
    char buffer[kDirectoryPathSize];
    const int length = std::snprintf(buffer, sizeof buffer, "%s", path);
    // a path cut short would make a directory nobody asked for
    if (length < 0 || length >= kDirectoryPathSize) return 1;
    // every level below the root, then the whole path
    for (int i = 1; i < length; ++i) {
        // The string is cut at this slash for one call and mended afterwards. The scan starts at
        // index 1, so the leading slash does not produce an empty path.
        if (buffer[i] != '/') continue;
        buffer[i] = '\0';
        CreateDirectory(buffer);
        buffer[i] = '/';
    }
    CreateDirectory(buffer);
    return 1;
}

// ---- initialisation ----

BOOL CChatDlg::OnInitDialog() {
    // The base class runs DoDataExchange here, which attaches the control members; measuring them
    // further down depends on it.
    CDialog::OnInitDialog();
    DragAcceptFiles(TRUE);
    InstallKeyboardHook();

    g_bandStrip->LoadBitmap(IDB_BAND_STRIP);
    CStripButton::s_normalStrip->LoadBitmap(IDB_NORMAL_STRIP);
    CStripButton::s_pressedStrip->LoadBitmap(IDB_PRESSED_STRIP);
    CStripButton::s_hotStrip->LoadBitmap(IDB_HOT_STRIP);

    // Comes before TakeTemplateRects, which measures the menu button and the name list and needs
    // both attached to their windows.
    SubclassPictureButtons();
    TakeTemplateRects();
    CreateDisplay();
    CreateInputLine();
    m_ticker->Create(m_tickerClassName.c_str(), "", WS_CHILD, CRect(0, 0, kTickerRectSize, kTickerRectSize),
                     this, IDC_TICKER);

    // The children exist now, so the layout may run. Relayout returns at once while this is 0.
    m_initialised = 1;
    Relayout();
    m_nameListBox.SetHorizontalExtent(kNameListExtent);
    FillChatState();

    // Socket events are messages to this window, so the socket can be told only once there is a
    // handle.
    m_chatSocket.SetNotifyWindow(m_hWnd);
    m_chatDisplay.ApplyProfileFont();
    m_inputLine.ApplyFont();
    ShowStatusText(LoadStringText(IDS_FULL_NAME).c_str(), 0);
    CreateToolTips();
    return TRUE;
}

// Attaches the controls that come from the template. The name list and the picture buttons are not
// here, since SubclassPictureButtons attaches them.
void CChatDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
    DDX_Control(dx, IDC_INPUT_PLACEHOLDER, m_inputPlaceholder);
    DDX_Control(dx, IDC_VERSION_LABEL, m_versionLabel);
    DDX_Control(dx, IDC_DISPLAY_FRAME, m_displayFrame);
    DDX_Control(dx, IDC_EMOTIONLIST, m_emotionListBox);
}

// The hook handle is global, and a handle that is set already is kept, so keys are not handled
// twice.
void CChatDlg::InstallKeyboardHook() {
    if (g_keyboardHook != nullptr) return;
    // Limited to the calling thread, so the procedure does not see keys typed into windows of
    // other threads.
    g_keyboardHook = SetWindowsHookEx(WH_KEYBOARD, KeyboardHookProc, nullptr, GetCurrentThreadId());
    if (g_keyboardHook == nullptr)
        ::MessageBox(nullptr, "Keyboard hook failed.", "zelto Initialization", MB_OK);
}

void CChatDlg::SubclassPictureButtons() {
    m_nameListBox.SubclassDlgItem(IDC_NAMELIST, this);
    for (const ButtonPlace& place : kButtonPlaces) {
        CStripButton& button = this->*place.button;
        button.SubclassDlgItem(place.id, this);
        button.m_stripX = place.x;
        button.m_width = place.width;
        button.m_height = kButtonHeight;
        // The last argument is MoveWindow's repaint flag: a startsHidden row is moved without a
        // repaint. It does not change whether the button is visible.
        button.MoveWindow(place.x, 0, place.width, kButtonHeight, place.startsHidden ? FALSE : TRUE);
    }
}

// Gives the child's rectangle in this window's client coordinates, the ones MoveWindow expects for
// a child. GetWindowRect alone answers in screen coordinates.
CRect CChatDlg::ChildRect(const CWnd& child) const {
    CRect rect;
    child.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

// Records where the template put things. Relayout works from these rectangles plus the growth of
// the window, so they must be taken before the first layout; taken later, the growth would be
// counted twice.
void CChatDlg::TakeTemplateRects() {
    CRect window;
    GetWindowRect(&window);
    m_dialogRect = CRect(0, 0, window.Width(), window.Height());
    m_versionLabelRect = ChildRect(m_versionLabel);
    // The menu button has already been moved to the corner and sized 24 by 24, so this is 0, 0,
    // 24, 24. Its bottom gives Relayout the lower edge of the band.
    m_stripOrigin = ChildRect(m_menuButton);
    m_frameRect = ChildRect(m_displayFrame);
    m_inputRect = ChildRect(m_inputPlaceholder);
    m_nameListRect = ChildRect(m_nameListBox);
    m_emotionListRect = ChildRect(m_emotionListBox);
}

// The display lies 2 pixels inside the frame so that the lines PaintSunkenFrame draws stay
// uncovered: a frame of 10, 28, 310, 228 gives a display of 12, 30, 308, 226.
void CChatDlg::CreateDisplay() {
    CRect rect = m_frameRect;
    rect.DeflateRect(kDisplayInset, kDisplayInset);
    m_chatDisplay.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, rect, this,
                         IDC_DISPLAY);
    // Makes the display report events on its items; they come back as STCN_ITEM_EVENT and end in
    // OnDisplayNotify.
    m_chatDisplay.SetNotifyFlags(STC_NOTIFY_ITEM_EVENTS);
    m_chatDisplay.SetControlFlags(kDisplayControlFlags, TRUE);
    m_chatDisplay.CacheDocument();
    m_chatDisplay.SetTextInsets(kDisplayInsets);
}

void CChatDlg::CreateInputLine() {
    m_inputLine.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, m_inputRect, this, IDC_INPUT);
    m_inputLine.LimitText(kInputTextLimit);
}

// The record borrows these pointers: they lead to members of this window. ForgetChatState takes
// them back in the destructor, and a member published here has to be withdrawn there too.
void CChatDlg::FillChatState() {
    m_state->m_socket = &m_chatSocket;
    m_state->m_protocol = m_currentProtocol;
    m_state->m_ircProtocol = &m_ircClient;
    m_state->m_roomProtocol = &m_roomEngine;
    m_state->m_display = &m_chatDisplay;
    m_state->m_input = &m_inputLine;
    m_state->m_userList = &m_nameListBox;
    m_state->m_emotionList = &m_emotionListBox;
}

void CChatDlg::CreateToolTips() {
    m_toolTips.Create(this);
    m_toolTips.Activate(TRUE);
    m_toolTips.SetDelayTime(TTDT_RESHOW, kTipReshowMs);
    m_toolTips.SetDelayTime(TTDT_INITIAL, kTipInitialMs);
    m_toolTips.SetDelayTime(TTDT_AUTOPOP, kTipAutoPopMs);
    // The callback text makes the control ask each time a tip is shown. OnToolTipNeedText can then
    // answer with the current state, such as the bytes moved so far.
    for (int id : kToolIds) m_toolTips.AddTool(GetDlgItem(id), LPSTR_TEXTCALLBACK);
    m_state->m_toolTip = &m_toolTips;
}

// ---- destruction ----

CChatDlg::~CChatDlg() {
    // The hook goes first, so that no key reaches its procedure while the window is being taken
    // apart.
    if (g_keyboardHook != nullptr) UnhookWindowsHookEx(g_keyboardHook);
    g_keyboardHook = nullptr;

    delete CStripButton::s_normalStrip;
    delete CStripButton::s_pressedStrip;
    delete CStripButton::s_hotStrip;
    delete g_bandStrip;
    CStripButton::s_normalStrip = nullptr;
    CStripButton::s_pressedStrip = nullptr;
    CStripButton::s_hotStrip = nullptr;
    g_bandStrip = nullptr;

    // The private message dialog is a member, but its window lives on its own, so it has to be
    // destroyed while the object still exists.
    if (m_state->m_privMsgDlgOpen) {
        m_privMsgDlg.DestroyWindow();
        m_state->m_privMsgDlgOpen = 0;
    }
    m_avatarCache->ReleaseAll();
    delete m_avatarCache;
    m_avatarCache = nullptr;
    delete m_ticker;
    m_ticker = nullptr;
    m_chatSocket.CloseConnection();
    DropKeptTail();
    // Inside a destructor this calls the version of this class, which stops the transfer engine
    // and its timer. Left to the base class destructor, that part would not run.
    DestroyWindow();
    ForgetChatState();
    // A newer window may have put itself here already; then its pointer stays.
    if (g_chatWindow == this) g_chatWindow = nullptr;
    // a hot button is one of ours
    CStripButton::s_pHotButton = nullptr;
}

void CChatDlg::ForgetChatState() {
    // A dialog that is showing belongs to the handler that runs it, which deletes it when it ends.
    if (m_state->m_emotionsDlg != nullptr && m_state->m_emotionsDlg->GetSafeHwnd() == nullptr) {
        delete m_state->m_emotionsDlg;
        m_state->m_emotionsDlg = nullptr;
    }
    if (m_state->m_buddyDlg != nullptr && m_state->m_buddyDlg->GetSafeHwnd() == nullptr) {
        delete m_state->m_buddyDlg;
        m_state->m_buddyDlg = nullptr;
    }
    // Clears a field only while it still points at this window's part. If another chat window has
    // filled the record since, its pointers survive the end of this one.
    auto forget = [](auto*& field, const void* member) {
        if (field == member) field = nullptr;
    };
    forget(m_state->m_chatDlg, this);
    forget(m_state->m_socket, &m_chatSocket);
    forget(m_state->m_protocol, m_currentProtocol);
    forget(m_state->m_ircProtocol, &m_ircClient);
    forget(m_state->m_roomProtocol, &m_roomEngine);
    forget(m_state->m_display, &m_chatDisplay);
    forget(m_state->m_input, &m_inputLine);
    forget(m_state->m_userList, &m_nameListBox);
    forget(m_state->m_emotionList, &m_emotionListBox);
    forget(m_state->m_toolTip, &m_toolTips);
}

// Stops the transfer engine and the timer before the window goes. A second call finds the engine
// no longer ready and goes straight to the base class.
BOOL CChatDlg::DestroyWindow() {
    if (IsFileTransferReady()) {
        StopFileTransfer();
        KillTimer(CHAT_TIMER_ID);
    }
    return CDialog::DestroyWindow();
}

// ---- layout ----

void CChatDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    Relayout();
}

// Gives the frame's right edge in template coordinates. A hidden list leaves its column to the
// display: with both lists shown the template's edge holds, with one the frame reaches to the
// emotion list's right edge, and with none to that of the name list. A single remaining list takes
// the right-hand column.
int CChatDlg::FrameRightEdge() const {
    const int shownLists = (m_state->m_showNameList ? 1 : 0) + (m_state->m_showEmotionList ? 1 : 0);
    if (shownLists == 2) return m_frameRect.right;
    if (shownLists == 1) return m_emotionListRect.right;
    return m_nameListRect.right;
}

// Places the children for the size in m_clientRect, not for the size a WM_SIZE message carries, so
// whoever resizes the window has to update that record first.
void CChatDlg::Relayout() {
    if (!m_initialised) return;
    const CRect client(m_state->m_clientRect);
    // The growth against the template. If the template is 600 wide and the client 800, dx is 200,
    // and a list whose template left is 480 lands at 680. Negative values shrink the layout in the
    // same way.
    const int dx = client.right - m_dialogRect.right;
    const int dy = client.bottom - m_dialogRect.bottom;
    // May bring a size message and with it a nested Relayout. That one moves the window to the
    // same rectangle, so it ends there.
    MoveWindow(client, TRUE);

    // The band's bottom is 24, so the frame starts at 28. Its left edge ignores dx because the
    // display grows to the right.
    const CRect frame(m_frameRect.left + kFrameMargin, m_stripOrigin.bottom + kFrameMargin,
                      FrameRightEdge() + dx - kFrameMargin, m_frameRect.bottom + dy - kFrameMargin);

    // The progress bar and the version label get the same place at the right end of the band. With
    // a label top of 5 in the template, the bottom is 2 + 5 + 18 = 25.
    const CRect progress(m_versionLabelRect.left + dx, kProgressTop,
                         m_versionLabelRect.left + dx + m_versionLabelRect.Width(),
                         kProgressTop + m_versionLabelRect.top + kProgressExtraHeight);
    m_progress.MoveWindow(progress, FALSE);
    m_versionLabel.MoveWindow(progress, FALSE);

    // Takes the room between the strip and the right margin: a client 800 wide leaves 800 - 350 -
    // 10 = 440.
    m_ticker->MoveWindow(kTickerLeft, 0, client.right - kTickerLeft - kTickerRightMargin,
                         m_versionLabelRect.top + kTickerExtraHeight);
    m_ticker->ShowWindow(SW_SHOW);

    m_displayFrame.MoveWindow(frame);
    CRect display = frame;
    display.DeflateRect(kDisplayInset, kDisplayInset);
    m_chatDisplay.MoveWindow(display);

    const int inputTop = m_inputRect.top + dy;
    const CRect input(frame.left - 1, inputTop, frame.right, inputTop + m_inputRect.Height());
    m_inputLine.MoveWindow(input);

    // The splitter is no window but this strip of 6 pixels above the input line: with an input top
    // of 400 it covers 394 to 399. The mouse handlers test against it.
    m_hitRect = CRect(input.left, input.top - kSplitterHeight, frame.right, input.top);
    m_dragBarRect = m_hitRect;

    const CRect names(m_nameListRect.left + dx, frame.top, m_nameListRect.left + dx + m_nameListRect.Width(),
                      input.bottom);
    m_nameListBox.MoveWindow(names);
    m_nameListBox.ShowWindow(m_state->m_showNameList ? SW_SHOW : SW_HIDE);

    // The label stays hidden; its rectangle serves to place the progress bar, which shows only
    // while a file is moving.
    m_versionLabel.ShowWindow(SW_HIDE);
    m_progress.ShowWindow(IsTransferRunning() ? SW_SHOW : SW_HIDE);
    PlaceEmotionList(names);
}

// The list appears for the room protocol only. With the name list hidden it takes over that list's
// rectangle; otherwise it keeps its own column and borrows just the top and bottom.
void CChatDlg::PlaceEmotionList(const CRect& nameList) {
    if (m_state->m_protocolType != PROTOCOL_ROOM || !m_state->m_showEmotionList) {
        m_emotionListBox.ShowWindow(SW_HIDE);
        return;
    }
    const int dx = m_state->m_clientRect.right - m_dialogRect.right;
    CRect rect = nameList;
    if (m_state->m_showNameList) {
        rect.left = m_emotionListRect.left + dx;
        rect.right = rect.left + m_emotionListRect.Width();
    }
    m_emotionListBox.MoveWindow(rect);
    m_emotionListBox.ShowWindow(SW_SHOW);
}

// ---- status text and tooltips ----

void CChatDlg::ShowStatusText(const char* text, int force) {
    // The status text is not to cover a running transfer's progress bar, so it is dropped then
    // unless force is set.
    if (!force && IsTransferRunning()) return;
    CDC* dc = GetDC();
    if (dc == nullptr) return;
    const CSize extent = dc->GetTextExtent(text);
    CRect window;
    GetWindowRect(&window);
    const int width = window.Width();
    // Wipes the previous text by its own extent, since a shorter new text would leave its start
    // standing. With a window 800 wide and an old text of 120 the white begins at 800 - 120 - 4 =
    // 676.
    if (g_statusExtent.cx != 0 || g_statusExtent.cy != 0)
        dc->FillSolidRect(width - g_statusExtent.cx - kStatusMargin, 0, g_statusExtent.cx, kBandHeight,
                          kWhite);
    // Recorded only after the wipe, which needs the old extent. The copy of the text lets
    // PaintBand draw it again.
    g_statusExtent = extent;
    g_statusText = text;
    DrawStatusText(dc, width);
    ReleaseDC(dc);
}

void CChatDlg::DrawStatusText(CDC* dc, int windowWidth) {
    const CSize extent = dc->GetTextExtent(g_statusText.c_str());
    dc->SetTextColor(kBlack);
    dc->SetBkColor(kWhite);
    dc->TextOut(windowWidth - extent.cx - kStatusMargin, kStatusCentre - extent.cy / 2, g_statusText.c_str());
}

BOOL CChatDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header != nullptr && header->code == TTN_NEEDTEXT &&
        OnToolTipNeedText(static_cast<UINT>(wParam), header, result))
        return TRUE;
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CChatDlg::OnToolTipNeedText(UINT, NMHDR* header, LRESULT* result) {
    // TOOLTIPTEXT begins with the NMHDR, so the pointer to the header is also one to the whole
    // record.
    auto* info = reinterpret_cast<TOOLTIPTEXT*>(header);
    // Only with this flag does idFrom hold a window handle; otherwise it is a plain number and
    // must not be turned into a window.
    if (!(info->uFlags & TTF_IDISHWND)) return FALSE;
    CWnd* tool = CWnd::FromHandle(reinterpret_cast<HWND>(header->idFrom));
    if (tool == nullptr) return FALSE;
    // Static because the tooltip control reads the text after this method has returned. The one
    // buffer serves all tools, and each request overwrites the last answer.
    static char s_tipText[kTipBufferSize];
    switch (tool->GetDlgCtrlID()) {
        case IDC_LOGOBTN:
            FormatBounded(s_tipText, sizeof s_tipText, "Goto %s", LoadStringText(IDS_HOME_HOST).c_str());
            break;
        case IDC_MSGBTN:
            CopyBounded(s_tipText, sizeof s_tipText, "Send Private Message");
            break;
        case IDC_HLPBTN:
            CopyBounded(s_tipText, sizeof s_tipText, "Help");
            break;
        case IDC_URLBTN:
            CopyBounded(s_tipText, sizeof s_tipText, "Open URL");
            break;
        case IDC_ASKBTN:
            CopyBounded(s_tipText, sizeof s_tipText, "Submit a question");
            break;
        case IDC_EVENTMAPBTN:
            FormatBounded(s_tipText, sizeof s_tipText, "View a map of %s", m_state->m_title);
            break;
        case IDC_MENUBTN:
            CopyBounded(s_tipText, sizeof s_tipText, "Open Menu");
            break;
        case IDC_PROGRESS:
            if (IsFileTransferSending())
                FormatBounded(s_tipText, sizeof s_tipText, "Sending %s. (%d of %d bytes sent)",
                              GetFileTransferPath(), static_cast<int>(GetFileTransferBytesMoved()),
                              static_cast<int>(GetFileTransferSize()));
            else if (IsFileTransferReceiving())
                FormatBounded(s_tipText, sizeof s_tipText, "Receiving %s. (%d of %d bytes received)",
                              GetFileTransferPath(), static_cast<int>(GetFileTransferBytesMoved()),
                              static_cast<int>(GetFileTransferSize()));
            else
                CopyBounded(s_tipText, sizeof s_tipText, "Idle transfer.");
            break;
        default:
            return FALSE;
    }
    info->lpszText = s_tipText;
    info->hinst = AfxGetResourceHandle();
    if (result != nullptr) *result = 0;
    return TRUE;
}

// ---- keyboard ----

int CChatDlg::IsInputFocused() const {
    // The test for null is needed: before the input line exists its handle is null as well, and
    // with no focus anywhere the two would compare equal.
    const HWND focus = ::GetFocus();
    return focus != nullptr && focus == m_inputLine.GetSafeHwnd() ? 1 : 0;
}

// ---- band ----

void CChatDlg::OnPaint() {
    // Constructing this marks the window as painted, even though PaintBand draws through a device
    // context of its own. Without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    PaintBand();
    // The map button appears with the first paint after the server's version has become known.
    if (m_state->m_serverVersion[0] != '\0') m_mapButton.ShowWindow(SW_SHOW);
    PaintEtchedLine(&dc);
    PaintSunkenFrame(&dc);
}

// Draws with GetDC, so the whole band is renewed and not just the invalid part. White goes first,
// the strip of 336 pixels next and the status text last, because the white fill wipes the text
// out.
void CChatDlg::PaintBand() {
    CDC* dc = GetDC();
    if (dc == nullptr) return;
    CRect window;
    GetWindowRect(&window);
    dc->FillSolidRect(m_stripOrigin.left, m_stripOrigin.top, window.Width(), kBandHeight, kWhite);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* previous = memory.SelectObject(g_bandStrip);
    dc->BitBlt(m_stripOrigin.left, m_stripOrigin.top, kStripWidth, kBandHeight, &memory, 0, 0, SRCCOPY);
    // The strip must be taken out again before the memory context is deleted, since a bitmap can
    // be selected into just one context at a time.
    memory.SelectObject(previous);
    memory.DeleteDC();
    if (!g_statusText.empty()) DrawStatusText(dc, window.Width());
    ReleaseDC(dc);
}

void CChatDlg::PaintEtchedLine(CDC* dc) {
    CPen grey(PS_SOLID, 1, kGrey);
    CPen white(PS_SOLID, 1, kWhite);
    CRect window;
    GetWindowRect(&window);
    CRect urlButton;
    m_urlButton.GetWindowRect(&urlButton);
    // Both values are screen coordinates, so the difference counts from the window's top. A
    // rectangle's bottom is exclusive, so the grey line lies directly below the buttons, with the
    // white one under it.
    const int y = urlButton.bottom - window.top;
    CPen* previous = dc->SelectObject(&grey);
    dc->MoveTo(0, y);
    dc->LineTo(window.Width(), y);
    dc->SelectObject(&white);
    dc->MoveTo(0, y + 1);
    dc->LineTo(window.Width(), y + 1);
    // The pens are destroyed at the end of this method, and a pen that is still selected cannot be
    // deleted, so the old one goes back first.
    dc->SelectObject(previous);
}

void CChatDlg::PaintSunkenFrame(CDC* dc) {
    CPen white(PS_SOLID, 1, kWhite);
    CPen grey(PS_SOLID, 1, kGrey);
    CPen black(PS_SOLID, 1, kBlack);
    CRect frame = ChildRect(m_displayFrame);
    const int l = frame.left;
    const int t = frame.top;
    // The right and bottom of a rectangle lie one past its last pixel: a frame of 10, 28, 310, 228
    // is drawn along 309 and 227.
    const int r = frame.right - 1;
    const int b = frame.bottom - 1;
    CPen* previous = dc->SelectObject(&white);
    dc->MoveTo(l, b);
    // LineTo leaves out its end point, hence the + 1 that covers the corner.
    dc->LineTo(r + 1, b);
    dc->MoveTo(r, t);
    dc->LineTo(r, b);
    dc->SelectObject(&grey);
    dc->MoveTo(l, t);
    dc->LineTo(r, t);
    dc->MoveTo(l, t);
    dc->LineTo(l, b);
    dc->SelectObject(&black);
    dc->MoveTo(l + 1, t + 1);
    dc->LineTo(r - 1, t + 1);
    dc->MoveTo(l + 1, t + 1);
    dc->LineTo(l + 1, b - 1);
    dc->SelectObject(previous);
}

// ---- commands ----

BOOL CChatDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    // Exit commands have the ids from base + 1 to base + count, so the base itself is not one of
    // them.
    if (command > EXIT_COMMAND_BASE && command <= EXIT_COMMAND_BASE + EXIT_COMMAND_COUNT) {
        OnExitCommand(command);
        return TRUE;
    }
    // a click, or the same id from the menu or the keyboard hook (no control window)
    if (lParam == 0 || HIWORD(wParam) == BN_CLICKED) {
        const UINT id = LOWORD(wParam);
        const ButtonCommand* row = std::find_if(std::begin(kButtonCommands), std::end(kButtonCommands),
                                                [id](const ButtonCommand& entry) { return entry.id == id; });
        if (row != std::end(kButtonCommands)) {
            (this->*row->handler)();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CChatDlg::OnMenuButton() {
    CMenu menu;
    menu.CreatePopupMenu();
    BuildMainMenu(menu);
    CRect button;
    m_menuButton.GetWindowRect(&button);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, button.right, button.bottom, this);
    // This menu belongs to no window, so nothing else would free it.
    menu.DestroyMenu();
    // the click gave the button the focus; typing goes on in the input line (the chosen item is
    // posted, so a dialog it opens still takes the focus after this)
    m_inputLine.SetFocus();
}

void CChatDlg::OnUrlButton() {
    COpenUrlDlg dialog;
    if (dialog.DoModal() != IDOK) m_inputLine.SetFocus();
}

void CChatDlg::OpenPage(UINT addressId, const char* target) {
    m_inputLine.SetFocus();
    const std::string address = LoadStringText(addressId);
    NPN_GetURL(address.c_str(), target);
}

void CChatDlg::OnLogoButton() {
    OpenPage(IDS_HOME_PAGE, kDisplayWindow);
}

void CChatDlg::OnHelpButton() {
    OpenPage(IDS_HELP_PAGE, kHelpWindow);
}

void CChatDlg::OnMessageButton() {
    // The dialog is for sending, so without a connection the user gets a message instead.
    if (m_state->m_socket == nullptr || !m_state->m_socket->m_connected) {
        ::MessageBox(m_hWnd, kNotConnectedText, kNotConnectedTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    // The dialog is modeless and there is one of it. While it is open a further click hands it the
    // focus, because its window cannot be created a second time.
    if (m_state->m_privMsgDlgOpen) {
        ::PostMessage(m_privMsgDlg.GetSafeHwnd(), WM_SETFOCUS,
                      reinterpret_cast<WPARAM>(m_messageButton.GetSafeHwnd()), 0);
        return;
    }
    m_privMsgDlg.Create(IDD_PRIV_MSG, this);
    // The destructor relies on this flag to know whether there is a window to destroy.
    m_state->m_privMsgDlgOpen = 1;
}

void CChatDlg::OnAskButton() {
    CAskDlg dialog;
    if (m_state->m_socket != nullptr && m_state->m_socket->m_connected)
        dialog.DoModal();
    else
        ::MessageBox(m_hWnd, kNotConnectedText, kNotConnectedTitle, MB_OK | MB_ICONWARNING);
    m_inputLine.SetFocus();
}

void CChatDlg::OnMapButton() {
    m_state->m_protocol->SendRaw(kWorldMapRequest);
    m_inputLine.SetFocus();
}

// Flips the switch, stores it at once and lays the window out again. The full repaint is needed
// because the frame and the band are drawn on this window itself and not by a child.
void CChatDlg::ToggleList(int* shown, const char* entry) {
    *shown = *shown == 0 ? 1 : 0;
    WriteMainString(entry, *shown ? kYes : kNo);
    Relayout();
    m_inputLine.SetFocus();
    Invalidate(TRUE);
}

void CChatDlg::OnToggleEmotionList() {
    ToggleList(&m_state->m_showEmotionList, kShowEmotionListEntry);
}

void CChatDlg::OnToggleNameList() {
    ToggleList(&m_state->m_showNameList, kShowNameListEntry);
}

// ---- menu commands ----

void CChatDlg::OnWhosOnline() {
    m_state->m_protocol->SendRaw(kUsersRequest);
}

void CChatDlg::OnEmotions() {
    m_state->m_protocol->RequestEmotions();
}

void CChatDlg::OnPlaySounds() {
    m_state->m_playSounds = m_state->m_playSounds ? 0 : 1;
    WriteMainString(kPlaySoundsEntry, m_state->m_playSounds ? kYes : kNo);
}

void CChatDlg::OnChatMonitor() {
    m_chatDisplay.OnMonitor();
}

void CChatDlg::OnSmartScroll() {
    // Changes the record only. Unlike the sounds switch above, nothing is written to the settings
    // here.
    m_state->m_smartScroll = m_state->m_smartScroll ? 0 : 1;
}

void CChatDlg::OnWhoIsUser() {
    m_nameListBox.OnWhoIs();
}

void CChatDlg::OnSendFileToUser() {
    m_nameListBox.OnSendFile();
}

void CChatDlg::OnFollowUser() {
    m_nameListBox.OnFollow();
}

void CChatDlg::OnStopFollowing() {
    m_nameListBox.OnStopFollowing();
}

void CChatDlg::OnEmotionAtUser() {
    m_nameListBox.OnEmotionAtUser();
}

void CChatDlg::OnIgnoreUser() {
    m_nameListBox.OnIgnoreMessages();
}

void CChatDlg::OnAllowUser() {
    m_nameListBox.OnAllowMessages();
}

void CChatDlg::OnCancelTransfer() {
    CancelFileTransfer();
}

void CChatDlg::OnExitCommand(UINT id) {
    // Turns the id back into a position counted from 1: the command base + 3 invokes item 3.
    m_state->m_protocol->InvokeMenuItem(EXIT_MENU_LIST, static_cast<int>(id - EXIT_COMMAND_BASE));
}

void CChatDlg::OnAbout() {
    CAboutDlg dialog;
    dialog.DoModal();
    m_inputLine.SetFocus();
}

void CChatDlg::OnHelpCommand() {
    OnHelpButton();
}

void CChatDlg::OnCreatePrivateRoom() {
    m_state->m_protocol->SendRaw(kPrivateRoomRequest);
}

void CChatDlg::OnGoToUser() {
    CGoToUserDlg dialog;
    dialog.DoModal();
    m_inputLine.SetFocus();
}

void CChatDlg::OnPreferences() {
    m_state->m_protocol->RequestUserPrefs();
}

// The page's port follows from the chat port: "6667" gives 6667 + 70 = 6737. A port text without a
// leading number counts as 0 and gives 70.
void CChatDlg::OnAdministerServer() {
    const long port = std::strtol(m_state->m_serverPort, nullptr, 10) + kAdminPortOffset;
    char url[CHAT_FIELD_SIZE * 2];
    FormatBounded(url, sizeof url, "http://%s:%ld", m_state->m_serverHost, port);
    NPN_GetURL(url, "");
    m_inputLine.SetFocus();
}

void CChatDlg::OnBuddies() {
    m_state->m_protocol->SendRaw(kBuddyListRequest);
}

// The switch sends two requests in a row, one for the system messages and one for the ignore list,
// so that both follow the same new value.
void CChatDlg::OnShowMovement() {
    m_state->m_ignoreMovement = m_state->m_ignoreMovement ? 0 : 1;
    const bool ignoring = m_state->m_ignoreMovement != 0;
    m_state->m_protocol->SendRaw(ignoring ? kMovementOff : kMovementOn);
    m_state->m_protocol->SendRaw(ignoring ? kIgnoreMovement : kAllowMovement);
}

// ---- dialogs the room asks for ----

LRESULT CChatDlg::OnShowEmotions(WPARAM, LPARAM) {
    // The record holds a dialog that has been made but not shown. This handler shows it and then
    // deletes it, and keeps its own pointer because the record may change meanwhile.
    CEmotionsDlg* dialog = m_state->m_emotionsDlg;
    // A second request while that dialog is up: it is shown already, and the names of the second
    // block went into it.
    if (dialog == nullptr || dialog->GetSafeHwnd() != nullptr) return 0;
    dialog->DoModal();
    // This window may have gone meanwhile: only the global record is touched.
    ChatState* state = GetChatState();
    // Clears the field only if it still holds this dialog; a newer one put there in the meantime
    // stays.
    if (state->m_emotionsDlg == dialog) state->m_emotionsDlg = nullptr;
    delete dialog;
    return 0;
}

// Works like OnShowEmotions: a dialog with a window is showing already, and after the modal loop
// only the global record is touched.
LRESULT CChatDlg::OnShowBuddies(WPARAM, LPARAM) {
    CBuddyDlg* dialog = m_state->m_buddyDlg;
    if (dialog == nullptr || dialog->GetSafeHwnd() != nullptr) return 0;
    dialog->DoModal();
    ChatState* state = GetChatState();
    if (state->m_buddyDlg == dialog) state->m_buddyDlg = nullptr;
    delete dialog;
    return 0;
}

LRESULT CChatDlg::OnShowPreferences(WPARAM, LPARAM) {
    // A second preferences block while the sheet is up went into the record that sheet shows; the
    // sheet that is open frees it when it closes.
    if (m_state->m_userPrefs == nullptr || g_preferencesShowing) return 0;
    g_preferencesShowing = true;
    int result = IDCANCEL;
    {
        // The inner block ends the sheet before the record it shows is freed below.
        CConfigDlg sheet(m_state, kPreferencesCaption, this, 0);
        result = sheet.DoModal();
    }
    // This window may have gone meanwhile: only the global record is touched.
    ChatState* state = GetChatState();
    if (UserPrefs* prefs = state->m_userPrefs) {
        // Changes are sent only after OK, and before FreeLists, while the lists are still there.
        // The record is freed after Cancel as well.
        if (result == IDOK) prefs->SendChanges();
        prefs->FreeLists();
        delete prefs;
        state->m_userPrefs = nullptr;
    }
    // Reset only once the record is gone, so a request that arrives earlier does not open a second
    // sheet on it.
    g_preferencesShowing = false;
    return 0;
}

LRESULT CChatDlg::OnDisplayNotify(WPARAM wParam, LPARAM lParam) {
    if (wParam != static_cast<WPARAM>(IDC_DISPLAY)) return 0;
    return m_chatDisplay.OnItemEvent(static_cast<UINT>(wParam),
                                     reinterpret_cast<const StcItemEventRecord*>(lParam), TRUE);
}

namespace {

/// DragQueryFile's index that asks for the number of files.
constexpr UINT kDropFileCount = 0xFFFFFFFF;
constexpr char kTransferBusyText[] =
    "You are currently sending or receiving a file.  Wait until that operation is completed before trying to "
    "send another file.";
constexpr char kFileNameTooLongText[] = "Filename Too Long.";
constexpr char kSendCaption[] = "Send: %s to";
constexpr char kAddressRequestStart[] = "\x01<begin>\n<ipaddress> ";
constexpr char kAddressRequestEnd[] = "\n<end>\n";

}  // namespace

// Takes exactly one file, and only while no transfer runs. The chosen user's address is requested
// first; the path waits in the record until the answer comes. The paths through this method all
// end in DragFinish, which releases the drop.
void CChatDlg::OnDropFiles(HDROP drop) {
    if (DragQueryFile(drop, kDropFileCount, nullptr, 0) != 1) {
        DragFinish(drop);
        return;
    }
    if (IsTransferRunning()) {
        AfxMessageBox(kTransferBusyText);
    } else if (DragQueryFile(drop, 0, nullptr, 0) >= static_cast<UINT>(CHAT_PATH_SIZE)) {
        AfxMessageBox(kFileNameTooLongText);
    } else {
        // The length asked for above does not count the terminator, so a name as long as the
        // buffer has already been refused and this one fits whole.
        char path[CHAT_PATH_SIZE] = {};
        DragQueryFile(drop, 0, path, sizeof path);
        CSendFileDlg dialog;
        FormatBounded(dialog.m_caption, sizeof dialog.m_caption, kSendCaption, path);
        const std::weak_ptr<int> alive = m_lifetime;
        const int answer = dialog.DoModal();
        // Nothing of this window is touched when it went while the dialog was up; a choice of
        // nobody asks for no address.
        if (!alive.expired() && answer == IDOK && !dialog.m_selectedUser.empty()) {
            // The flag and the path are stored before the request goes out, so they are in place
            // when the answer arrives.
            m_state->m_sendFilePending = 1;
            CopyBounded(m_state->m_sendFilePath, sizeof m_state->m_sendFilePath, path);
            // For the user "bob" the text between the start and end lines is "<ipaddress> bob".
            const std::string request = kAddressRequestStart + dialog.m_selectedUser + kAddressRequestEnd;
            if (m_state->m_protocol != nullptr) m_state->m_protocol->SendRaw(request.c_str());
        }
    }
    DragFinish(drop);
}

// ---- splitter ----

BOOL CChatDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // Over a child window or the border the usual handling applies; the splitter lies on this
    // window's own surface.
    if (hitTest != HTCLIENT || wnd != this) return CDialog::OnSetCursor(wnd, hitTest, message);
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    if (m_hitRect.PtInRect(point)) {
        if (m_sizeCursor == nullptr) m_sizeCursor = LoadCursor(nullptr, IDC_SIZENS);
        ::SetCursor(m_sizeCursor);
    } else {
        // the resize shape must not stay once the pointer has left the bar
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    return TRUE;
}

void CChatDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_hitRect.PtInRect(point)) {
        CDialog::OnLButtonDown(flags, point);
        return;
    }
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // ClipCursor wants screen coordinates. A client from 100 to 600 confines the pointer to 170
    // through 570, so neither the display nor the input line can be dragged away to nothing.
    const CRect confine(0, client.top + kConfineTop, kConfineRight, client.bottom - kConfineBottom);
    ClipCursor(&confine);
    m_dragging = 1;
    m_firstMove = 1;
    // With the capture the button's release arrives here even when the pointer has left the
    // window; without it the cursor would stay confined.
    SetCapture();
}

void CChatDlg::OnMouseMove(UINT flags, CPoint point) {
    if (!m_dragging) {
        CDialog::OnMouseMove(flags, point);
        return;
    }
    // The bar follows the pointer in height only and keeps the splitter's left and right edges.
    const CRect bar(m_dragBarRect.left, point.y, m_dragBarRect.right, point.y + kDragBarHeight);
    // The previous rectangle is passed so that it can be taken away as the new one is drawn. On
    // the first move there is none yet.
    DrawDragRectOver(this, &bar, kDragFrameSize, m_firstMove ? nullptr : &m_dragBarRect, kDragFrameSize);
    m_dragBarRect = bar;
    m_firstMove = 0;
}

void CChatDlg::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_dragging) {
        CDialog::OnLButtonUp(flags, point);
        return;
    }
    m_dragging = 0;
    ReleaseCapture();
    ClipCursor(nullptr);
    // the bar lies above the children: the repaint below would not take it away
    if (!m_firstMove) DrawDragRectOver(this, nullptr, kDragFrameSize, &m_dragBarRect, kDragFrameSize);

    // Both neighbours meet at the bar: with its top at 300 the frame ends at 300 and the input
    // line starts at 301, keeping its bottom. The split is not stored, so the next Relayout puts
    // it back to the template's proportions.
    CRect input = ChildRect(m_inputLine);
    input.top = m_dragBarRect.top + 1;
    m_inputLine.MoveWindow(input);
    CRect frame = ChildRect(m_displayFrame);
    frame.bottom = m_dragBarRect.top;
    m_displayFrame.MoveWindow(frame);
    frame.DeflateRect(kDisplayInset, kDisplayInset);
    m_chatDisplay.MoveWindow(frame);

    m_firstMove = 1;
    // The strip to grab moves along with the split; it is now as high as the dragged bar, 4 pixels
    // instead of 6.
    m_hitRect = m_dragBarRect;
    Invalidate(TRUE);
}

// ---- timer ----

void CChatDlg::OnTimer(UINT_PTR id) {
    // The timer stands still while its work runs. A transfer step may show a dialog, whose message
    // loop would otherwise deliver the next tick into the middle of this one.
    KillTimer(CHAT_TIMER_ID);
    // Checked by time because a pointer that leaves for another window sends no further move
    // message here, and the button would stay highlighted.
    if (CStripButton* hot = CStripButton::s_pHotButton) {
        CPoint cursor;
        GetCursorPos(&cursor);
        CRect rect;
        hot->GetWindowRect(&rect);
        if (!rect.PtInRect(cursor)) {
            hot->DrawNormal();
            CStripButton::s_pHotButton = nullptr;
        }
    }
    // an offer's question and save dialog run inside a step: the window may be gone after it
    const std::weak_ptr<int> alive = m_lifetime;
    if (IsFileTransferReady()) {
        RunFileTransferEvent();
        // Goes on only while at least two events are queued, so a backlog is worked off quickly
        // and a quiet transfer costs one step per tick.
        for (int more = 0; more < kMaxExtraTransferEvents && IsFileTransferReady() &&
                           GetFileTransferEventCount() >= kQueuedEventsToGoOn;
             ++more)
            RunFileTransferEvent();
    }
    if (alive.expired()) return;
    // Starts the timer again for the next tick, unless the window has gone, in which case the
    // return above skips it.
    SetTimer(CHAT_TIMER_ID, kTimerPeriodMs);
    CDialog::OnTimer(id);
}

// ---- the chat document ----

namespace {

constexpr char kDefaultDocumentPort[] = "6667";
/// The transfer listener's port lies this far above the chat server's first port.
constexpr int kTransferPortOffset = 30;
constexpr UINT kFirstTimerPeriodMs = 10;

/// The formatted lines of the connection are built in a buffer of this size.
constexpr int kLineBufferSize = 256;

constexpr char kTickerWelcomeStart[] =
    "<a > <effect pause=3> Welcome to the zelto Plugin version 2.2. You are logged on to: ";
constexpr char kTickerWelcomeEnd[] = " </a>";
constexpr int kTickerPeriodMs = 30;
constexpr int kTickerStep = 2;

constexpr char kReadErrorTitle[] = "Network Read Error";
constexpr char kNotConnectedStatus[] = "Not Connected";

/// The most the receive loop hands to the protocol before it lets the event loop turn.
constexpr int kReceiveSliceBytes = 64 << 10;

/// Received buffers carry a 0 byte and one spare byte after the data.
constexpr std::size_t kBufferSlack = 2;

/// A download wait is bounded to a day whatever the caller asks.
constexpr int kMaxWaitSeconds = 86400;
constexpr DWORD kMillisecondsPerSecond = 1000;
constexpr DWORD kWaitSliceMs = 50;

/// Set while the receive loop runs, so that nothing that waits inside it starts it again.
int g_receiveGuard = 0;

/// Copies a document value into a chat-state field when it is not empty.
void CopyIfGiven(char* field, const ChatDocument& document, ChatDocument::Keyword keyword) {
    // An absent keyword and an empty value are treated alike here: the field keeps what it had.
    const char* value = document.Value(keyword);
    if (value[0] != '\0') CopyBounded(field, CHAT_FIELD_SIZE, value);
}

}  // namespace

// Reads the document, then chooses the protocol, takes the values and connects. An unreadable
// document changes nothing. Before the window is initialised the values are only stored.
void CChatDlg::OpenChatFile(const char* path) {
    ChatDocument document;
    if (!document.Read(path)) return;
    // Remembered because a change of protocol shows or hides the emotion list, and only then is a
    // new layout needed.
    const int previousType = m_state->m_protocolType;
    SelectProtocol(document.ProtocolType());
    if (document.Value(ChatDocument::KEY_SERVER)[0] != '\0') {
        TakeServerValues(document);
        if (m_initialised) {
            AnnounceConnect();
            if (m_state->m_protocolType != previousType) Relayout();
            const std::weak_ptr<int> alive = m_lifetime;
            ToggleConnection();
            if (alive.expired()) return;  // destroyed during the connect
        }
    } else if (m_initialised && m_state->m_protocolType != previousType) {
        // the emotion list follows the protocol even when nothing connects
        Relayout();
    }
    // Comes after the server values, since the listener's port is derived from the chat port.
    StartTransferEngine();
}

// Whatever is not the room type counts as IRC. The emotion list is then switched off in the
// record, while the stored setting stays as it was.
void CChatDlg::SelectProtocol(int protocolType) {
    if (protocolType == PROTOCOL_ROOM) {
        m_currentProtocol = &m_roomEngine;
        m_state->m_protocolType = PROTOCOL_ROOM;
    } else {
        m_currentProtocol = &m_ircClient;
        m_state->m_protocolType = PROTOCOL_IRC;
        m_state->m_showEmotionList = 0;
    }
    m_state->m_protocol = m_currentProtocol;
}

void CChatDlg::TakeServerValues(const ChatDocument& document) {
    const char* port = document.Value(ChatDocument::KEY_PORT);
    CopyBounded(m_state->m_serverHost, CHAT_FIELD_SIZE, document.Value(ChatDocument::KEY_SERVER));
    // Host and port are replaced even when a former document had set them, so an old port cannot
    // stick to a new host.
    CopyBounded(m_state->m_serverPort, CHAT_FIELD_SIZE, port[0] != '\0' ? port : kDefaultDocumentPort);
    CopyIfGiven(m_state->m_room, document, ChatDocument::KEY_ROOM);
    CopyIfGiven(m_state->m_channel, document, ChatDocument::KEY_CHANNEL);
    CopyIfGiven(m_state->m_userName, document, ChatDocument::KEY_USERNAME);
    CopyIfGiven(m_state->m_password, document, ChatDocument::KEY_PASSWORD);
    CopyIfGiven(m_state->m_title, document, ChatDocument::KEY_TITLE);
    // A password line without a value differs from no line at all: it sets the flag that asks for
    // one.
    if (document.Has(ChatDocument::KEY_PASSWORD) && document.Value(ChatDocument::KEY_PASSWORD)[0] == '\0')
        m_state->m_askPassword = 1;
    // Only a document that names a cookie changes it: the room protocol takes the value even if it
    // is empty, and IRC clears the field.
    if (document.Has(ChatDocument::KEY_COOKIE)) {
        if (m_state->m_protocolType == PROTOCOL_ROOM)
            CopyBounded(m_state->m_cookie, CHAT_FIELD_SIZE, document.Value(ChatDocument::KEY_COOKIE));
        else
            m_state->m_cookie[0] = '\0';
    }
}

void CChatDlg::AnnounceConnect() {
    m_chatDisplay.AppendText("Attempting to connect to ", TEXT_NORMAL);
    m_chatDisplay.AppendText(m_state->m_title[0] != '\0' ? m_state->m_title : m_state->m_serverHost,
                             TEXT_BOLD);
    m_chatDisplay.AppendText("...\r\n", TEXT_NORMAL);
    m_chatDisplay.ScrollToEnd();
}

// Starts the engine once; later documents find it ready and leave it alone. With the chat port
// 6667 its port is 6667 + 30 = 6697.
void CChatDlg::StartTransferEngine() {
    if (IsFileTransferReady()) return;
    FileTransferFlags() |= TRANSFER_FLAG_NOTIFY;
    StartFileTransfer(std::atoi(m_state->m_serverPort) + kTransferPortOffset, TransferNotify);
    SetTimer(CHAT_TIMER_ID, kFirstTimerPeriodMs);
}

// ---- the connection ----

void CChatDlg::ToggleConnection() {
    // The middle state can be met because opening a connection dispatches messages while it waits:
    // a further toggle in that time arrives here, nested inside Connect, and cancels.
    if (m_chatSocket.m_connected)
        Disconnect();
    else if (m_connectPending)
        CancelPendingConnect();
    else
        Connect();
}

void CChatDlg::Disconnect() {
    m_chatDisplay.AppendRule();
    m_chatDisplay.AppendText("\r\n...disconnecting\r\n", TEXT_PERSONAL);
    // The engine logs out while the socket is still open, since a farewell could not be sent after
    // the close.
    m_currentProtocol->Logout();
    m_chatSocket.CloseConnection();
    m_missedClose = 0;  // closed now: a close noticed during a download wait is done with
    m_emotionListBox.ResetContent();
    ShowStatusText(kNotConnectedStatus, 0);
}

void CChatDlg::CancelPendingConnect() {
    m_chatSocket.CancelConnect();
    // Connect is still on the stack at this point and deals with the result itself once its wait
    // returns.
    m_connectPending = 0;
    m_chatDisplay.AppendText("Cancelled\r\n", TEXT_NORMAL);
}

void CChatDlg::Connect() {
    // A 0 from the engine gives up before anything has been printed or changed here.
    if (m_currentProtocol->PrepareConnect() == 0) return;
    char line[kLineBufferSize];
    FormatBounded(line, sizeof line, "\r\nConnecting to host %s ...\r\n", m_state->m_serverHost);
    m_chatDisplay.AppendText(line, TEXT_NORMAL);
    m_chatDisplay.ScrollToEnd();
    // what an earlier connection left unfinished does not belong in front of the new one's data,
    // nor does a close of it noticed during a download wait
    DropKeptTail();
    m_missedClose = 0;
    // Set for just the time of the wait below, so that ToggleConnection can tell a pending attempt
    // from a closed connection.
    m_connectPending = 1;
    const std::weak_ptr<int> alive = m_lifetime;
    const int result = m_chatSocket.OpenConnection(m_state->m_serverHost, m_state->m_serverPort);
    if (alive.expired()) return;  // destroyed by something the connect's wait dispatched
    m_connectPending = 0;
    if (result != CHATSOCK_OK) {
        FormatBounded(line, sizeof line, "Could not connect: %s\r\n", m_chatSocket.GetErrorText(result));
        m_chatDisplay.AppendText(line, TEXT_NORMAL);
        return;
    }
    m_chatDisplay.AppendText("Connected\r\n\r\n", TEXT_NORMAL);
    m_chatDisplay.ScrollToEnd();
    m_currentProtocol->Login();
    m_emotionListBox.Load();
    m_inputLine.SetFocus();
    ShowConnectionStatus();
}

// The pointer leads into the stored text and holds only until the next status text replaces it.
const char* CurrentStatusText() {
    return g_statusText.c_str();
}

// A free function, so that callers need no window. Without a chat window it does nothing.
void ShowConnectionStatus() {
    CChatDlg* chatDlg = g_chatWindow;
    if (chatDlg == nullptr) return;
    const ChatState* state = GetChatState();
    char text[kLineBufferSize];
    if (chatDlg->m_chatSocket.m_connected)
        FormatBounded(text, sizeof text, "Connected: %s:%s", state->m_serverHost, state->m_serverPort);
    else
        CopyBounded(text, sizeof text, kNotConnectedStatus);
    chatDlg->ShowStatusText(text, 0);
}

// ---- the receive loop ----

LRESULT CChatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The private messages go to their handlers here; the rest takes the normal way through the
    // base class.
    switch (message) {
        case WM_CHAT_SOCKET_EVENT:
            return OnSocketEvent(wParam, lParam);
        case WM_SHOW_EMOTIONS:
            return OnShowEmotions(wParam, lParam);
        case WM_SHOW_BUDDIES:
            return OnShowBuddies(wParam, lParam);
        case WM_SHOW_PREFERENCES:
            return OnShowPreferences(wParam, lParam);
        case STCN_ITEM_EVENT:
            return OnDisplayNotify(wParam, lParam);
        default:
            return CDialog::WindowProc(message, wParam, lParam);
    }
}

LRESULT CChatDlg::OnSocketEvent(WPARAM, LPARAM lParam) {
    // The event is in the low word of lParam. The messages this file posts to itself carry it in
    // the same place.
    const int event = LOWORD(lParam);
    if (event == SOCKEVT_CONNECTED) WelcomeOnTicker();
    // While a download is awaited, data is not processed, because the waiter may itself be in the
    // middle of handling earlier data. CatchUpMissedEvents makes up for what is noted here.
    if (m_waitingForUrl) {
        // the socket does not repeat an event: the end of the wait catches up on it
        if (event == SOCKEVT_DATA) m_missedData = 1;
        if (event == SOCKEVT_CLOSED) m_missedClose = 1;
        return 0;
    }
    if (event == SOCKEVT_CLOSED) {
        m_chatDisplay.AppendText("\r\n...disconnecting", TEXT_NORMAL);
        m_chatSocket.CloseConnection();
        // nothing more of an unfinished item can come
        DropKeptTail();
        // the band would go on saying "Connected" to a closed connection
        ShowConnectionStatus();
        return 0;
    }
    // A dialog opened from inside the receive loop keeps dispatching events. Handling data there
    // would put later bytes before earlier ones; the outer loop reads them on its next turn.
    if (g_receiveGuard) return 0;
    g_receiveGuard = 1;
    ReceiveAll();
    // The guard is a global and not a member, so clearing it is valid even if the window has gone
    // during the loop.
    g_receiveGuard = 0;
    return 0;
}

void CChatDlg::WelcomeOnTicker() {
    const std::string welcome = std::string(kTickerWelcomeStart) + m_state->m_serverHost + kTickerWelcomeEnd;
    m_ticker->AddMessage(welcome.c_str());
    m_ticker->Start(kTickerPeriodMs, kTickerStep);
}

void CChatDlg::ReceiveAll() {
    // a handler inside the loop may have closed the connection: nothing more to read then
    while (m_chatSocket.m_connected) {
        char* data = nullptr;
        int length = 0;
        // one slice of what is pending at a time
        const int code = m_chatSocket.ReadPending(&data, &length, kReceiveSliceBytes);
        if (code != CHATSOCK_OK) {
            ::MessageBox(m_hWnd, m_chatSocket.GetErrorText(code), kReadErrorTitle,
                         MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // No buffer and no error means that nothing is pending any more.
        if (data == nullptr) return;
        const std::weak_ptr<int> alive = m_lifetime;
        HandOver(data, static_cast<std::size_t>(length));
        if (alive.expired()) return;  // a box shown from inside the data outlived the window
        // During a flood the event loop turns between slices, so that typing, timers, painting and
        // the ticker go on; the rest is read, in order, when the posted event comes.
        if (m_chatSocket.m_connected && m_chatSocket.HasPendingData()) {
            PostMessage(WM_CHAT_SOCKET_EVENT, 0, SOCKEVT_DATA);
            return;
        }
    }
}

// Gives the engine one continuous piece: the kept start of an unfinished item, then the new bytes.
// With 10 kept and 20 new bytes it sees 30 in one buffer. What it reports as unfinished becomes
// the next kept tail. The caller's buffer is not freed here.
void CChatDlg::HandOver(char* data, std::size_t length) {
    char* combined = nullptr;
    char* buffer = data;
    std::size_t total = length;
    if (m_keptTail != nullptr) {
        total = m_keptLength + length;
        combined = new char[total + kBufferSlack];
        std::memcpy(combined, m_keptTail, m_keptLength);
        std::memcpy(combined + m_keptLength, data, length);
        combined[total] = '\0';
        combined[total + 1] = '\0';
        // Dropped after the copy and before the engine runs, because KeepTail overwrites the
        // pointer without freeing what it held.
        DropKeptTail();
        buffer = combined;
    } else {
        m_keptLength = 0;
    }
    const std::weak_ptr<int> alive = m_lifetime;
    char* from = buffer;
    std::size_t count = total;
    for (;;) {
        int incomplete = 0;
        const char* unfinished =
            m_currentProtocol->ProcessIncoming(from, static_cast<int>(count), &incomplete);
        if (alive.expired()) break;  // the window went while the data was shown
        // The pointer is used only if it lies within the bytes just handed over; at the end or
        // outside them there is no rest to keep.
        if (!incomplete || unfinished < from || unfinished >= from + count) break;
        // Counts from the unfinished item to the end: if it starts at byte 25 of 30, 5 bytes are
        // kept.
        const auto rest = static_cast<std::size_t>(from + count - unfinished);
        if (rest <= CHAT_MAX_KEPT_BYTES) {
            KeepTail(unfinished, rest);
            break;
        }
        // an item that never ends would hold memory without bound: its first bytes up to the bound
        // go, and the stream after them is read afresh, wherever the reads happened to end
        m_chatDisplay.AppendText(CHAT_DROPPED_ITEM_LINE, TEXT_ERROR);
        from = const_cast<char*>(unfinished) + CHAT_MAX_KEPT_BYTES;
        // Since rest is larger than the bound here, the count stays above zero and gets smaller
        // with each round, so the loop ends.
        count = rest - CHAT_MAX_KEPT_BYTES;
    }
    // Reached on the way out after a lost window too, which is fine because the buffer is a local.
    // KeepTail has made its own copy, so the tail does not point into it.
    delete[] combined;
}

// Copies the bytes, as the source buffer does not outlive the call. The zero bytes after the data
// are not counted in m_keptLength. No tail may be held at this point.
void CChatDlg::KeepTail(const char* from, std::size_t length) {
    m_keptTail = new char[length + kBufferSlack];
    std::memcpy(m_keptTail, from, length);
    m_keptTail[length] = '\0';
    m_keptTail[length + 1] = '\0';
    m_keptLength = length;
}

void CChatDlg::DropKeptTail() {
    delete[] m_keptTail;
    m_keptTail = nullptr;
    m_keptLength = 0;
}

// ---- downloads ----

int CChatDlg::FetchUrl(const char* url, int wait, int seconds) {
    // After one wait has timed out, further fetches are refused at once instead of each blocking
    // for its full time. The next download that arrives lifts this in StoreDownloadedFile.
    if (m_state->m_urlFetchTimedOut) return 0;
    // Set before the request, so that a download delivered during the call itself is not
    // overlooked.
    m_waitingForUrl = 1;
    NPN_GetURL(url, nullptr);
    int arrived = 0;
    const std::weak_ptr<int> alive = m_lifetime;
    if (wait)
        arrived = WaitForDownload(seconds);
    else
        m_waitingForUrl = 0;
    if (alive.expired()) return 0;
    // Events noted while the flag was up would otherwise be lost. The result is 1 only for a wait
    // that ended well; a fetch without waiting gives 0.
    CatchUpMissedEvents();
    return arrived;
}

// Keeps the window alive by dispatching messages until StoreDownloadedFile clears the flag or the
// time is up. A 0 means that time ran out or the window went.
int CChatDlg::WaitForDownload(int seconds) {
    if (!m_waitingForUrl) return 1;
    const DWORD start = GetTickCount();
    // Negative seconds become 0, which skips the loop and counts as a timeout at once. The upper
    // bound gives 86400000 milliseconds, which still fits a DWORD.
    const DWORD limit = static_cast<DWORD>(std::clamp(seconds, 0, kMaxWaitSeconds)) * kMillisecondsPerSecond;
    const std::weak_ptr<int> alive = m_lifetime;
    // The subtraction is unsigned, so the elapsed time stays right when the tick counter wraps
    // around to 0.
    for (DWORD elapsed = 0; elapsed < limit; elapsed = GetTickCount() - start) {
        MSG msg;
        const BOOL dispatched = PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        if (dispatched) DispatchMessage(&msg);
        if (alive.expired()) return 0;  // the browser destroyed the window meanwhile
        if (!m_waitingForUrl) return 1;
        // Goes on with the next queued message without sleeping; the loop's condition still checks
        // the time, so a flood of messages cannot stretch the wait.
        if (dispatched) continue;
        // nothing pending: sleep until the next event, a slice at most
        const BOOL running = PumpMessage(static_cast<int>(std::min<DWORD>(limit - elapsed, kWaitSliceMs)));
        if (alive.expired()) return 0;
        if (!running) {
            // the application quits: that ends the wait as if the download had come
            m_waitingForUrl = 0;
            return 1;
        }
    }
    // The download may have come with the very last message, so the flag decides and not the
    // clock.
    if (!m_waitingForUrl) return 1;
    m_waitingForUrl = 0;
    m_state->m_urlFetchTimedOut = 1;
    return 0;
}

void CChatDlg::CatchUpMissedEvents() {
    // The socket is asked as well, because data can be waiting for which no event was noted.
    const int missedData = m_missedData || (m_chatSocket.m_connected && m_chatSocket.HasPendingData());
    const int missedClose = m_missedClose;
    // Both notes are cleared before anything is posted, so one missed event is made up for once.
    m_missedData = 0;
    m_missedClose = 0;
    // posted, so the receive loop runs once the caller of the wait is done; inside the receive
    // loop its own next read takes the data
    if (missedData && !g_receiveGuard) PostMessage(WM_CHAT_SOCKET_EVENT, 0, SOCKEVT_DATA);
    // Posted after the data event, so that the bytes already received are read before the close is
    // handled.
    if (missedClose) PostMessage(WM_CHAT_SOCKET_EVENT, 0, SOCKEVT_CLOSED);
}

// Hands a finished download to the avatar cache, as a stored file or just as the latest one,
// depending on the disk cache setting.
void CChatDlg::StoreDownloadedFile(const char* path, const char* url) {
    if (m_state->m_useDiskCache)
        m_avatarCache->StoreDownload(path, url);
    else
        m_avatarCache->SetLastDownload(path, url);
    // whichever download arrives ends the wait, even one nobody waited for
    m_waitingForUrl = 0;
    // A delivery shows that the browser answers again, so FetchUrl may ask once more.
    m_state->m_urlFetchTimedOut = 0;
}
