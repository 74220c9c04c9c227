// CWnd and the handle-level window functions over Qt widgets.
#include "platform/wnd/wnd.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/app/bounded_copy.h"
#include "platform/app/clock.h"
#include "platform/internal/activation.h"
#include "platform/internal/control_classes.h"
#include "platform/internal/control_support.h"
#include "platform/internal/qt_cursor.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/surface.h"
#include "platform/internal/window_factory.h"
#include "platform/internal/window_record.h"

/// Reaches the protected parts of CWnd from the platform's free functions.
struct CWndAccess {
    static void PostNcDestroy(CWnd* wnd) { wnd->PostNcDestroy(); }
    static void PreSubclassWindow(CWnd* wnd) { wnd->PreSubclassWindow(); }
};

// SetWindowPos tells these four apart by address and does not use their handles, so a copy of one
// would not be recognised.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

namespace {

/// OnCreate's answer that cancels the creation.
constexpr int kCreateFailed = -1;
/// Background of plain windows of no registered class.
constexpr COLORREF kPlainBackground = 0xFFFFFF;

/// The message a window is handling, so that Default() knows what to default.
struct MessageContext {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Set when the message stands for a Qt event, whose default is the widget's own processing.
    bool fromEvent;
    // Set by CWnd::DefWindowProc; the event code reads it afterwards to decide whether the widget
    // still gets the event.
    bool defaulted;
};

// A stack, innermost message last. The entries are locals of the Dispatch calls still running, and
// each call takes its own entry out before it returns.
std::vector<MessageContext*>& Contexts() {
    static std::vector<MessageContext*> contexts;
    return contexts;
}

MessageContext* CurrentContext(HWND hWnd) {
    auto& contexts = Contexts();
    // Searched from the innermost out, passing over other windows: a child's handler that runs
    // inside the parent's WM_SIZE and calls the parent's Default() still finds that WM_SIZE.
    for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
        if ((*it)->hwnd == hWnd) return *it;
    }
    return nullptr;
}

QPointer<QWidget> g_capture;

// The one way into a window's object, for Qt events and for sent messages. Without an object an
// event is reported as defaulted, so Qt goes on with it, while a sent message gets the default
// procedure at once.
MessageOutcome Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool fromEvent) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    if (!record) return {};
    DispatchScope scope;
    CWnd* wnd = record->wnd;
    if (!wnd) {
        if (fromEvent) return {0, true};
        return {::DefWindowProc(hWnd, message, wParam, lParam), true};
    }
    MessageContext context{hWnd, message, wParam, lParam, fromEvent, false};
    Contexts().push_back(&context);
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // The handler may have deleted wnd or destroyed the window, so from here on only the local
    // context is read.
    Contexts().erase(std::find(Contexts().begin(), Contexts().end(), &context));
    return {result, context.defaulted};
}

QWidget* LiveWidget(HWND hWnd) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    return record ? record->widget() : nullptr;
}

/// The windows directly below a widget (looking through widgets that are not windows).
void CollectChildWindows(const QWidget* widget, QList<WindowRecord*>& out) {
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child) continue;
        // A window ends the descent, so its own children are not listed. Owned top-level windows
        // are Qt children too and are listed like any child.
        if (WindowRecord* record = WindowRecord::Find(child))
            out << record;
        else
            CollectChildWindows(child, out);
    }
}

// A list of its own, taken before any message is sent; callers loop over it while handlers may
// create or destroy windows.
QList<WindowRecord*> ChildWindows(HWND hWnd) {
    QList<WindowRecord*> children;
    if (QWidget* widget = LiveWidget(hWnd)) CollectChildWindows(widget, children);
    return children;
}

/// Qt holds back the move and resize events of a hidden widget until it is shown; the window
/// system reports them at once.
void SendPendingGeometryEvents(QWidget* widget) {
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        // Cleared first, so that Qt does not send the event again when the widget is shown.
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent move(widget->pos(), widget->pos());
        QCoreApplication::sendEvent(widget, &move);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
    }
}

/// Places a window: children in the parent's client coordinates, top-level windows by their
/// outer rectangle on the screen.
void PlaceWidget(QWidget* widget, int x, int y, int width, int height, bool move, bool size,
                 bool reportNow = true) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (widget->isWindow()) {
        // Width and height include the frame: with a frame that adds 8 x 30, an outer size of 300
        // x 200 leaves 292 x 170 for the client area.
        QSize frame = widget->frameGeometry().size() - widget->size();
        if (move) widget->move(x, y);
        if (size) widget->resize(std::max(width - frame.width(), 0), std::max(height - frame.height(), 0));
    } else if (move && size) {
        widget->setGeometry(x, y, width, height);
    } else if (move) {
        widget->move(x, y);
    } else if (size) {
        widget->resize(width, height);
    }
    // CreateWindowFor passes false: it has no record yet, and WM_MOVE and WM_SIZE must come after
    // WM_CREATE.
    if (reportNow) SendPendingGeometryEvents(widget);
}

