#pragma once
// Dialog data exchange: DDX_ functions move values between a dialog's controls and its members,
// DDV_ functions validate them. A failed validation shows a box, puts the focus on the control
// and makes UpdateData return FALSE; the functions after a failure do nothing.

#include <string>

#include "platform/wnd/wnd.h"

/// The state of one data exchange (one UpdateData call).
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    /// TRUE: controls to members (and validate); FALSE: members to controls.
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    /// The control with this id (remembered for Fail), or NULL.
    HWND PrepareCtrl(int id);
    /// The same for an edit: a failure selects its text.
    HWND PrepareEditCtrl(int id);
    /// The last prepared control.
    HWND LastControl() const { return m_lastControl; }
    /// Marks the exchange failed and puts the focus on the last prepared control.
    void Fail();
    BOOL Failed() const { return m_failed; }

private:
    HWND m_lastControl = nullptr;
    BOOL m_lastWasEdit = FALSE;
    BOOL m_failed = FALSE;
};

/// A text of at most size - 1 characters (the copy is bounded by the buffer).
void DDX_Text(CDataExchange* dx, int id, char* buffer, int size);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
/// A whole number; saving a text that is not one fails with "Please enter an integer.".
void DDX_Text(CDataExchange* dx, int id, int& value);
/// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* dx, int id, int& value);
/// A group of radio buttons starting at id (up to the next WS_GROUP control): the index of the
/// checked one, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
/// A list box's selected row index (-1: none).
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
/// A list box's selected row text: saving reads it ("" without a selection), loading selects
/// the first row beginning with the text.
void DDX_LBString(CDataExchange* dx, int id, char* buffer, int size);
void DDX_LBString(CDataExchange* dx, int id, std::string& value);
/// A combo box's text: saving reads it, loading selects the first entry beginning with it (or
/// sets the edit field's text).
void DDX_CBString(CDataExchange* dx, int id, char* buffer, int size);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
/// Binds the control to a member object (subclasses it) the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

/// Loading: limits the last edit to maxChars. Saving: a longer value fails with "Enter no more
/// than %d characters.".
void DDV_MaxChars(CDataExchange* dx, const char* value, int maxChars);
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars);
