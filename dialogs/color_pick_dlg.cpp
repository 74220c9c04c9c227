/*
 * Turns a click on one of eight icon buttons into a colour code and ends the dialog with it. One
 * table ties each button id to its handler and serves twice: OnInitDialog walks it to load the
 * icons, OnCommand to find the handler. The handlers all end in Choose, which stores the code for
 * the caller to read once DoModal has returned.
 */
#include "dialogs/color_pick_dlg.h"

#include "dialogs/user_prefs.h"
#include "platform/app/win_app.h"
#include "platform/wnd/data_exchange.h"
#include "platform/wnd/icon.h"
#include "res/preferences_templates.h"

namespace {

struct PickButton {
    int id;
    void (CColorPickDlg::*handler)();
};

// A button missing from this table would get no icon, and its click would go to the base class.
const PickButton kPickButtons[] = {
    {IDC_PICK_WHITE, &CColorPickDlg::OnWhite}, {IDC_PICK_BLACK, &CColorPickDlg::OnBlack},
    {IDC_PICK_BLUE, &CColorPickDlg::OnBlue},   {IDC_PICK_CYAN, &CColorPickDlg::OnCyan},
    {IDC_PICK_GREEN, &CColorPickDlg::OnGreen}, {IDC_PICK_MAGENTA, &CColorPickDlg::OnMagenta},
    {IDC_PICK_RED, &CColorPickDlg::OnRed},     {IDC_PICK_YELLOW, &CColorPickDlg::OnYellow},
};

}  // namespace

CColorPickDlg::CColorPickDlg(CWnd* parent) : CDialog(IDD_COLOR_PICK, parent) {}

CColorPickDlg::~CColorPickDlg() = default;

void CColorPickDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PICK_YELLOW, m_yellowButton);
    DDX_Control(dx, IDC_PICK_WHITE, m_whiteButton);
    DDX_Control(dx, IDC_PICK_RED, m_redButton);
    DDX_Control(dx, IDC_PICK_MAGENTA, m_magentaButton);
    DDX_Control(dx, IDC_PICK_GREEN, m_greenButton);
    DDX_Control(dx, IDC_PICK_CYAN, m_cyanButton);
    DDX_Control(dx, IDC_PICK_BLUE, m_blueButton);
    DDX_Control(dx, IDC_PICK_BLACK, m_blackButton);
}

BOOL CColorPickDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const PickButton& pick : kPickButtons) {
        // The icon's resource id is the button's id plus a fixed offset, so the icons must be
        // numbered in the same order and with the same gaps as the buttons.
        HICON icon = LoadIcon(AfxGetInstanceHandle(), static_cast<UINT>(pick.id) + IDI_PICK_OFFSET);
        if (CWnd* button = GetDlgItem(pick.id))
            button->SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    }
    return TRUE;
}

BOOL CColorPickDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const PickButton& pick : kPickButtons) {
            if (LOWORD(wParam) != pick.id) continue;
            (this->*pick.handler)();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CColorPickDlg::Choose(int code) {
    // The code is stored before the dialog ends, because the caller reads it as soon as it sees
    // IDOK.
    m_colorCode = code;
    EndDialog(IDOK);
}

void CColorPickDlg::OnWhite() {
    Choose(COLORCODE_WHITE);
}
void CColorPickDlg::OnBlack() {
    Choose(COLORCODE_BLACK);
}
void CColorPickDlg::OnBlue() {
    Choose(COLORCODE_BLUE);
}
void CColorPickDlg::OnCyan() {
    Choose(COLORCODE_CYAN);
}
void CColorPickDlg::OnGreen() {
    Choose(COLORCODE_GREEN);
}
void CColorPickDlg::OnMagenta() {
    Choose(COLORCODE_MAGENTA);
}
void CColorPickDlg::OnRed() {
    Choose(COLORCODE_RED);
}
void CColorPickDlg::OnYellow() {
    Choose(COLORCODE_YELLOW);
}