/// The Qt widget of a new window: the registered class's factory, or a plain widget.
QWidget* MakeWidget(const WindowClassInfo& info, const WindowCreateArgs& args) {
    if (info.factory) return info.factory(args);
    Qt::WindowFlags flags;
    // Without WS_CHILD the widget is a window of its own, even with a parent, which is then its
    // owner.
    if (!(args.style & WS_CHILD)) {
        flags = Qt::Window;
        if ((args.style & WS_POPUP) && !(args.style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
    }
    return new QWidget(args.parent, flags);
}

/// The class behind a class name: registered, from AfxRegisterWndClass, or plain for NULL/"".
bool ResolveClass(const char* className, WindowClassInfo* info) {
    if (!className || !*className) {
        info->plain = true;
        info->background = kPlainBackground;
        return true;
    }
    const WindowClassInfo* found = FindWindowClassInfo(className);
    if (!found) {
        // The standard controls register themselves on first use; a bare Create of one may
        // come before any dialog did that.
        RegisterControlClasses();
        found = FindWindowClassInfo(className);
    }
    if (!found) return false;
    *info = *found;
    return true;
}

LRESULT CopyText(const QString& text, WPARAM size, LPARAM buffer) {
    return control_support::CopyTextOut(AnsiFromQString(text), size, buffer);
}

/// A widget's text: its "text" property when it has one (labels, buttons, line edits), else
/// its window title.
QString WidgetText(const QWidget* widget) {
    if (widget->metaObject()->indexOfProperty("text") >= 0) return widget->property("text").toString();
    return widget->windowTitle();
}

void SetWidgetText(QWidget* widget, const QString& text) {
    if (widget->metaObject()->indexOfProperty("text") >= 0)
        widget->setProperty("text", text);
    else
        widget->setWindowTitle(text);
}

LRESULT DefaultSetCursor(WindowRecord* record, HWND hWnd, WPARAM wParam, LPARAM lParam) {
    // A child asks its parents first, and a parent that answers TRUE has chosen the cursor. The
    // question climbs level by level with wParam unchanged, so a parent's default sees that the
    // pointer is in another window and declines.
    if (record->style & WS_CHILD) {
        HWND parent = ::GetParent(hWnd);
        WindowRecord* parentRecord = WindowRecord::Find(parent);
        if (parentRecord && parentRecord->wnd && ::SendMessage(parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    }
    // The class cursor shows over the window the pointer is in, not over its parents.
    if (LOWORD(lParam) != HTCLIENT || reinterpret_cast<HWND>(wParam) != hWnd) return FALSE;
    record->ApplyClassCursor();
    return record->classCursor ? TRUE : FALSE;
}

LRESULT DefaultButtonCheck(QWidget* widget, UINT message, WPARAM wParam) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return 0;
    auto* box = qobject_cast<QCheckBox*>(widget);
    if (message == BM_GETCHECK) {
        // Qt counts a partly checked box as checked as well, so this state has to be tested first.
        if (box && box->checkState() == Qt::PartiallyChecked) return BST_INDETERMINATE;
        return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }
    if (box && wParam == BST_INDETERMINATE)
        box->setCheckState(Qt::PartiallyChecked);
    else if (button->isCheckable())
        button->setChecked(wParam == BST_CHECKED);
    return 0;
}

/// Reflects a notification to the child window that sent it, when an object owns that child.
BOOL ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!child || !WindowRecord::Find(child)) return FALSE;
    CWnd* wnd = CWnd::FromHandlePermanent(child);
    return wnd ? wnd->OnChildNotify(message, wParam, lParam, result) : FALSE;
}

}  // namespace

// ---- message sending ----

MessageOutcome SendEventMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Dispatch(hWnd, message, wParam, lParam, true);
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Dispatch(hWnd, message, wParam, lParam, false).result;
}

LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    if (!record) return 0;
    QWidget* widget = record->widget();
    LRESULT result = 0;
    // The class's own procedure comes first and can answer any message; what it declines falls
    // through to the common cases below.
    if (record->classProc && record->classProc(widget, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_SETTEXT:
            SetWidgetText(widget, QStringFromAnsi(reinterpret_cast<const char*>(lParam)));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(WidgetText(widget), wParam, lParam);
        case WM_GETTEXTLENGTH:
            // Counted in bytes of the ANSI text, not in Qt characters, because callers size their
            // char buffers by it.
            return static_cast<LRESULT>(AnsiFromQString(WidgetText(widget)).size());
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(record->font);
        case WM_SETREDRAW:
            widget->setUpdatesEnabled(wParam != 0);
            // Drawing asked for while updates were off was not shown, so the whole widget is drawn
            // again.
            if (wParam) widget->update();
            return 0;
        case WM_CLOSE:
            ::DestroyWindow(hWnd);
            return 0;
        case WM_SETCURSOR:
            return DefaultSetCursor(record, hWnd, wParam, lParam);
        case WM_ERASEBKGND:
            // Qt controls paint their own background; 0 leaves it to them.
            if (!record->plain) return 0;
            // During a paint only the invalid bounds are erased; outside one paintRegion is empty,
            // and EraseSurface takes that as the whole surface.
            record->EraseSurface(record->paintRegion);
            return TRUE;
        case BM_GETCHECK:
        case BM_SETCHECK:
            return DefaultButtonCheck(widget, message, wParam);
        default:
            return 0;
    }
}

