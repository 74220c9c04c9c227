#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: key events as the window system describes them, and the keyboard
// hook (SetWindowsHookEx in wnd.h) that sees every key before the windows do.

#include <QPointer>

#include "platform/wnd/win_types.h"

class QKeyEvent;
class QWidget;

/// The virtual-key code of a key event: letters and digits as their ASCII capitals, keypad
/// keys as VK_NUMPAD0.. and VK_ADD.., function keys VK_F1..; 0 for keys without a code.
UINT VirtualKeyFromQt(const QKeyEvent& event);
/// The key flags of a key message's lParam: repeat count (low word), scan code (bits 16-23),
/// extended key (24), Alt down (29), previous state (30), released (31).
LPARAM KeyFlagsFromQt(const QKeyEvent& event);

/// Qt hands an unaccepted key event on to the parents of its receiver; this tells a delivery
/// that carries on such a walk from the first one, so a key is acted on once.
class KeyDeliveryTracker {
public:
    /// True when the event is the one last seen and the receiver is above the widget it was seen at.
    bool IsPropagation(const QKeyEvent* event, const QWidget* receiver) const;
    void Seen(const QKeyEvent* event, QWidget* receiver);

private:
    const QKeyEvent* m_event = nullptr;
    int m_type = 0;
    int m_key = 0;
    unsigned long long m_timestamp = 0;
    QPointer<QWidget> m_receiver;
};
