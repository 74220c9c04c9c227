// The per-window record and its event filter: Qt events of a window's widget become the
// window's messages; the record also keeps the window's timers and its painting surface.
#include "platform/internal/window_record.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/app/bounded_copy.h"
#include "platform/internal/keyboard_hook.h"
#include "platform/internal/qt_cursor.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/surface.h"
#include "platform/internal/window_poster.h"
#include "platform/wnd/wnd.h"

/// A drop of files (WM_DROPFILES), read with DragQueryFile and freed by DragFinish.
struct HDROP__ {
    std::vector<std::string> files;
    // In client coordinates of the window that gets WM_DROPFILES, which may be a parent of the one
    // under the pointer.
    POINT point;
};

namespace {

/// Windows never tick faster than this (a period of 0 would spin).
constexpr UINT kMinimumTimerMs = 10;
/// DragQueryFile's index that asks for the number of files.
constexpr UINT kDropFileCount = 0xFFFFFFFFu;

QHash<const QWidget*, WindowRecord*>& Registry() {
    static QHash<const QWidget*, WindowRecord*> registry;
    return registry;
}

// Drops handed out and not yet finished. DragQueryFile and DragQueryPoint look a handle up here
// before they read through it, so a finished or unknown handle gives 0 or FALSE.
std::vector<HDROP>& LiveDrops() {
    static std::vector<HDROP> drops;
    return drops;
}

// Above zero while an event filter or a Dispatch call is running; DestroyWindow then puts off the
// deletion of the widget.
int g_dispatchDepth = 0;
KeyDeliveryTracker g_keyTracker;
/// The window that lost the focus last: WM_SETFOCUS names it as the previous one.
QPointer<QWidget> g_lastFocusLost;
QPointer<QWidget> g_cursorTarget;

UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

/// The button message of a press, release or double click; 0 for other buttons.
UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button, bool doubleClicks) {
    struct Row {
        Qt::MouseButton button;
        UINT down, up, dblclk;
    };
    static const Row rows[] = {
        {Qt::LeftButton, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
        {Qt::RightButton, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
        {Qt::MiddleButton, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
    };
    for (const Row& row : rows) {
        if (row.button != button) continue;
        if (type == QEvent::MouseButtonRelease) return row.up;
        // Qt sends press, release, double click, release. Without doubleClicks the third becomes a
        // second button-down, so the window sees down, up, down, up.
        if (type == QEvent::MouseButtonDblClick && doubleClicks) return row.dblclk;
        return row.down;
    }
    return 0;
}

// All or nothing: one URL that is not a local file empties the list, so a drag of two files and a
// web link is left to Qt by OnDrag.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        files << url.toLocalFile();
    }
    return files;
}

}  // namespace

// ---- registry ----

WindowRecord::WindowRecord(QWidget* widget) : m_widget(widget), m_key(widget) {
    Registry().insert(widget, this);
    m_destroyedConnection =
        QObject::connect(widget, &QObject::destroyed, this, [this] { WidgetDestroyed(); });
}

WindowRecord::~WindowRecord() = default;

WindowRecord* WindowRecord::Find(const QWidget* widget) {
    if (!widget) return nullptr;
    WindowRecord* record = Registry().value(widget, nullptr);
    return record && record->alive() ? record : nullptr;
}

WindowRecord* WindowRecord::Find(HWND hWnd) {
    return Find(WidgetFromHwnd(hWnd));
}

// Makes a bare record for a widget the platform did not create. Event filtering is not started
// here; Create and CWnd::Attach do that.
WindowRecord* WindowRecord::Ensure(QWidget* widget) {
    if (!widget) return nullptr;
    if (WindowRecord* record = Find(widget)) return record;
    auto* record = new WindowRecord(widget);
    record->className = widget->metaObject()->className();
    return record;
}

// Starts with the widget itself and climbs, so focus inside a Qt-only part of a control is
// credited to the window around it.
WindowRecord* WindowRecord::Nearest(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (WindowRecord* record = Find(w)) return record;
    }
    return nullptr;
}