// ---- creation and destruction ----

namespace {

/// Creates a window and, when an object is given, attaches it before WM_CREATE.
HWND CreateWindowFor(CWnd* wnd, DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, UINT id) {
    WindowClassInfo info;
    if (!ResolveClass(className, &info)) return nullptr;
    QWidget* parentWidget = parent ? LiveWidget(parent) : nullptr;
    // A child without a live parent fails here, before any widget is made.
    if ((style & WS_CHILD) && !parentWidget) return nullptr;

    WindowCreateArgs args;
    args.parent = parentWidget;
    args.style = style;
    args.exStyle = exStyle;
    args.text = windowName;
    args.id = id;
    args.className = className;
    QWidget* widget = MakeWidget(info, args);
    if (!widget) return nullptr;
    if (args.plain) info.plain = true;
    info.classStyle |= args.extraClassStyle;
    // A factory need not honour the parent or the window flag; these two lines put the widget into
    // the tree as the style demands.
    if ((style & WS_CHILD) && widget->parentWidget() != parentWidget) widget->setParent(parentWidget);
    if (!(style & WS_CHILD) && !widget->isWindow()) widget->setWindowFlag(Qt::Window);
    // Hidden until WS_VISIBLE says otherwise: a child would otherwise show with its parent.
    widget->hide();
    PlaceWidget(widget, x, y, width, height, true, true, false);

    WindowBirth birth;
    birth.className = className ? className : "";
    birth.id = id;
    birth.style = style;
    birth.exStyle = exStyle;
    birth.classInfo = info;
    WindowRecord* record = WindowRecord::Create(widget, birth);
    // The handle is kept, since a handler can retire the record from here on; later checks go
    // through IsWindow.
    const HWND hWnd = record->hwnd();
    if (!info.factory && windowName) widget->setWindowTitle(QStringFromAnsi(windowName));
    if (style & WS_DISABLED) widget->setEnabled(false);
    if (exStyle & WS_EX_ACCEPTFILES) {
        record->acceptFiles = true;
        widget->setAcceptDrops(true);
    }
    if (wnd) {
        record->wnd = wnd;
        // wnd receives the messages; creator makes the object's destructor destroy the window
        // instead of just letting go of it.
        record->creator = wnd;
        // PreSubclassWindow and OnCreate may already create children or set timers, which needs
        // the handle.
        wnd->m_hWnd = hWnd;
        CWndAccess::PreSubclassWindow(wnd);
        if (::SendMessage(hWnd, WM_CREATE, 0, 0) == kCreateFailed) {
            ::DestroyWindow(hWnd);
            return nullptr;
        }
        // OnCreate may have destroyed the window without returning -1.
        if (!IsWindow(hWnd)) return nullptr;
    }
    // Here a hidden window learns its place and size, so the order is WM_CREATE, WM_MOVE, WM_SIZE,
    // WM_SHOWWINDOW. These steps run handlers, so the window is looked up again before it is shown
    // and before its handle is returned.
    SendPendingGeometryEvents(widget);
    if (IsWindow(hWnd) && (style & WS_VISIBLE)) widget->show();
    return IsWindow(hWnd) ? hWnd : nullptr;
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, UINT id) {
    return CreateWindowFor(nullptr, exStyle, className, windowName, style, x, y, width, height, parent, id);
}

// WM_DESTROY goes to the window first, then its children are destroyed, then WM_NCDESTROY follows,
// and last the record and the widget go. So OnDestroy still finds its child controls, while at
// WM_NCDESTROY they are gone.
BOOL DestroyWindow(HWND hWnd) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    // A WM_DESTROY handler that calls DestroyWindow again gets FALSE; without the mark the
    // sequence would start over inside itself.
    if (!record || record->destroying) return FALSE;
    record->destroying = true;
    if (QWidget* widget = record->widget(); widget && widget->isWindow()) HandOnActivation(widget);
    ::SendMessage(hWnd, WM_DESTROY, 0, 0);
    for (WindowRecord* child : ChildWindows(hWnd)) {
        // An earlier child's handlers may have taken this one down already; the list holds the
        // records as they were before.
        if (WindowRecord::Find(child->hwnd()) == child) ::DestroyWindow(child->hwnd());
    }
    if (g_capture == WidgetFromHwnd(hWnd)) ReleaseCapture();
    // A handler can delete the widget itself, which retires the record through WidgetDestroyed;
    // then there is nothing left to end.
    if (WindowRecord::Find(hWnd) != record) return TRUE;
    ::SendMessage(hWnd, WM_NCDESTROY, 0, 0);
    if (WindowRecord::Find(hWnd) != record) return TRUE;
    // These are copied before Retire, which clears the record's wnd.
    CWnd* wnd = record->wnd;
    QWidget* widget = record->widget();
    const bool created = record->created;
    record->Retire();
    // A foreign widget was only attached and is left to its owner.
    if (widget && created) {
        // Inside one of its own messages the widget may still be on Qt's stack: delete it later.
        if (DispatchScope::Active()) {
            widget->hide();
            widget->deleteLater();
        } else {
            delete widget;
        }
    }
    // Comes last, because an object may delete itself here. Its m_hWnd is already null, so the
    // destructor does not destroy the window a second time.
    if (wnd) CWndAccess::PostNcDestroy(wnd);
    return TRUE;
}

