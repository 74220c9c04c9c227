#pragma once
// CWnd: a window with a handle, messages, timers, focus, capture and geometry. Every window is
// backed by a Qt widget; Qt events on it become the messages below and reach WindowProc.
//
// Where a message carries an object, the parameter is the platform's object itself:
// WM_ERASEBKGND wParam is a CDC*, WM_SETFONT wParam a CFont*, WM_INITMENUPOPUP wParam a CMenu*,
// WM_DROPFILES wParam an HDROP, WM_DRAWITEM lParam a DRAWITEMSTRUCT*.

#include <string>

#include "platform/wnd/win_types.h"

class CDC;
class CFont;
class CMenu;
struct CWndAccess;

/// A window. An object is attached to a handle by Create, SubclassWindow or Attach; the handle
/// may also be a widget created elsewhere (a host's window), which the object then subclasses.
class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    /// Z-order places for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    /// The object attached to a handle, or a temporary wrapper (owned by the platform, valid until
    /// the handle's widget is destroyed) for a handle no object is attached to. NULL for NULL.
    static CWnd* FromHandle(HWND hWnd);
    /// The object attached to a handle, or NULL.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // ---- creation and destruction ----

    /// Creates a window of a registered or built-in class ("BUTTON", "STATIC", "EDIT",
    /// "LISTBOX", "COMBOBOX", "RichEdit", "msctls_progress32", "msctls_trackbar32",
    /// "tooltips_class32", or a name from RegisterWindowClass); NULL or "" is a plain window.
    virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                          const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id);
    /// Destroys the window (WM_DESTROY, then the widget); the object survives, detached.
    virtual BOOL DestroyWindow();
    /// Attaches to an existing handle and routes its messages to this object.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    /// Stops routing messages to this object; returns the handle.
    HWND UnsubclassWindow();
    BOOL Attach(HWND hWnd);
    HWND Detach();

    // ---- messages ----

    /// Synchronous: runs the window's procedure now and returns its result.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Queued: the message is delivered from the event loop later. FALSE without a window.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Sends a message to every child window.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    /// The window procedure: dispatches to the handlers below. Override to handle own messages;
    /// call the base for the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// Default processing of the message being handled (the widget's own behaviour).
    LRESULT Default();
    /// Default processing of a given message.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    /// WM_COMMAND: the default routes a control's notification back to the control (reflection)
    /// and returns FALSE when nothing handled it.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    /// WM_NOTIFY: the default routes the notification back to the control that sent it.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    /// A notification of this window (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM)
    /// reflected from its parent. Return TRUE when handled; *result is the parent's answer.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // ---- message handlers; the defaults do the default processing ----

    virtual int OnCreate();
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnContextMenu(CWnd* wnd, CPoint screenPoint);
    virtual void OnDropFiles(HDROP drop);
    virtual void OnCaptureChanged(CWnd* wnd);
    virtual void OnClose();
    virtual void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);

    // ---- timers ----

    /// One timer per id; setting an id again re-arms it with the new period.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);

    // ---- focus, capture, state ----

    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    BOOL ShowWindow(int cmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindow() const;
    BOOL IsChild(const CWnd* wnd) const;
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void DragAcceptFiles(BOOL accept = TRUE);

    // ---- geometry (client coordinates of the parent for children) ----

    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;

    // ---- painting ----

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    /// A device context for drawing outside WM_PAINT; give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // ---- relatives and texts ----

    CWnd* GetParent() const;
    /// The top-level window this window is in (itself when it is one).
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetWindowText(const char* text);
    std::string GetWindowText() const;
    /// Copies at most maxCount - 1 characters and a NUL; returns the length copied.
    int GetWindowText(char* buffer, int maxCount) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, char* buffer, int maxCount) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    /// The window class name given at creation ("#32770" for dialogs).
    std::string GetClassName() const;

protected:
    /// Called after the handle is attached (Create, SubclassWindow, Attach).
    virtual void PreSubclassWindow();
    /// Called once the window is gone (after WM_NCDESTROY).
    virtual void PostNcDestroy();

private:
    friend struct CWndAccess;
};

// ---- handle-level functions of the window system ----

/// Creates a window with no object attached (CWnd::CreateEx without the object); x, y, width
/// and height are in the parent's client coordinates for WS_CHILD windows. NULL on failure.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, UINT id);
/// Destroys a window and its children (WM_DESTROY, WM_NCDESTROY); a widget the platform did not
/// create is only let go.
BOOL DestroyWindow(HWND hWnd);
/// The default processing of a message for a window: the class's own, then the generic one
/// (texts, WM_CLOSE destroys, WM_SETCURSOR asks the parent then shows the class cursor,
/// WM_ERASEBKGND fills with the class background).
LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hWnd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
HWND GetParent(HWND hWnd);
/// The window with the given control id among hWnd's children.
HWND GetDlgItem(HWND hWnd, int id);
BOOL SetWindowText(HWND hWnd, const char* text);
/// Copies at most maxCount - 1 characters and a NUL; returns the length copied.
int GetWindowText(HWND hWnd, char* buffer, int maxCount);
BOOL SetDlgItemText(HWND hDlg, int id, const char* text);
UINT GetDlgItemText(HWND hDlg, int id, char* buffer, int maxCount);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int cmdShow);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hWnd);
/// Sets the cursor shown now (over the window whose WM_SETCURSOR is being handled).
HCURSOR SetCursor(HCURSOR cursor);
BOOL GetCursorPos(POINT* point);
/// Keeps the mouse pointer inside a screen rectangle; NULL frees it.
BOOL ClipCursor(const RECT* rect);
/// Milliseconds since an arbitrary start, from the clock in use (platform/app/clock.h).
DWORD GetTickCount();
/// The foreground (active) top-level window, or NULL when another application is active.
HWND GetForegroundWindow();
HWND GetActiveWindow();

/// Number of files in a drop (index 0xFFFFFFFF), or copies file index's path; returns its length.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
/// Where the files were dropped, in the client coordinates of the window that got them.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

/// The function a keyboard hook calls: code, virtual key, key flags.
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
/// Installs a keyboard hook for this thread (WH_KEYBOARD); it sees every key before the windows.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
DWORD GetCurrentThreadId();

/// Registers a window class; returns the name to create windows of it with. Windows of such a
/// class are plain windows with the class cursor and background colour.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, COLORREF background = 0xFFFFFF,
                                BOOL hasBackground = TRUE);