WindowRecord* WindowRecord::Create(QWidget* widget, const WindowBirth& birth) {
    WindowRecord* record = Ensure(widget);
    record->created = true;
    record->className = birth.className;
    record->id = birth.id;
    record->style = birth.style;
    record->exStyle = birth.exStyle;
    record->classStyle = birth.classInfo.classStyle;
    record->plain = birth.classInfo.plain;
    record->background = birth.classInfo.background;
    record->hasBackground = birth.classInfo.hasBackground;
    record->classCursor = birth.classInfo.cursor;
    record->classProc = birth.classInfo.proc;
    // Mouse messages go to the window under the pointer only, as on the window system.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    if (record->plain) {
        // A plain window covers what lies under it only when its class erases the background.
        widget->setAttribute(Qt::WA_OpaquePaintEvent, record->hasBackground);
        record->Surface();
        // The whole area starts out invalid with an erase due, so the first Paint sends
        // WM_ERASEBKGND and WM_PAINT.
        record->Invalidate(widget->rect(), true);
    }
    widget->setProperty("zeltoClass", QString::fromStdString(birth.className));
    widget->setProperty("zeltoId", birth.id);
    record->AddPoster();
    record->StartFiltering();
    return record;
}

QList<WindowRecord*> WindowRecord::All() {
    QList<WindowRecord*> records;
    for (WindowRecord* record : Registry()) {
        if (record->alive()) records << record;
    }
    return records;
}

HWND WindowRecord::hwnd() const {
    return HwndFromWidget(m_widget.data());
}

void WindowRecord::AddPoster() {
    if (!m_poster) m_poster = new WindowPoster(m_widget.data());
}

QWidget* WindowRecord::Viewport() const {
    auto* area = qobject_cast<QAbstractScrollArea*>(m_widget.data());
    return area ? area->viewport() : nullptr;
}

void WindowRecord::StartFiltering() {
    // Without this guard a second call, as from Attach on a window that Create made, would save
    // the mouse tracking forced below as if it were the widget's original setting.
    if (m_filtering || !m_widget) return;
    m_filtering = true;
    m_widget->installEventFilter(this);
    m_hadMouseTracking = m_widget->hasMouseTracking();
    m_hadAcceptDrops = m_widget->acceptDrops();
    // Without tracking Qt reports moves only while a button is down, and a free pointer would
    // cause no WM_MOUSEMOVE or WM_SETCURSOR.
    m_widget->setMouseTracking(true);
    // A scroll area gets its mouse input on the viewport, a separate child widget, so that one
    // needs the filter and tracking too.
    if (QWidget* viewport = Viewport()) {
        m_viewport = viewport;
        viewport->installEventFilter(this);
        m_viewportHadMouseTracking = viewport->hasMouseTracking();
        viewport->setMouseTracking(true);
    }
    // The starting point for OnShowHide: a widget already visible when it is attached gets no
    // WM_SHOWWINDOW until it is hidden.
    m_shown = m_widget->isVisible();
}

void WindowRecord::StopFiltering() {
    if (!m_filtering) return;
    m_filtering = false;
    if (m_widget) {
        m_widget->removeEventFilter(this);
        m_widget->setMouseTracking(m_hadMouseTracking);
        // A created window is on its way to deletion when Retire gets here, so only a foreign
        // widget gets its drop setting back.
        if (!created) m_widget->setAcceptDrops(m_hadAcceptDrops);
        RestoreCursorOn(m_widget.data());
    }
    if (m_viewport) {
        m_viewport->removeEventFilter(this);
        m_viewport->setMouseTracking(m_viewportHadMouseTracking);
        RestoreCursorOn(m_viewport.data());
    }
}