// ---- CWnd ----

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (!m_hWnd) return;
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    // An object that created the window destroys it; one that was only attached lets it go.
    // Overrides of derived classes no longer run at this point, so a class that needs its own
    // OnDestroy has to call DestroyWindow earlier.
    if (record && record->creator == this) {
        ::DestroyWindow(m_hWnd);
    } else if (record && record->wnd == this) {
        UnsubclassWindow();
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    if (!record) return nullptr;
    if (record->wnd) return record->wnd;
    if (!record->temporary) {
        // The temporary object belongs to the record and is deleted by Retire, so the pointer must
        // not be stored. It is not entered as record->wnd and therefore receives no messages.
        record->temporary = new CWnd;
        record->temporary->m_hWnd = hWnd;
    }
    return record->temporary;
}

// Null for a window without an attached object, where FromHandle would make a temporary one.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    return record ? record->wnd : nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id) {
    if (m_hWnd) return FALSE;
    HWND parentHandle = parent ? parent->m_hWnd : nullptr;
    HWND hWnd = CreateWindowFor(this, exStyle, className, windowName, style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parentHandle, id);
    if (!hWnd) m_hWnd = nullptr;
    return hWnd ? TRUE : FALSE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::Attach(HWND hWnd) {
    if (m_hWnd || !hWnd) return FALSE;
    WindowRecord* record = WindowRecord::Find(hWnd);
    // A handle seen for the first time is a widget handed to the platform (a host's window).
    if (!record) record = WindowRecord::Ensure(WidgetFromHwnd(hWnd));
    if (!record || record->wnd) return FALSE;
    // creator is left alone, so the destructor of an object attached to a foreign window
    // unsubclasses it and does not destroy it.
    record->wnd = this;
    record->StartFiltering();
    m_hWnd = hWnd;
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    HWND hWnd = m_hWnd;
    if (!hWnd) return nullptr;
    m_hWnd = nullptr;
    WindowRecord* record = WindowRecord::Find(hWnd);
    if (!record || record->wnd != this) return hWnd;
    record->wnd = nullptr;
    // Without a creator no destructor ends the window any more: it lives until DestroyWindow or
    // until its widget is deleted.
    if (record->creator == this) record->creator = nullptr;
    // A widget that is not ours goes back exactly as it came.
    if (!record->created) record->Retire();
    return hWnd;
}

HWND CWnd::Detach() {
    return UnsubclassWindow();
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

// ---- messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam) {
    for (WindowRecord* child : ChildWindows(m_hWnd)) {
        // Read before the message, whose handler may destroy the child; FromHandle then finds
        // nothing and this branch ends.
        HWND hWnd = child->hwnd();
        ::SendMessage(hWnd, message, wParam, lParam);
        // Descends through windows without an object too, by way of temporary ones.
        if (CWnd* wnd = FromHandle(hWnd)) wnd->SendMessageToDescendants(message, wParam, lParam);
    }
}

