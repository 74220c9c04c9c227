#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: the object named "zeltoWnd" under every window the platform creates.
// A test driver that does not link the platform finds it with findChild and posts a message
// to the window through it (QMetaObject::invokeMethod).

#include <QObject>

class QWidget;

/// Posts messages to the window it belongs to.
class WindowPoster : public QObject {
    Q_OBJECT
public:
    explicit WindowPoster(QWidget* window);

    /// Queues a message for the window (as PostMessage); false when the window is gone.
    Q_INVOKABLE bool postMessage(uint message, qulonglong wParam, qlonglong lParam);
};