// Ends the record's ties to objects, timers and widget, but deletes neither the widget nor an
// attached CWnd: DestroyWindow deals with the widget, and the CWnd only has its handle cleared.
void WindowRecord::Retire() {
    if (m_retired) return;
    m_retired = true;
    for (auto& [timerId, timer] : m_timers) timer->stop();
    if (wnd) wnd->m_hWnd = nullptr;
    wnd = nullptr;
    creator = nullptr;
    if (temporary) {
        // With the handle cleared first, the destructor of the temporary object returns at once
        // and does not look for a window to destroy.
        temporary->m_hWnd = nullptr;
        delete temporary;
        temporary = nullptr;
    }
    QObject::disconnect(m_destroyedConnection);
    StopFiltering();
    // A foreign widget lives on, so its poster has to be removed by hand; a created widget takes
    // the poster along when it is deleted.
    if (m_widget && !created) {
        delete m_poster.data();
    }
    Registry().remove(m_key);
    // Retire can run below this record's own event handlers, for instance OnClose through
    // DestroyWindow. They still use the record on the way out, so it must outlive the call.
    deleteLater();
}

void WindowRecord::WidgetDestroyed() {
    // The widget went away without DestroyWindow (its owner deleted it): let the object go.
    m_filtering = false;
    // No WM_DESTROY or WM_NCDESTROY is sent on this path; an attached CWnd just finds its handle
    // cleared, and PostNcDestroy is not called.
    Retire();
}

// ---- timers ----

void WindowRecord::SetTimer(UINT_PTR timerId, UINT elapseMs) {
    QTimer*& timer = m_timers[timerId];
    if (!timer) {
        timer = new QTimer(this);
        QObject::connect(timer, &QTimer::timeout, this, [this, timerId] {
            if (alive() && !m_retired) ::SendMessage(hwnd(), WM_TIMER, timerId, 0);
        });
    }
    // A period of 0 becomes 10 ms, 250 stays 250.
    timer->start(static_cast<int>(std::max(elapseMs, kMinimumTimerMs)));
}

bool WindowRecord::KillTimer(UINT_PTR timerId) {
    auto it = m_timers.find(timerId);
    // A stopped timer stays in the map for the next SetTimer, so being in the map is not enough:
    // killing twice returns false the second time.
    if (it == m_timers.end() || !it->second->isActive()) return false;
    it->second->stop();
    return true;
}

// ---- painting ----

QImage* WindowRecord::Surface() {
    if (!m_widget) return nullptr;
    if (m_surface.isNull()) {
        // An image without width or height is null to Qt and cannot be painted on, so a 0 x 20
        // widget gets a 1 x 20 surface.
        QSize size = m_widget->size().expandedTo(QSize(1, 1));
        if (plain && hasBackground) {
            m_surface = QImage(size, QImage::Format_RGB32);
            m_surface.fill(QColor(GetRValue(background), GetGValue(background), GetBValue(background)));
        } else {
            // Without a background brush nothing erases the window: what lies under it (the
            // parent's drawing) shows until the window draws over it.
            m_surface = QImage(size, QImage::Format_ARGB32_Premultiplied);
            m_surface.fill(Qt::transparent);
        }
    }
    // From here on Paint lays the surface over a Qt control; before that, a control without a CWnd
    // is painted by Qt alone.
    m_surfaceUsed = true;
    return &m_surface;
}

void WindowRecord::ResizeSurface() {
    if (m_surface.isNull() || !m_widget) return;
    QSize size = m_widget->size().expandedTo(QSize(1, 1));
    if (size == m_surface.size()) return;
    // The old pixels are put back at the top left. Growing from 100 x 50 to 120 x 50 keeps the 100
    // old columns, and 20 new ones show the fresh fill; shrinking cuts off the rest.
    QImage old = m_surface;
    m_surface = QImage();
    Surface();
    QPainter painter(&m_surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, old);
}

void WindowRecord::SurfaceChanged(const QRect& rect) {
    if (!m_widget) return;
    m_surfaceUsed = true;
    // Paint copies the surface to the screen when the drawing is done. An update() from in here
    // would queue another paint each time and never come to rest.
    if (m_inPaint) return;
    // An empty rectangle stands for the whole window. Nothing is added to m_invalid, so a plain
    // window shows the new pixels without another WM_PAINT.
    if (rect.isEmpty())
        m_widget->update();
    else
        m_widget->update(rect);
}