// Repeats the message with the parameters it arrived with, not those a handler may have changed.
// Outside a message of this window there is nothing to repeat, and the result is 0.
LRESULT CWnd::Default() {
    MessageContext* context = CurrentContext(m_hWnd);
    if (!context) return 0;
    return DefWindowProc(context->message, context->wParam, context->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    MessageContext* context = CurrentContext(m_hWnd);
    // Only the message being handled can be defaulted. A WM_SIZE handler that passes WM_CLOSE here
    // reaches the global procedure directly, and WM_SIZE still counts as handled.
    if (context && context->message == message) {
        context->defaulted = true;
        // For a message that stands for a Qt event the default is the widget's own processing,
        // which runs once the handler has returned.
        if (context->fromEvent) return 0;
    }
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Unpacks each message into a handler call. For a Qt event the returned value does not tell
// whether the event was handled; that depends on whether the handler reached Default(), which the
// context records.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Taken as signed words: with the mouse captured, 5 pixels left of the window is 0xFFFB in the
    // low word and must come out as -5, not 65531.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
        case WM_CREATE:
            return OnCreate();
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_SIZE:
            OnSize(flags, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_MOVE:
            OnMove(point.x, point.y);
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
        case WM_TIMER:
            // The id goes through in full width; flags holds only its low 32 bits.
            OnTimer(wParam);
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(flags, point);
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(flags, point);
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(flags, point);
            return 0;
        case WM_RBUTTONDOWN:
            OnRButtonDown(flags, point);
            return 0;
        case WM_RBUTTONUP:
            OnRButtonUp(flags, point);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(flags, point);
            return 0;
        case WM_SETCURSOR:
            // The low word says where in the window the pointer is, the high word which mouse
            // message caused this, as OnMouse packed them.
            return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        case WM_KEYDOWN:
            OnKeyDown(flags, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_KEYUP:
            OnKeyUp(flags, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_CHAR:
            OnChar(flags, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_SETFOCUS:
            OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            return 0;
        case WM_SHOWWINDOW:
            OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
            return 0;
        case WM_CONTEXTMENU:
            OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), point);
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_CAPTURECHANGED:
            OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_VSCROLL:
            OnVScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)));
            return 0;
        case WM_HSCROLL:
            OnHScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)));
            return 0;
        case WM_INITMENUPOPUP:
            OnInitMenuPopup(reinterpret_cast<CMenu*>(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_COMMAND:
            // OnCommand offers the command to the control that sent it; only when that declines
            // does it go to Default().
            if (OnCommand(wParam, lParam)) return 0;
            return Default();
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (OnNotify(wParam, lParam, &result)) return result;
            return Default();
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            LRESULT result = 0;
            if (item && ReflectToChild(item->hwndItem, message, wParam, lParam, &result)) return TRUE;
            return Default();
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
            LRESULT result = 0;
            // The child is looked up by the control's id, because the structure carries no window
            // handle.
            HWND child = item ? ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)) : nullptr;
            if (ReflectToChild(child, message, wParam, lParam, &result)) return TRUE;
            return Default();
        }
        default:
            // System keys, WM_SETTEXT, WM_NCDESTROY and other messages without a case come here; a
            // class has to override WindowProc to catch them.
            return DefWindowProc(message, wParam, lParam);
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A menu command has no window in lParam, so it is not reflected and the result is FALSE.
    return ReflectToChild(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, &result);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    return header ? ReflectToChild(header->hwndFrom, WM_NOTIFY, wParam, lParam, result) : FALSE;
}

// Declines everything; a control class overrides it to answer its own notifications and returns
// TRUE to stop the parent's default.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

// Only -1 from here cancels the creation; the default gives 0 unless the class procedure says
// otherwise.
int CWnd::OnCreate() {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
// For a Qt control Default() means that the widget paints itself; a plain window just shows its
// surface.
void CWnd::OnPaint() {
    Default();
}
// This message is sent, not made from an event, so Default() erases at once, before the WM_PAINT
// handler draws.
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
// An override that does not call Default() keeps the press from the Qt widget: a button then
// neither goes down nor clicks. The same holds for the other mouse handlers and the key handlers.
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
// Default() lets the widget open Qt's own menu, unless the right press before it was handled.
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnDropFiles(HDROP) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
// Default() ends in the destruction of a window the platform created: for Qt's close event
// WindowRecord::OnClose does it after the return, for a sent WM_CLOSE it happens inside this call.
// An override without it keeps the window open.
void CWnd::OnClose() {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}

// ---- timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs) {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    if (!record) return 0;
    record->SetTimer(id, elapseMs);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    return record && record->KillTimer(id) ? TRUE : FALSE;
}

// ---- focus, capture, state ----

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture() {
    // Asked before grabMouse, since GetCapture compares with Qt's current grabber, which changes
    // there.
    HWND previous = ::GetCapture();
    QWidget* widget = LiveWidget(m_hWnd);
    if (!widget) return nullptr;
    widget->grabMouse();
    g_capture = widget;
    // The loser is told after the new capture is in place; lParam names the window that has it
    // now.
    if (previous && previous != m_hWnd)
        ::SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return FromHandle(previous);
}

CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

