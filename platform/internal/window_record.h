#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: what the platform keeps for each window, and the event filter that
// turns the Qt events of its widget into the window's messages.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <map>
#include <string>

#include "platform/internal/window_factory.h"
#include "platform/wnd/win_types.h"

class CWnd;
class CFont;
class QTimer;
class QEvent;
class QWidget;

/// How a window came to be: the properties CreateWindowEx gives it.
struct WindowBirth {
    std::string className;
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    WindowClassInfo classInfo;
};

/// The platform's record of one window.
class WindowRecord : public QObject {
    Q_OBJECT
public:
    /// The live record of a handle, or NULL (also for a widget that is gone).
    static WindowRecord* Find(HWND hWnd);
    static WindowRecord* Find(const QWidget* widget);
    /// The record of a widget, made on first sight. A widget the platform did not create gets
    /// its event filter only once an object attaches to it.
    static WindowRecord* Ensure(QWidget* widget);
    /// The nearest window at or above a widget that already has a record, or NULL.
    static WindowRecord* Nearest(const QWidget* widget);
    /// Makes the record of a widget the platform has just created.
    static WindowRecord* Create(QWidget* widget, const WindowBirth& birth);
    /// Every live record (for searches over windows).
    static QList<WindowRecord*> All();

    HWND hwnd() const;
    QWidget* widget() const { return m_widget.data(); }
    bool alive() const { return !m_widget.isNull(); }

    /// The object messages go to, or NULL.
    CWnd* wnd = nullptr;
    /// The object that created the window (its destructor destroys the window).
    CWnd* creator = nullptr;
    /// Wrapper handed out by CWnd::FromHandle while no object is attached.
    CWnd* temporary = nullptr;

    std::string className;
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT classStyle = 0;
    bool created = false;
    bool plain = false;
    COLORREF background = 0xFFFFFF;
    bool hasBackground = true;
    HCURSOR classCursor = nullptr;
    ClassProc classProc = nullptr;
    CFont* font = nullptr;
    bool acceptFiles = false;
    /// DestroyWindow is under way.
    bool destroying = false;

    /// Routes the widget's events to the window's messages (idempotent).
    void StartFiltering();
    /// Stops routing and gives a foreign widget back as it was.
    void StopFiltering();
    /// Forgets the window: the object is detached, timers stop, the record leaves the registry
    /// and is deleted later. Does not touch the widget.
    void Retire();

    // ---- timers ----
    void SetTimer(UINT_PTR id, UINT elapseMs);
    bool KillTimer(UINT_PTR id);

    // ---- painting ----
    QImage* Surface();
    void SurfaceChanged(const QRect& rect);
    QRect paintRegion;
    void Invalidate(const QRect& rect, bool erase);
    void Validate(const QRect* rect);
    bool HasInvalidRegion() const { return !m_invalid.isEmpty(); }
    QRect InvalidBounds() const { return m_invalid.boundingRect(); }
    /// Fills a part of the surface with the class background.
    void EraseSurface(const QRect& rect);

    // ---- cursors ----
    /// The widget the current mouse event went to (the window or its viewport).
    QWidget* CursorTarget() const;
    /// Shows the class cursor (or the widget's own) on the widget under the pointer.
    void ApplyClassCursor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowRecord(QWidget* widget);
    ~WindowRecord() override;
    void WidgetDestroyed();
    QWidget* Viewport() const;
    bool FilterEvent(QWidget* receiver, QEvent* event);
    bool OnPaint(QEvent* event);
    bool Paint(QEvent* event);
    bool OnMouse(QWidget* receiver, QEvent* event);
    bool OnKey(QEvent* event);
    bool OnFocus(QEvent* event);
    bool OnShowHide(QEvent* event);
    bool OnContextMenu(QEvent* event);
    bool OnDrag(QWidget* receiver, QEvent* event);
    bool OnResize();
    void OnMove();
    bool OnClose(QEvent* event);
    void ResizeSurface();
    void AddPoster();

    QPointer<QWidget> m_widget;
    /// The widget's address, the registry key (valid after the widget is gone).
    const QWidget* m_key = nullptr;
    QMetaObject::Connection m_destroyedConnection;
    /// A scroll area's viewport: its mouse events are the window's.
    QPointer<QWidget> m_viewport;
    bool m_retired = false;
    bool m_filtering = false;
    bool m_hadMouseTracking = false;
    bool m_hadAcceptDrops = false;
    bool m_viewportHadMouseTracking = false;
    bool m_shown = false;
    bool m_rightPressHandled = false;
    QPointer<QObject> m_poster;
    std::map<UINT_PTR, QTimer*> m_timers;
    QImage m_surface;
    bool m_surfaceUsed = false;
    QRegion m_invalid;
    bool m_eraseBackground = false;
    /// The widget's paint event is being handled: the surface reaches the screen at its end.
    bool m_inPaint = false;
};

/// What a message translated from a Qt event came to.
struct MessageOutcome {
    LRESULT result = 0;
    /// The handler left the message to the default processing (the widget's own).
    bool defaulted = false;
};

/// Sends a message that stands for a Qt event: Default() in its handler means "let the widget
/// do its own processing" instead of DefWindowProc.
MessageOutcome SendEventMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

/// Counts the window-system calls in progress, so that a window destroyed from inside one of
/// its own messages is deleted once the call has returned.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    static bool Active();
};