void WindowRecord::Invalidate(const QRect& rect, bool erase) {
    if (!m_widget) return;
    QRect area = rect.intersected(m_widget->rect());
    if (area.isEmpty()) return;
    // The platform's own region, beside Qt's: for a plain window Paint sends WM_PAINT only for
    // what is in here, not for areas that were merely uncovered.
    m_invalid += area;
    // An erase once asked for stays due, even if later calls pass false, until Paint has sent it
    // or nothing invalid is left.
    if (erase) m_eraseBackground = true;
    m_widget->update(area);
}

void WindowRecord::Validate(const QRect* rect) {
    if (rect)
        m_invalid -= *rect;
    else
        m_invalid = QRegion();
    if (m_invalid.isEmpty()) m_eraseBackground = false;
}

void WindowRecord::EraseSurface(const QRect& rect) {
    QImage* surface = Surface();
    if (!surface || !hasBackground) return;
    QPainter painter(surface);
    QRect area = rect.isEmpty() ? surface->rect() : rect;
    painter.fillRect(area, QColor(GetRValue(background), GetGValue(background), GetBValue(background)));
}

// ---- cursors ----

QWidget* WindowRecord::CursorTarget() const {
    QWidget* target = g_cursorTarget.data();
    if (target && (target == m_widget || target == m_viewport)) return target;
    return m_viewport ? m_viewport.data() : m_widget.data();
}

void WindowRecord::ApplyClassCursor() {
    QWidget* target = CursorTarget();
    if (!target) return;
    if (classCursor)
        ShowCursorOn(target, classCursor);
    else
        RestoreCursorOn(target);
}

// ---- events ----

bool WindowRecord::eventFilter(QObject* watched, QEvent* event) {
    if (!m_filtering || m_retired || !m_widget) return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver) return false;
    // Marks Qt's event delivery as being on the stack, so that a window destroyed by a handler is
    // hidden and deleted later.
    DispatchScope scope;
    return FilterEvent(receiver, event);
}

// Returning true keeps the event from the widget. Events of the viewport count only for mouse,
// context menu and drag; its paint, resize and focus stay with Qt.
bool WindowRecord::FilterEvent(QWidget* receiver, QEvent* event) {
    const bool onWidget = receiver == m_widget;
    switch (event->type()) {
        case QEvent::Paint:
            return onWidget && OnPaint(event);
        case QEvent::Resize:
            return onWidget && OnResize();
        case QEvent::Move:
            if (onWidget) OnMove();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return OnMouse(receiver, event);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return onWidget && OnKey(event);
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            return onWidget && OnFocus(event);
        case QEvent::Show:
        case QEvent::Hide:
            return onWidget && OnShowHide(event);
        case QEvent::ContextMenu:
            return OnContextMenu(event);
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return OnDrag(receiver, event);
        case QEvent::Close:
            return onWidget && OnClose(event);
        default:
            return false;
    }
}

// Paint has several ways out; the wrapper makes sure m_inPaint is reset after each of them.
bool WindowRecord::OnPaint(QEvent* event) {
    m_inPaint = true;
    const bool handled = Paint(event);
    m_inPaint = false;
    return handled;
}

