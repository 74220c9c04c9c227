#pragma once
// Inside the platform only: handles are the widgets' addresses.

#include <QWidget>

#include "platform/win_types.h"

inline QWidget* WidgetFromHwnd(HWND hWnd) { return reinterpret_cast<QWidget*>(hWnd); }
inline HWND HwndFromWidget(QWidget* widget) { return reinterpret_cast<HWND>(widget); }
