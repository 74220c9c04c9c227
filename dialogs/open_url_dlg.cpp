#include "dialogs/open_url_dlg.h"

#include "platform/wnd/data_exchange.h"
#include "res/small_dialog_templates.h"
#include "shell/browser_services.h"

namespace {

constexpr int kUrlSize = 256;
constexpr char kTargetWindow[] = "zeltodisplay";

/// The address offered next time.
char g_rememberedUrl[kUrlSize] = "http://";

}  // namespace

COpenUrlDlg::COpenUrlDlg(CWnd* parent) : CDialog(IDD_OPEN_URL, parent) {}

COpenUrlDlg::~COpenUrlDlg() = default;

void COpenUrlDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_URL_EDIT, m_urlEdit);
}

BOOL COpenUrlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_urlEdit.SetWindowText(g_rememberedUrl);
    m_urlEdit.SetSel(0, -1);
    m_urlEdit.SendMessage(EM_SCROLLCARET);
    m_urlEdit.SetFocus();
    return FALSE;
}

// The text goes to the browser as typed: no scheme is added, an empty text is opened as well.
void COpenUrlDlg::OnOK() {
    m_urlEdit.GetWindowText(g_rememberedUrl, kUrlSize);
    NPN_GetURL(g_rememberedUrl, kTargetWindow);
    CDialog::OnOK();
}