bool WindowRecord::Paint(QEvent* event) {
    auto* paint = static_cast<QPaintEvent*>(event);
    const HWND self = hwnd();
    if (plain) {
        QRegion todo = m_invalid & m_widget->rect();
        // Emptied before any message goes out, so what a handler invalidates meanwhile is kept for
        // the next paint.
        m_invalid = QRegion();
        if (!todo.isEmpty()) {
            paintRegion = todo.boundingRect();
            if (m_eraseBackground) {
                m_eraseBackground = false;
                CDC* dc = MakeClientDc(self);
                ::SendMessage(self, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
                if (dc) ReleaseClientDc(dc);
            }
            // The WM_ERASEBKGND handler may have destroyed the window; the lookup by handle shows
            // whether this record still serves it.
            if (Find(self) == this) ::SendMessage(self, WM_PAINT, 0, 0);
            paintRegion = QRect();
        }
        if (!m_widget) return true;
        QPainter painter(m_widget.data());
        // Done even when nothing was invalid: an area that was only uncovered is copied from the
        // surface, and the window gets no message.
        painter.drawImage(paint->rect(), *Surface(), paint->rect());
        return true;
    }
    m_invalid = QRegion();
    // No object to ask and nothing drawn on the surface: Qt paints the control as if the platform
    // were not there.
    if (!wnd && !m_surfaceUsed) return false;
    bool ownPainting = true;
    // The region stays readable while the widget paints itself too (a class painting in Qt).
    paintRegion = paint->rect();
    // True when the handler passed WM_PAINT on to Default(); a handler that did not has painted
    // the window in place of the widget.
    if (wnd) ownPainting = SendEventMessage(self, WM_PAINT, 0, 0).defaulted;
    // The widget paints itself first; what was drawn through device contexts lies over it.
    if (m_widget && ownPainting) static_cast<QObject*>(m_widget.data())->event(event);
    paintRegion = QRect();
    if (!m_widget) return true;
    if (m_surfaceUsed && !m_surface.isNull()) {
        QPainter painter(m_widget.data());
        painter.drawImage(paint->rect(), m_surface, paint->rect());
    }
    return true;
}

bool WindowRecord::OnResize() {
    ResizeSurface();
    if (plain) Invalidate(m_widget->rect(), true);
    UINT type = SIZE_RESTORED;
    if (m_widget->isWindow() && m_widget->isMaximized()) type = SIZE_MAXIMIZED;
    if (m_widget->isWindow() && m_widget->isMinimized()) type = SIZE_MINIMIZED;
    // A 640 x 480 client area packs to 480 * 65536 + 640 = 31457920; WindowProc takes the width
    // from the low word and the height from the high one.
    SendEventMessage(hwnd(), WM_SIZE, type, MAKELPARAM(m_widget->width(), m_widget->height()));
    // The widget always lays itself out as well: Qt controls depend on it.
    return false;
}

void WindowRecord::OnMove() {
    QPoint origin = m_widget->isWindow() ? m_widget->geometry().topLeft() : m_widget->pos();
    SendEventMessage(hwnd(), WM_MOVE, 0, MAKELPARAM(origin.x(), origin.y()));
}

bool WindowRecord::OnMouse(QWidget* receiver, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QPoint pos = mouse->position().toPoint();
    // A press on the viewport that it did not take comes up to the scroll area itself: it was
    // translated at the viewport already.
    if (receiver == m_widget && m_viewport && m_viewport->geometry().contains(pos)) return false;
    // Messages carry client coordinates of the window: with the viewport at (2, 2), a click at
    // (10, 5) on it is reported as (12, 7).
    QPoint client = receiver == m_widget ? pos : receiver->mapTo(m_widget.data(), pos);
    const HWND self = hwnd();
    const LPARAM point = MAKELPARAM(client.x(), client.y());
    const UINT flags = MouseKeyFlags(mouse->buttons(), mouse->modifiers());

    UINT message = WM_MOUSEMOVE;
    if (event->type() == QEvent::MouseMove) {
        ApplyCursorClip();
    } else {
        // Qt controls get double-click messages regardless; a plain window gets them only when its
        // class has CS_DBLCLKS.
        message = ButtonMessage(event->type(), mouse->button(), !plain || (classStyle & CS_DBLCLKS));
        if (!message) return false;
    }
    if (!::GetCapture()) {
        SetCursorTarget(receiver);
        ::SendMessage(self, WM_SETCURSOR, reinterpret_cast<WPARAM>(self), MAKELPARAM(HTCLIENT, message));
        if (Find(self) != this) return true;
    }
    MessageOutcome outcome = SendEventMessage(self, message, flags, point);
    // Kept for the Qt context-menu event that can follow the press; OnContextMenu then holds back
    // the widget's own menu.
    if (message == WM_RBUTTONDOWN) m_rightPressHandled = !outcome.defaulted;
    if (Find(self) != this) return true;
    return !outcome.defaulted;
}

bool WindowRecord::OnKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Qt hands a key that a widget ignored up to its parent, whose own filter would report the
    // same key press a second time.
    if (g_keyTracker.IsPropagation(key, m_widget.data())) return false;
    g_keyTracker.Seen(key, m_widget.data());
    const HWND self = hwnd();
    const UINT vk = VirtualKeyFromQt(*key);
    const bool alt = key->modifiers() & Qt::AltModifier;
    const LPARAM flags = KeyFlagsFromQt(*key);
    if (event->type() == QEvent::KeyRelease) {
        if (!vk) return false;
        MessageOutcome outcome = SendEventMessage(self, alt ? WM_SYSKEYUP : WM_KEYUP, vk, flags);
        return Find(self) != this || !outcome.defaulted;
    }
    bool defaulted = true;
    if (vk) defaulted = SendEventMessage(self, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags).defaulted;
    // Alt with a character key makes a system character (the menu's business), which no control
    // types; Ctrl+Alt is the key for a third character of a key on many keyboards, typed as usual.
    const bool system = alt && !(key->modifiers() & Qt::ControlModifier);
    const QByteArray text = key->text().toLatin1();
    for (char ch : text) {
        // WM_KEYDOWN or an earlier character may have destroyed the window, as when Enter closes a
        // dialog.
        if (Find(self) != this) return true;
        // The cast matters for codes above 127: 0xE9 has to give 233; from a signed char it would
        // widen from -23.
        const UINT code = static_cast<unsigned char>(ch);
        // The call stands before && so that each character is sent. One handled message is enough
        // to keep the whole key from the widget.
        defaulted = SendEventMessage(self, system ? WM_SYSCHAR : WM_CHAR, code, flags).defaulted && defaulted;
    }
    if (system && !text.isEmpty()) return true;
    return Find(self) != this || !defaulted;
}

