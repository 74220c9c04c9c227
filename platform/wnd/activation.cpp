// The active top-level window and how activation passes from one window to another.
#include "platform/internal/activation.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

/// The window the platform asked the desktop to activate and that the desktop has not named yet.
QPointer<QWidget> g_requested;

bool Shown(const QWidget* window) {
    return window && window->isVisible() && !window->isMinimized();
}

/// Tooltips, menus and windows that take no keyboard are never the active window.
bool CanBeActive(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return type != Qt::ToolTip && type != Qt::Popup &&
           !(window->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

/// Any window the desktop names active answers the request, and so does the application's
/// deactivation: from then on Qt's word counts.
void WatchActivation() {
    static bool watching = false;
    if (watching || !qApp) return;
    watching = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
        if (now) g_requested = nullptr;
    });
    // the user went to another application: no window of this one is active, whatever was asked
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) g_requested = nullptr;
    });
}

QWidget* OwnerOf(const QWidget* window) {
    if (QWidget* parent = window->parentWidget()) return parent->window();
    return TransientParentOf(window);
}

/// Whether a modal window other than the window (or the window that is going) keeps the keyboard
/// from it; a window opened from the modal window itself is not kept from it.
bool Blocked(const QWidget* window, const QWidget* leaving) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window || modal == leaving || !modal->isVisible()) return false;
    for (const QWidget* up = OwnerOf(window); up; up = OwnerOf(up)) {
        if (up == modal) return false;
    }
    return true;
}

void Activate(QWidget* window, const QWidget* leaving) {
    if (!window) return;
    window = window->window();
    if (!Shown(window) || !CanBeActive(window) || Blocked(window, leaving)) return;
    WatchActivation();
    // the offscreen platforms stack nothing (and say so for every raise)
    static const bool stacks = !QGuiApplication::platformName().startsWith(QLatin1String("offscreen")) &&
                               QGuiApplication::platformName() != QLatin1String("minimal");
    if (stacks) window->raise();
    window->activateWindow();
    // the desktop may have answered already (it does so at once for some platforms)
    g_requested = QApplication::activeWindow() == window ? nullptr : window;
}

}  // namespace

QWidget* ActiveTopLevel() {
    if (Shown(g_requested.data())) return g_requested.data();
    QWidget* active = QApplication::activeWindow();
    return Shown(active) ? active : nullptr;
}

void ActivateTopLevel(QWidget* window) {
    Activate(window, nullptr);
}

void HandOnActivation(QWidget* leaving) {
    if (!leaving || !leaving->isWindow() || ActiveTopLevel() != leaving) return;
    if (g_requested == leaving) g_requested = nullptr;
    QWidget* next = OwnerOf(leaving);
    if (next && next != leaving) Activate(next, leaving);
}

void SetTransientParent(QWidget* window, QWidget* parent) {
    if (!window || !parent || window->parentWidget()) return;
    parent = parent->window();
    if (parent == window || !parent->windowHandle()) return;
    // the native window must exist to carry the relation; it is made now instead of at the show
    window->winId();
    if (QWindow* handle = window->windowHandle()) handle->setTransientParent(parent->windowHandle());
}

QWidget* OpenModalOver(QWidget* dialog, QWidget* owner) {
    if (owner) return owner->window();
    QWidget* over = ActiveTopLevel();
    if (over && over != dialog) SetTransientParent(dialog, over);
    return over;
}

void GiveActivationBack(QWidget* dialog, QWidget* over) {
    QWidget* active = ActiveTopLevel();
    if (over && (!active || active == dialog)) ActivateTopLevel(over);
}

QWidget* TransientParentOf(const QWidget* window) {
    if (!window || window->parentWidget() || !window->windowHandle()) return nullptr;
    QWindow* parent = window->windowHandle()->transientParent();
    if (!parent) return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == parent) return top;
    }
    return nullptr;
}
