#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: the widget kinds behind window class names. The controls register
// theirs ("BUTTON", "STATIC", "EDIT", "LISTBOX", ...); CWnd::CreateEx looks the class up.

#include <QWidget>

#include "platform/wnd/win_types.h"

/// What a factory gets: the creation arguments.
struct WindowCreateArgs {
    QWidget* parent = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    const char* text = nullptr;
    UINT id = 0;
    /// The class name as the caller spelled it.
    const char* className = nullptr;
    /// A factory may make this one window plain (an owner-drawn control of a class whose other
    /// windows paint themselves) and add class styles (CS_DBLCLKS) for it.
    mutable bool plain = false;
    mutable UINT extraClassStyle = 0;
};

/// Creates the widget of a window class; NULL on failure. The caller places, names and shows it.
using WindowFactory = QWidget* (*)(const WindowCreateArgs& args);

/// The default processing of a class (what DefWindowProc does for its windows): answers a message
/// for the widget and returns true, or returns false to leave it to the generic processing.
/// WM_SETTEXT (lParam: const char*), WM_GETTEXT (wParam: buffer size, lParam: char*; result: the
/// length copied), WM_GETTEXTLENGTH, WM_SETFONT (wParam: CFont*), BM_SETCHECK / BM_GETCHECK and
/// the class's own messages arrive here.
using ClassProc = bool (*)(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

/// Everything known of a registered class.
struct WindowClassInfo {
    WindowFactory factory = nullptr;
    ClassProc proc = nullptr;
    /// A plain window: the platform erases its background to `background` and shows its surface
    /// (what was drawn into it through device contexts) instead of a widget's own painting.
    bool plain = false;
    COLORREF background = 0xFFFFFF;
    bool hasBackground = true;
    /// Class cursor; NULL keeps the widget's own.
    HCURSOR cursor = nullptr;
    UINT classStyle = 0;
};

/// Registers (or replaces) the factory of a class name; names compare without regard to case.
void RegisterWindowFactory(const char* className, WindowFactory factory, ClassProc proc = nullptr);
/// Registers (or replaces) a class with all its properties.
void RegisterWindowClassInfo(const char* className, const WindowClassInfo& info);
/// The factory of a class name, or NULL.
WindowFactory FindWindowFactory(const char* className);
/// The registered class of a name, or NULL. The pointer stays valid until the class is replaced.
const WindowClassInfo* FindWindowClassInfo(const char* className);
