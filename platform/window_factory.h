#pragma once
// Inside the platform only: the widget kinds behind window class names. The controls register
// theirs ("BUTTON", "STATIC", "EDIT", "LISTBOX", ...); CWnd::CreateEx looks the class up.

#include <QWidget>

#include "platform/win_types.h"

/// What a factory gets: the creation arguments.
struct WindowCreateArgs {
    QWidget* parent = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    const char* text = nullptr;
    UINT id = 0;
};

/// Creates the widget of a window class; NULL on failure. The caller places, names and shows it.
using WindowFactory = QWidget* (*)(const WindowCreateArgs& args);

/// Registers (or replaces) the factory of a class name; names compare without regard to case.
void RegisterWindowFactory(const char* className, WindowFactory factory);
/// The factory of a class name, or NULL.
WindowFactory FindWindowFactory(const char* className);
