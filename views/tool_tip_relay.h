#pragma once
// Hands the mouse messages of a window to the chat window's tooltip control, so that hovering the
// window shows its tool text.

#include "platform/wnd/win_types.h"

class CWnd;

/// For WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONUP and WM_MBUTTONUP: sends the
/// message, with its time and pointer position, to ChatState::m_toolTip as TTM_RELAYEVENT. Other
/// messages, and any message while there is no tooltip control, are not relayed.
void RelayToToolTip(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
