/*
 * Rebuilds a MSG from a window procedure's arguments and hands it to the shared tooltip control,
 * which needs the full structure to time and place its tips.
 */
#include "views/tool_tip_relay.h"

#include "platform/controls/tool_tip_ctrl.h"
#include "platform/wnd/message_info.h"
#include "platform/wnd/wnd.h"
#include "shell/chat_state.h"

namespace {

bool IsRelayedMessage(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

void RelayToToolTip(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CToolTipCtrl* toolTip = GetChatState()->m_toolTip;
    if (!IsRelayedMessage(message) || toolTip == nullptr) return;
    MSG msg;
    msg.hwnd = wnd->GetSafeHwnd();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Time and position are those of the message the thread last retrieved.
    msg.time = GetMessageTime();
    const DWORD pos = GetMessagePos();
    // The macros keep the sign, so a monitor left of the primary one gives negative coordinates.
    msg.pt.x = GET_X_LPARAM(static_cast<LPARAM>(pos));
    msg.pt.y = GET_Y_LPARAM(static_cast<LPARAM>(pos));
    toolTip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}