BOOL CWnd::ShowWindow(int cmdShow) {
    return ::ShowWindow(m_hWnd, cmdShow);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::IsWindow() const {
    return ::IsWindow(m_hWnd);
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
    QWidget* self = LiveWidget(m_hWnd);
    QWidget* other = wnd ? LiveWidget(wnd->m_hWnd) : nullptr;
    // An owned dialog is a Qt descendant as well, but it is a top-level window and no child.
    if (!self || !other || other == self || other->isWindow()) return FALSE;
    return self->isAncestorOf(other) ? TRUE : FALSE;
}

DWORD CWnd::GetStyle() const {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    if (!record) return 0;
    // Visibility and the enabled state can change through Qt without the record's style following,
    // so these two bits are read from the widget.
    DWORD style = record->style & ~(WS_VISIBLE | WS_DISABLED);
    // isHidden() is the window's own state: a child of a hidden parent still counts as WS_VISIBLE,
    // as it will show with the parent.
    if (!record->widget()->isHidden()) style |= WS_VISIBLE;
    // The mark of an explicit setEnabled(false); a child that is disabled only through its parent
    // does not have it.
    if (record->widget()->testAttribute(Qt::WA_ForceDisabled)) style |= WS_DISABLED;
    return style;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    if (!record) return FALSE;
    DWORD before = GetStyle();
    DWORD after = (before & ~remove) | add;
    if (after == before) return FALSE;
    // Apart from WS_VISIBLE and WS_DISABLED the bits are only recorded; the widget's frame does
    // not follow them.
    record->style = after;
    if ((after ^ before) & WS_VISIBLE) record->widget()->setVisible(after & WS_VISIBLE);
    if ((after ^ before) & WS_DISABLED) record->widget()->setEnabled(!(after & WS_DISABLED));
    return TRUE;
}

void CWnd::DragAcceptFiles(BOOL accept) {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    if (!record) return;
    // OnDrag reads acceptFiles to choose the target, while Qt delivers drag events only to a
    // widget with acceptDrops; both must agree.
    record->acceptFiles = accept != FALSE;
    if (accept)
        record->exStyle |= WS_EX_ACCEPTFILES;
    else
        record->exStyle &= ~WS_EX_ACCEPTFILES;
    record->widget()->setAcceptDrops(accept != FALSE);
}

// ---- geometry ----

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    QWidget* widget = LiveWidget(m_hWnd);
    if (!widget) return;
    PlaceWidget(widget, x, y, width, height, true, true);
    if (repaint) Invalidate(TRUE);
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    QWidget* widget = LiveWidget(m_hWnd);
    if (!widget) return FALSE;
    PlaceWidget(widget, x, y, cx, cy, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE));
    // A null insertAfter means the top. The topmost markers are treated as a plain raise; any
    // other window is taken as the one to lie directly above this one.
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == &wndBottom) {
            widget->lower();
        } else if (!insertAfter || insertAfter == &wndTop || insertAfter == &wndTopMost ||
                   insertAfter == &wndNoTopMost) {
            widget->raise();
        } else if (QWidget* above = LiveWidget(insertAfter->m_hWnd)) {
            widget->stackUnder(above);
        }
    }
    if (flags & SWP_SHOWWINDOW) widget->show();
    if (flags & SWP_HIDEWINDOW) {
        if (widget->isWindow()) HandOnActivation(widget);
        widget->hide();
    }
    // a top-level window that is placed is activated too, unless asked not to be
    if (widget->isWindow() && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW))) ActivateTopLevel(widget);
    // Either SWP_NOSIZE or SWP_NOMOVE is enough to leave this out; a plain window that was resized
    // is invalidated by OnResize anyway.
    if (!(flags & SWP_NOREDRAW) && !(flags & (SWP_NOSIZE | SWP_NOMOVE))) Invalidate(TRUE);
    return TRUE;
}

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect) return;
    *rect = RECT{};
    if (QWidget* widget = LiveWidget(m_hWnd)) *rect = CRect(0, 0, widget->width(), widget->height());
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect) return;
    *rect = RECT{};
    QWidget* widget = LiveWidget(m_hWnd);
    if (!widget) return;
    if (widget->isWindow()) {
        // QRect::right() is left + width - 1, one short of the exclusive edge a RECT has. A frame
        // at 100, 300 wide, gives a right edge of 400, not 399.
        QRect frame = widget->frameGeometry();
        *rect = CRect(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height());
        return;
    }
    QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    *rect = CRect(origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height());
}

void CWnd::ClientToScreen(POINT* point) const {
    QWidget* widget = LiveWidget(m_hWnd);
    if (!widget || !point) return;
    QPoint global = widget->mapToGlobal(QPoint(point->x, point->y));
    point->x = global.x();
    point->y = global.y();
}

