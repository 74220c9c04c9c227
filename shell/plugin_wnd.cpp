/*
 * Hosts the chat window inside the plug-in window and passes files on to it. The client rectangle
 * in the shared chat state is refreshed before each layout here; files that come before
 * ShowChatWindow has created the chat window are ignored.
 */
#include "shell/plugin_wnd.h"

#include "res/resource_ids.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"

CPluginWnd::~CPluginWnd() {
    delete m_chatDlg;
}

void CPluginWnd::KeepClientRect() {
    GetClientRect(&GetChatState()->m_clientRect);
}

void CPluginWnd::ShowChatWindow() {
    KeepClientRect();
    if (m_chatDlg == nullptr)
        m_chatDlg = new CChatDlg(IDD_CHAT, this);
    else
        m_chatDlg->Relayout();
}

void CPluginWnd::OpenChatFile(const char* path) {
    if (m_chatDlg != nullptr) m_chatDlg->OpenChatFile(path);
}

void CPluginWnd::StoreDownloadedFile(const char* path, const char* url) {
    if (m_chatDlg != nullptr) m_chatDlg->StoreDownloadedFile(path, url);
}

void CPluginWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    KeepClientRect();
    // A size can arrive before the chat window exists; the rectangle is kept all the same.
    if (m_chatDlg == nullptr) return;
    // after the move the chat window's size handler lays the children out once more
    m_chatDlg->Relayout();
    m_chatDlg->MoveWindow(0, 0, cx, cy, TRUE);
}
