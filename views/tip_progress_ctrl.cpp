/*
 * Offers each window message to the tooltip relay first, then passes it to the progress bar
 * unchanged, so relaying swallows nothing.
 */
#include "views/tip_progress_ctrl.h"

#include "views/tool_tip_relay.h"

CTipProgressCtrl::CTipProgressCtrl() = default;

CTipProgressCtrl::~CTipProgressCtrl() = default;

LRESULT CTipProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    RelayToToolTip(this, message, wParam, lParam);
    return CProgressCtrl::WindowProc(message, wParam, lParam);
}
