/*
 * Holds three dialog templates as constant data and registers them, so that tests can create
 * dialogs by template id. Each template points to an array of control descriptions whose ids the
 * tests use to look the controls up. RegisterTestTemplates has to run before a dialog is created
 * from one of these ids. Positions and sizes are in dialog units, and the tests expect exact
 * pixels computed from them, so a changed number here also changes expectations there.
 */
#pragma once
// Dialog templates the dialog and control tests build their dialogs from.

#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/dialog_template.h"

namespace dialog_test {

enum : UINT {
    kChildTemplate = 9129,
    kFormTemplate = 9161,
    kEmptyTemplate = 9162,
};

// The ids are distinct across both control arrays, so a test cannot mistake a control of one
// dialog for one of the other.
enum : int {
    kNameList = 1001,
    kFrame = 1006,
    kEmotionList = 1033,
    kPlaceholder = 1089,
    kEdit = 1051,
    kLinkEdit = 1052,
    kCheck = 1065,
    kRadioA = 1070,
    kRadioB = 1071,
    kCombo = 1072,
    kList = 1086,
    kLabel = 1100,
};

// The last four numbers are x, y, width and height. None of these controls has WS_TABSTOP. The
// frame and the placeholder also lack WS_VISIBLE and so start hidden.
inline const DialogItem kChildItems[] = {
    {kNameList, "LISTBOX",
     LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_VISIBLE, 0, "", 209, 12,
     67, 78},
    {kFrame, "STATIC", SS_SUNKEN, 0, "", 0, 15, 153, 62},
    {kEmotionList, "LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_VISIBLE, 0, "", 151, 12, 59, 78},
    {kPlaceholder, "STATIC", 0, 0, "", 1, 75, 151, 15},
};

/// The chat window's shape: a child dialog of 276 x 92 units.
inline const DialogTemplate kChild = {
    kChildTemplate, WS_CHILD, 0, 0, 0, 276, 92, "", "MS Sans Serif", 8, kChildItems, std::size(kChildItems)};

// The order matters: the edit is the first entry with WS_TABSTOP and the link edit the next, which
// the focus tests rely on. WS_GROUP on the first radio button opens a group that the second joins,
// and WS_GROUP on the combo box ends it.
inline const DialogItem kFormItems[] = {
    {kLabel, "STATIC", SS_LEFT | WS_VISIBLE, 0, "&URL:", 7, 9, 30, 8},
    {kEdit, "EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, "", 40, 7, 120, 12},
    {kLinkEdit, "EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, "", 40, 22, 120, 12},
    {kCheck, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0, "Echo what you say", 7, 38, 100, 10},
    {kRadioA, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0, "Brief", 7, 50, 50, 10},
    {kRadioB, "BUTTON", BS_AUTORADIOBUTTON | WS_VISIBLE, 0, "Verbose", 60, 50, 50, 10},
    {kCombo, "COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0,
     "Yes\nNo\nAsk Me", 7, 64, 80, 60},
    {kList, "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, "", 110,
     64, 60, 40},
    {IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, "OK", 170, 7, 50, 14},
    {IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, "Cancel", 170, 24, 50, 14},
};

/// A pop-up form with one of every common control.
inline const DialogTemplate kForm = {kFormTemplate,
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                     0,
                                     0,
                                     0,
                                     226,
                                     110,
                                     "Test Form",
                                     "MS Sans Serif",
                                     8,
                                     kFormItems,
                                     std::size(kFormItems)};

/// A pop-up with no controls at all.
inline const DialogTemplate kEmpty = {kEmptyTemplate, WS_POPUP | WS_CAPTION, 0, 0,       0, 100, 40,
                                      "Empty",        "MS Sans Serif",       8, nullptr, 0};

// The templates are inline variables with static storage, so their addresses are the same in every
// source file and stay valid for the whole run. Fixtures may call this once per test.
inline void RegisterTestTemplates() {
    RegisterDialogTemplate(&kChild);
    RegisterDialogTemplate(&kForm);
    RegisterDialogTemplate(&kEmpty);
}

}  // namespace dialog_test
