#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: the window classes of the standard controls and the dialog
// ("BUTTON", "STATIC", "EDIT", "RichEdit", "LISTBOX", "COMBOBOX", "msctls_progress32",
// "msctls_trackbar32", "tooltips_class32", "#32770").

/// Registers the factories and default procedures of every control class and of the dialog
/// class. Idempotent and cheap after the first call: window creation calls it before looking a
/// class up.
void RegisterControlClasses();

// The registration of each class, called by RegisterControlClasses.
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterRichEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterProgressClass();
void RegisterSliderClass();
void RegisterToolTipClass();
void RegisterDialogClass();
