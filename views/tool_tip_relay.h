#pragma once
// Relays a window's mouse messages to the chat window's tooltips, so that its tool text appears when
// the pointer rests on it.

#include "platform/wnd/win_types.h"

class CWnd;

/// For WM_MOUSEMOVE, WM_NCMOUSEMOVE and the three button releases (left, right, middle): sends the
/// message, with its time and pointer position, to ChatState::m_toolTip as TTM_RELAYEVENT. Other
/// messages, and any message while there is no tooltip control, are not relayed.
void RelayToToolTip(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
