#pragma once
// CDialog: a window built from a dialog template, run modeless (Create) or modal (DoModal).

#include "platform/gdi/font.h"
#include "platform/wnd/dialog_template.h"
#include "platform/wnd/wnd.h"

class CDataExchange;

// Dialog template styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;

// Dialog messages: the default button's id.
enum : UINT { DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1 };
/// The high word of DM_GETDEFID's answer when there is a default button.
inline constexpr WORD DC_HASDEFID = 0x534B;

/// A dialog. The widget is a window of the class "#32770": a child widget of the parent for a
/// template with WS_CHILD, else a top-level QDialog (captioned when the template says so) owned
/// by the parent. The controls come from the template's items, converted from dialog units to
/// pixels by the template font's base units (MapDialogRect); a COMBOBOX or LISTBOX item's text
/// holds its initial list entries, one a line ("Yes\nNo\nAsk Me"). Once every control exists the
/// dialog gets WM_INITDIALOG (OnInitDialog); TRUE from it puts the focus on the first tab stop.
/// A pop-up is centred over its owner with DS_CENTER, on the mouse pointer with DS_CENTERMOUSE.
///
/// In a top-level dialog Enter presses the default button (SetDefID, else the BS_DEFPUSHBUTTON,
/// else IDOK) and Escape sends IDCANCEL, as does the close box; IDOK runs OnOK and IDCANCEL
/// OnCancel. DoModal runs a nested event loop, so every other window, timer and socket keeps
/// working while it waits; the dialog is modal to its owner's window, or to the application
/// without one, and is a QDialog that QApplication::activeModalWidget() finds.
class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    using CWnd::Create;
    /// Creates the dialog modeless; it shows itself when the template has WS_VISIBLE.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    /// Creates and runs the dialog modally; returns EndDialog's result, or -1 when the dialog
    /// could not be created.
    virtual int DoModal();
    /// Makes DoModal build the dialog from a template that is not registered (it must outlive
    /// the modal run) instead of the one registered under the dialog's id.
    BOOL InitModalIndirect(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
    /// Ends the dialog with a result: a modal loop returns it; a modeless dialog is hidden.
    void EndDialog(int result);

    /// WM_INITDIALOG: the base loads the controls through data exchange and returns TRUE.
    virtual BOOL OnInitDialog();
    /// IDOK: saves and validates the controls through data exchange; the dialog ends with IDOK
    /// only when that succeeds.
    virtual void OnOK();
    /// IDCANCEL: ends the dialog with IDCANCEL.
    virtual void OnCancel();

    /// Runs DoDataExchange: save TRUE reads the controls into the members (and validates),
    /// FALSE loads the members into the controls. FALSE when a validation failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    /// Moves the focus to a control (an edit gets its whole text selected).
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    /// MAKELONG(id, DC_HASDEFID).
    DWORD GetDefID() const;

    /// Converts a rectangle from this dialog's units to pixels.
    void MapDialogRect(RECT* rect) const;
    /// The base units (average character width and height in pixels) of a dialog font.
    static CSize BaseUnitsOf(const char* fontName, int pointSize);
    /// Dialog units to pixels: x * base.cx / 4, y * base.cy / 8, rounded.
    static CRect DialogUnitsToPixels(const RECT& units, CSize baseUnits);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// The close box: IDCANCEL, as Escape.
    void OnClose() override;

protected:
    /// Binds the controls to the members (DDX_ and DDV_ functions); the default binds nothing.
    virtual void DoDataExchange(CDataExchange* dx);

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
    /// The template of InitModalIndirect, or NULL.
    const DialogTemplate* m_lpDialogTemplate = nullptr;

private:
    BOOL CreateFromTemplate(const DialogTemplate& dialogTemplate, CWnd* parent);
    void CreateControls(const DialogTemplate& dialogTemplate);
    void Initialise();
    void ShowAndFocus();

    /// The template's font: the dialog's and every control's (WM_SETFONT).
    CFont m_font;
    CSize m_baseUnits;
    UINT m_defId = IDOK;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = IDCANCEL;
};
