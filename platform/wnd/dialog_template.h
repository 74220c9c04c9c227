#pragma once
// Dialog templates: the resource data a dialog is built from, in dialog units.

#include <cstddef>

#include "platform/wnd/win_types.h"

/// One control of a dialog template.
struct DialogItem {
    int id = 0;
    /// Window class: "BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "RichEdit",
    /// "msctls_progress32", "msctls_trackbar32" or a registered class name.
    const char* kind = "STATIC";
    DWORD style = 0;
    DWORD exStyle = 0;
    const char* text = "";
    short x = 0, y = 0, cx = 0, cy = 0;
};

/// A dialog template: the dialog's own box, caption, font and controls.
struct DialogTemplate {
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    const char* caption = "";
    const char* fontName = "MS Sans Serif";
    int fontSize = 8;
    const DialogItem* items = nullptr;
    std::size_t itemCount = 0;
};

/// Makes a template findable by its id (the module registers its resources when it loads).
void RegisterDialogTemplate(const DialogTemplate* dialogTemplate);
/// The template with the id, or NULL.
const DialogTemplate* FindDialogTemplate(UINT id);
