/*
 * Fills the version label as the dialog opens, joining the full name from the string table with
 * the client version kept in the shared chat state, one blank between them.
 */
#include "dialogs/about_dlg.h"

#include <cstdio>
#include <string>

#include "platform/app/bounded_copy.h"
#include "platform/app/string_table.h"
#include "res/resource_ids.h"
#include "res/small_dialog_templates.h"
#include "shell/chat_state.h"

namespace {

/// The module's name (at most 99 characters), a blank and the version.
constexpr int kVersionLineSize = 2 * CHAT_FIELD_SIZE;

}  // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUT, parent) {}

CAboutDlg::~CAboutDlg() = default;

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::string fullName = LoadStringText(IDS_FULL_NAME);
    char line[kVersionLineSize] = {};
    FormatBounded(line, sizeof line, "%s %s", fullName.c_str(), GetChatState()->m_clientVersion);
    SetDlgItemText(IDC_ABOUT_VERSION, line);
    // TRUE leaves the first focus to the framework, as nothing here sets it.
    return TRUE;
}