bool WindowRecord::OnFocus(QEvent* event) {
    const HWND self = hwnd();
    if (event->type() == QEvent::FocusOut) {
        WindowRecord* next = Nearest(QApplication::focusWidget());
        g_lastFocusLost = m_widget;
        HWND other = next && next != this ? next->hwnd() : nullptr;
        SendEventMessage(self, WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0);
    } else {
        WindowRecord* previous = Find(g_lastFocusLost.data());
        HWND other = previous && previous != this ? previous->hwnd() : nullptr;
        SendEventMessage(self, WM_SETFOCUS, reinterpret_cast<WPARAM>(other), 0);
    }
    // Controls keep their own focus behaviour (caret, selection) in any case.
    return false;
}

bool WindowRecord::OnShowHide(QEvent* event) {
    const bool show = event->type() == QEvent::Show;
    // A window hidden with its parent keeps its own shown state, as on the window system.
    if (show == m_shown || (!show && !m_widget->isHidden())) return false;
    m_shown = show;
    SendEventMessage(hwnd(), WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    return false;
}

bool WindowRecord::OnContextMenu(QEvent* event) {
    auto* menu = static_cast<QContextMenuEvent*>(event);
    const HWND self = hwnd();
    LPARAM point = MAKELPARAM(-1, -1);
    if (menu->reason() != QContextMenuEvent::Keyboard)
        point = MAKELPARAM(menu->globalPos().x(), menu->globalPos().y());
    const bool pressHandled = m_rightPressHandled && menu->reason() == QContextMenuEvent::Mouse;
    m_rightPressHandled = false;
    MessageOutcome outcome = SendEventMessage(self, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self), point);
    // A right press the window handled itself (its own popup menu) gets no second, Qt's menu.
    return Find(self) != this || pressHandled || !outcome.defaulted;
}

