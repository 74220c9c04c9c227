#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: handles are the widgets' addresses, and the module's 8-bit texts
// meet Qt's strings here.

#include <QString>
#include <QWidget>
#include <string>

#include "platform/wnd/win_types.h"

inline QWidget* WidgetFromHwnd(HWND hWnd) {
    return reinterpret_cast<QWidget*>(hWnd);
}
inline HWND HwndFromWidget(QWidget* widget) {
    return reinterpret_cast<HWND>(widget);
}

/// The module's texts are 8-bit (one byte a character, Latin-1).
inline QString QStringFromAnsi(const char* text) {
    return QString::fromLatin1(text ? text : "");
}
inline std::string AnsiFromQString(const QString& text) {
    return text.toLatin1().toStdString();
}
