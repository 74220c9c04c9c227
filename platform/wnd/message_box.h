#pragma once
// Message boxes: a modal box with a text, a caption, a set of buttons and an icon. The box runs a
// nested event loop, so timers, sockets and posted messages keep running while it waits.

#include "platform/wnd/win_types.h"

// Button sets, icons, default button and modality of MessageBox's type.
enum : UINT {
    MB_OK = 0x00000000,
    MB_OKCANCEL = 0x00000001,
    MB_ABORTRETRYIGNORE = 0x00000002,
    MB_YESNOCANCEL = 0x00000003,
    MB_YESNO = 0x00000004,
    MB_RETRYCANCEL = 0x00000005,
    MB_TYPEMASK = 0x0000000F,

    MB_ICONHAND = 0x00000010,
    MB_ICONERROR = MB_ICONHAND,
    MB_ICONSTOP = MB_ICONHAND,
    MB_ICONQUESTION = 0x00000020,
    MB_ICONEXCLAMATION = 0x00000030,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONASTERISK = 0x00000040,
    MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_ICONMASK = 0x000000F0,

    MB_DEFBUTTON1 = 0x00000000,
    MB_DEFBUTTON2 = 0x00000100,
    MB_DEFBUTTON3 = 0x00000200,
    MB_DEFMASK = 0x00000F00,

    MB_APPLMODAL = 0x00000000,
    MB_SYSTEMMODAL = 0x00001000,
    MB_TASKMODAL = 0x00002000,
    MB_SETFOREGROUND = 0x00010000,
    MB_TOPMOST = 0x00040000,
};

/// Shows a modal message box and returns the id of the button pressed (IDOK, IDCANCEL, IDYES,
/// IDNO, IDRETRY, IDABORT, IDIGNORE). With an owner the box is modal to the owner's window, else
/// to the application. A NULL caption shows "Error".
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

/// The framework's application message box: no owner, the application object's name as the
/// caption (the program's name without an application object).
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
