/*
 * Gives a widget a named child object that posts messages to that widget's window, takes plain Qt
 * integer types, and goes away together with the widget.
 */
#include "platform/internal/window_poster.h"

#include <QWidget>

#include "platform/internal/qt_handles.h"
#include "platform/wnd/wnd.h"

WindowPoster::WindowPoster(QWidget* window) : QObject(window) {
    setObjectName(QStringLiteral("zeltoWnd"));
}

bool WindowPoster::postMessage(uint message, qulonglong wParam, qlonglong lParam) {
    auto* window = qobject_cast<QWidget*>(parent());
    if (!window) return false;
    return ::PostMessage(HwndFromWidget(window), message, static_cast<WPARAM>(wParam),
                         static_cast<LPARAM>(lParam)) != FALSE;
}