void CWnd::ClientToScreen(RECT* rect) const {
    if (!rect) return;
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    *rect = CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CWnd::ScreenToClient(POINT* point) const {
    QWidget* widget = LiveWidget(m_hWnd);
    if (!widget || !point) return;
    QPoint local = widget->mapFromGlobal(QPoint(point->x, point->y));
    point->x = local.x();
    point->y = local.y();
}

void CWnd::ScreenToClient(RECT* rect) const {
    if (!rect) return;
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

// ---- painting ----

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

CDC* CWnd::GetDC() {
    // Null until the device-context factory is registered or when the window is gone, so callers
    // must check.
    return MakeClientDc(m_hWnd);
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) return 0;
    ReleaseClientDc(dc);
    return 1;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    if (!record) return;
    // Only the pointer is kept, so the font has to live as long as the window uses it. It is
    // stored before the message, so a handler that asks GetFont gets the new one.
    record->font = font;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

CFont* CWnd::GetFont() const {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    return record ? record->font : nullptr;
}

// ---- relatives and texts ----

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const {
    QWidget* widget = LiveWidget(m_hWnd);
    if (!widget) return nullptr;
    // The top-level widget may belong to a host program and have no record yet, so one is made on
    // demand.
    WindowRecord* record = WindowRecord::Ensure(widget->window());
    return FromHandle(record->hwnd());
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    return record ? static_cast<int>(record->id) : 0;
}

void CWnd::SetWindowText(const char* text) {
    ::SetWindowText(m_hWnd, text);
}

std::string CWnd::GetWindowText() const {
    int length = GetWindowTextLength();
    // One more for the terminator, which the resize below takes off again: "OK" needs 3 bytes and
    // ends with size 2.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = ::GetWindowText(m_hWnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

int CWnd::GetWindowText(char* buffer, int maxCount) const {
    return ::GetWindowText(m_hWnd, buffer, maxCount);
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetDlgItemText(int id, const char* text) {
    ::SetDlgItemText(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, char* buffer, int maxCount) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, buffer, maxCount));
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    char text[32];
    // The same bits, read two ways: 0xFFFFFFFF is written as -1 or as 4294967295.
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    ::SetDlgItemText(m_hWnd, id, text);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    constexpr int kNumberTextSize = 64;
    char text[kNumberTextSize] = {};
    ::GetDlgItemText(m_hWnd, id, text, kNumberTextSize);
    // Failure is reported up front, so that each early return below leaves FALSE.
    if (translated) *translated = FALSE;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    // strtoull would itself accept a sign or leading blanks; asking for a digit here rejects "+5",
    // "- 5" and, when unsigned, "-5".
    if (*p < '0' || *p > '9') return 0;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(p, &end, 10);
    while (*end == ' ') ++end;
    // The negative range reaches one further: "-2147483648" passes, "2147483648" as a signed
    // number does not.
    const unsigned long long limit = isSigned ? (negative ? 2147483648ull : 2147483647ull) : 4294967295ull;
    if (*end != '\0' || errno == ERANGE || value > limit) return 0;
    if (translated) *translated = TRUE;
    // Negated in 64 bits, since 2147483648 does not fit an int: "-5" becomes 4294967291, which the
    // caller casts back to -5.
    if (negative) return static_cast<UINT>(-static_cast<long long>(value));
    return static_cast<UINT>(value);
}

void CWnd::CheckDlgButton(int id, UINT check) {
    ::SendMessage(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    return static_cast<UINT>(::SendMessage(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}

std::string CWnd::GetClassName() const {
    WindowRecord* record = WindowRecord::Find(m_hWnd);
    return record ? record->className : std::string();
}

// ---- handle-level functions ----

BOOL IsWindow(HWND hWnd) {
    return WindowRecord::Find(hWnd) ? TRUE : FALSE;
}

// The focus is the focused window of the active window: NULL while no window of the application
// is active, the window itself when none of its children has the focus.
HWND GetFocus() {
    QWidget* active = ActiveTopLevel();
    if (!active) return nullptr;
    QWidget* focus = QApplication::focusWidget();
    // Qt's focus widget may lie in another window; the active window then answers with the child
    // it remembers as its focus.
    if (!focus || focus->window() != active) focus = active->focusWidget();
    if (!focus) focus = active;
    WindowRecord* record = WindowRecord::Nearest(focus);
    // So the result is a handle even for a host's widget that has no record anywhere above it.
    if (!record) record = WindowRecord::Ensure(focus);
    return record->hwnd();
}

// The focus goes to a window of an inactive top-level window by activating that window first.
HWND SetFocus(HWND hWnd) {
    HWND previous = GetFocus();
    QWidget* widget = LiveWidget(hWnd);
    // A null or dead handle does not take the focus away; the call changes nothing.
    if (!widget) return previous;
    QWidget* top = widget->window();
    if (ActiveTopLevel() != top) ActivateTopLevel(top);
    widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetCapture() {
    QWidget* capture = g_capture.data();
    // Qt can end a grab by itself, so g_capture alone proves nothing; the widget must still be the
    // grabber.
    if (!capture || QWidget::mouseGrabber() != capture || !WindowRecord::Find(capture)) return nullptr;
    return HwndFromWidget(capture);
}

BOOL ReleaseCapture() {
    QWidget* capture = g_capture.data();
    // Forgotten before the message goes out, so that a WM_CAPTURECHANGED handler finds no capture
    // and a nested ReleaseCapture ends at once.
    g_capture = nullptr;
    if (!capture) return TRUE;
    capture->releaseMouse();
    ::SendMessage(HwndFromWidget(capture), WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetParent(HWND hWnd) {
    QWidget* widget = LiveWidget(hWnd);
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent) return nullptr;
    // Qt-only containers in between are passed over. For an owned top-level window this yields its
    // owner.
    WindowRecord* record = WindowRecord::Nearest(parent);
    if (!record) record = WindowRecord::Ensure(parent);
    return record->hwnd();
}

HWND GetDlgItem(HWND hWnd, int id) {
    for (WindowRecord* child : ChildWindows(hWnd)) {
        // Nested windows are not searched, and the first match wins. The cast lets an id of -1
        // match a stored 4294967295.
        if (child->id == static_cast<UINT>(id)) return child->hwnd();
    }
    return nullptr;
}

BOOL SetWindowText(HWND hWnd, const char* text) {
    if (!IsWindow(hWnd)) return FALSE;
    return ::SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hWnd, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    // Terminated before the handle is checked, so the caller finds an empty string and no
    // leftovers.
    buffer[0] = '\0';
    if (!IsWindow(hWnd)) return 0;
    return static_cast<int>(
        ::SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetDlgItemText(HWND hDlg, int id, const char* text) {
    return ::SetWindowText(::GetDlgItem(hDlg, id), text);
}

UINT GetDlgItemText(HWND hDlg, int id, char* buffer, int maxCount) {
    return static_cast<UINT>(::GetWindowText(::GetDlgItem(hDlg, id), buffer, maxCount));
}

BOOL IsWindowVisible(HWND hWnd) {
    QWidget* widget = LiveWidget(hWnd);
    return widget && widget->isVisible() ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
    QWidget* widget = LiveWidget(hWnd);
    return widget && widget->isEnabled() ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hWnd, int cmdShow) {
    QWidget* widget = LiveWidget(hWnd);
    if (!widget) return FALSE;
    const BOOL wasVisible = widget->isHidden() ? FALSE : TRUE;
    switch (cmdShow) {
        case SW_HIDE:
            if (widget->isWindow()) HandOnActivation(widget);
            widget->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            widget->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            widget->showMaximized();
            break;
        case SW_RESTORE:
            widget->showNormal();
            break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            widget->setAttribute(Qt::WA_ShowWithoutActivating);
            widget->show();
            return wasVisible;
        default:
            widget->show();
            break;
    }
    // showing a top-level window (but for the minimised and no-activate forms) activates it
    if (widget->isWindow() && cmdShow != SW_HIDE && cmdShow != SW_SHOWMINIMIZED && cmdShow != SW_MINIMIZE)
        ActivateTopLevel(widget);
    return wasVisible;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
    QWidget* widget = LiveWidget(hWnd);
    if (!widget) return FALSE;
    const BOOL wasDisabled = widget->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
    widget->setEnabled(enable != FALSE);
    // True exactly when the state changes: disabled and enable gives 1 == 1, enabled and disable 0
    // == 0; enabling an enabled window compares 0 with 1 and sends nothing.
    if (wasDisabled == (enable != FALSE)) ::SendMessage(hWnd, WM_ENABLE, enable != FALSE, 0);
    return wasDisabled;
}

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    if (!record) return FALSE;
    QRect area = record->widget()->rect();
    if (rect) area = QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    record->Invalidate(area, erase != FALSE);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
    WindowRecord* record = WindowRecord::Find(hWnd);
    if (!record) return FALSE;
    // repaint() runs Paint before it returns, where update() would leave it to the event loop.
    // With nothing invalid there is no WM_PAINT.
    if (record->HasInvalidRegion() && record->widget()->isVisible())
        record->widget()->repaint(record->InvalidBounds());
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    QPoint pos = QCursor::pos();
    point->x = pos.x();
    point->y = pos.y();
    return TRUE;
}

DWORD GetTickCount() {
    return GetClock().GetTickCount();
}

HWND GetActiveWindow() {
    QWidget* active = ActiveTopLevel();
    if (!active) return nullptr;
    return WindowRecord::Ensure(active)->hwnd();
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(::syscall(SYS_gettid));
}

// ---- registered window classes ----

const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, COLORREF background, BOOL hasBackground) {
    // Callers may keep the returned pointer: map nodes do not move when others are added, so it
    // stays valid while the program runs.
    static std::map<std::string, std::string> names;
    char name[96];
    // The name spells out the four parameters, so equal parameters share one class: style 3, white
    // and an erased background give "Afx:3:", the cursor's address and ":ffffff:1".
    std::snprintf(name, sizeof name, "Afx:%x:%p:%06x:%d", classStyle, static_cast<void*>(cursor), background,
                  hasBackground ? 1 : 0);
    auto [it, added] = names.emplace(name, name);
    if (added) {
        WindowClassInfo info;
        info.plain = true;
        info.classStyle = classStyle;
        info.cursor = cursor;
        info.background = background;
        info.hasBackground = hasBackground != FALSE;
        RegisterWindowClassInfo(it->second.c_str(), info);
    }
    return it->second.c_str();
}