bool WindowRecord::OnDrag(QWidget* receiver, QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);
    QStringList files = LocalFiles(drop->mimeData());
    if (files.isEmpty()) return false;
    WindowRecord* target = this;
    // Climbs to the nearest window that takes files, so a control inside an accepting dialog lets
    // the drop through to the dialog.
    while (target && !target->acceptFiles) {
        QWidget* parent = target->widget()->parentWidget();
        target = parent ? Nearest(parent) : nullptr;
    }
    if (!target) return false;
    // Enter and move must be accepted for Qt to go on and deliver the drop; no message is sent for
    // them.
    if (event->type() != QEvent::Drop) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    QPoint global = receiver->mapToGlobal(drop->position().toPoint());
    QPoint client = target->widget()->mapFromGlobal(global);
    auto* files_ = new HDROP__;
    for (const QString& file : files) files_->files.push_back(file.toStdString());
    files_->point.x = client.x();
    files_->point.y = client.y();
    // Listed before the message goes out, since the handler's DragQueryFile refuses handles that
    // are not in the list. The entry lives until DragFinish, not just until the handler returns.
    LiveDrops().push_back(files_);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    ::SendMessage(target->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(files_), 0);
    return true;
}

bool WindowRecord::OnClose(QEvent* event) {
    const HWND self = hwnd();
    MessageOutcome outcome = SendEventMessage(self, WM_CLOSE, 0, 0);
    if (Find(self) != this) return true;
    if (!outcome.defaulted) {
        // The window decided for itself (it may stay open).
        event->ignore();
        return true;
    }
    if (!created) return false;
    // The default processing of WM_CLOSE destroys the window.
    event->accept();
    ::DestroyWindow(self);
    return true;
}

// ---- dispatch depth ----

DispatchScope::DispatchScope() {
    // Scopes nest: a message sent from inside an event counts 2, and Active() turns false only
    // when the outermost scope has ended.
    ++g_dispatchDepth;
}
DispatchScope::~DispatchScope() {
    --g_dispatchDepth;
}
bool DispatchScope::Active() {
    return g_dispatchDepth > 0;
}

// ---- surface functions ----

QImage* WindowSurface(HWND hWnd) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    return record ? record->Surface() : nullptr;
}

void SurfaceChanged(HWND hWnd, const QRect& rect) {
    if (WindowRecord* record = WindowRecord::Find(hWnd)) record->SurfaceChanged(rect);
}

QRect PaintRegion(HWND hWnd) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    return record ? record->paintRegion : QRect();
}

namespace {
ClientDcFactory g_makeDc = nullptr;
ClientDcRelease g_releaseDc = nullptr;
}  // namespace

void SetClientDcFactory(ClientDcFactory make, ClientDcRelease release) {
    g_makeDc = make;
    g_releaseDc = release;
}

CDC* MakeClientDc(HWND hWnd) {
    return g_makeDc && WindowRecord::Find(hWnd) ? g_makeDc(hWnd) : nullptr;
}

void ReleaseClientDc(CDC* dc) {
    if (dc && g_releaseDc) g_releaseDc(dc);
}

// ---- dropped files ----

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    auto& drops = LiveDrops();
    // Looked up by address before drop is read, as a finished handle points to freed memory.
    if (!drop || std::find(drops.begin(), drops.end(), drop) == drops.end()) return 0;
    if (index == kDropFileCount) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& file = drop->files[index];
    // Asks for the length: "/tmp/a" gives 6, and the caller has to add one for the terminator.
    if (!buffer || size == 0) return static_cast<UINT>(file.size());
    CopyBounded(buffer, size, file.data(), file.size());
    // The count leaves out the terminator: 6 characters into a buffer of 4 give min(6, 3) = 3.
    return static_cast<UINT>(std::min<std::size_t>(file.size(), size - 1));
}

void DragFinish(HDROP drop) {
    auto& drops = LiveDrops();
    auto it = std::find(drops.begin(), drops.end(), drop);
    if (it == drops.end()) return;
    drops.erase(it);
    delete drop;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    auto& drops = LiveDrops();
    if (!drop || !point || std::find(drops.begin(), drops.end(), drop) == drops.end()) return FALSE;
    *point = drop->point;
    return TRUE;
}
