#pragma once
// CToolTipCtrl: tips shown over tools (windows, or rectangles of a window) when the mouse rests
// there; a tool's text may be asked of its owner when the tip is due.

#include "platform/wnd/wnd.h"

/// The text of a tool that asks its owner (TTN_NEEDTEXT) each time.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(static_cast<std::intptr_t>(-1));

// Tool flags.
enum : UINT {
    TTF_IDISHWND = 0x0001,
    TTF_CENTERTIP = 0x0002,
    TTF_SUBCLASS = 0x0010,
    TTF_TRACK = 0x0020,
    TTF_ABSOLUTE = 0x0080,
    TTF_TRANSPARENT = 0x0100,
    TTF_DI_SETITEM = 0x8000,
};

// Which delay SetDelayTime sets.
enum : DWORD { TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3 };

// Tooltip messages.
enum : UINT {
    TTM_ACTIVATE = WM_USER + 1,
    TTM_SETDELAYTIME = WM_USER + 3,
    TTM_ADDTOOL = WM_USER + 4,
    TTM_DELTOOL = WM_USER + 5,
    TTM_NEWTOOLRECT = WM_USER + 6,
    TTM_RELAYEVENT = WM_USER + 7,
    TTM_UPDATETIPTEXT = WM_USER + 12,
    TTM_GETTOOLCOUNT = WM_USER + 13,
    TTM_GETDELAYTIME = WM_USER + 21,
    TTM_POP = WM_USER + 28,
};

// Notifications of the tooltip control (WM_NOTIFY codes).
enum : UINT {
    TTN_FIRST = 0u - 520u,
    TTN_GETDISPINFO = TTN_FIRST - 0,
    TTN_NEEDTEXT = TTN_GETDISPINFO,
    TTN_SHOW = TTN_FIRST - 1,
    TTN_POP = TTN_FIRST - 2,
};

/// A tool: a window (TTF_IDISHWND, uId its handle) or a rectangle of hwnd (uId a number).
struct TOOLINFO {
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    /// The window that holds the tool and receives its notifications.
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect;
    HINSTANCE hinst = nullptr;
    /// The text, LPSTR_TEXTCALLBACK, or a string resource number with hinst.
    char* lpszText = nullptr;
    LPARAM lParam = 0;
};

inline constexpr int kTipTextSize = 80;

/// TTN_NEEDTEXT: the owner answers with lpszText (its own text anywhere, or a string resource
/// number with hinst) or fills szText.
struct NMTTDISPINFO {
    NMHDR hdr;
    char* lpszText = nullptr;
    char szText[kTipTextSize] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using TOOLTIPTEXT = NMTTDISPINFO;

/// A tooltip control ("tooltips_class32"). A tip is due over a tool when Qt asks for one on the
/// tool's widget (the pointer rests there) or when relayed mouse moves (RelayEvent) have rested
/// over it for the initial delay; a press or a move onto another tool hides it. A tool with
/// LPSTR_TEXTCALLBACK makes the control send its owner WM_NOTIFY with TTN_NEEDTEXT and an
/// NMTTDISPINFO (hdr.hwndFrom the tooltip control, hdr.idFrom the tool's id: its window handle
/// for TTF_IDISHWND) each time; the tip shows what the owner answered for the automatic-pop
/// delay.
class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;

    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = 0);
    /// While inactive no tip is shown.
    void Activate(BOOL activate);
    /// Sets one delay (TTDT_INITIAL, TTDT_AUTOPOP, TTDT_RESHOW) in milliseconds.
    void SetDelayTime(DWORD duration, int milliseconds);
    /// Sets all three delays from the initial one (the automatic pop ten times, reshow a fifth).
    void SetDelayTime(UINT initialMs);
    int GetDelayTime(DWORD duration) const;
    /// Adds a window as a tool (TTF_IDISHWND; its parent gets the notifications), or a rectangle
    /// of a window with an id; the text or LPSTR_TEXTCALLBACK.
    BOOL AddTool(CWnd* window, const char* text = LPSTR_TEXTCALLBACK, const RECT* toolRect = nullptr,
                 UINT_PTR toolId = 0);
    /// Adds a window as a tool with its flags (TTF_IDISHWND | TTF_SUBCLASS ...).
    BOOL AddTool(CWnd* window, const char* text, UINT flags);
    void DelTool(CWnd* window, UINT_PTR toolId = 0);
    /// Gives the control a mouse message of a tool (WM_MOUSEMOVE, button messages).
    void RelayEvent(MSG* msg);
    void UpdateTipText(const char* text, CWnd* window, UINT_PTR toolId = 0);
    int GetToolCount() const;
    /// Hides the tip shown now.
    void Pop();
};
