#include "shell/chat_dlg.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/string_table.h"
#include "platform/win_app.h"
#include "res/resource_ids.h"
#include "shell/chat_state.h"

namespace {

// The text that shows the window is alive until the views come.
constexpr UINT IDC_STATUS_TEXT = 1200;
constexpr int kStatusTop = 28;
constexpr int kStatusMargin = 4;

constexpr char kTypeKeyword[] = "type";
constexpr char kTitleKeyword[] = "title";
constexpr char kRoomTypeWord[] = "zelto";
constexpr int kLineSize = 256;

// The value after a keyword at the start of line, blanks skipped, up to the line end (or the
// next blank unless wholeLine); empty when the line is not the keyword's.
std::string ValueOf(const char* line, const char* keyword, bool wholeLine) {
    while (*line == ' ') ++line;
    const std::size_t keywordLength = std::strlen(keyword);
    if (strncasecmp(line, keyword, keywordLength) != 0) return {};
    const char* value = line + keywordLength;
    while (*value == ' ') ++value;
    const char* end = value;
    while (*end != '\0' && *end != '\r' && *end != '\n' && (wholeLine || *end != ' ')) ++end;
    return std::string(value, end);
}

}  // namespace

CChatDlg::CChatDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
    ChatState* state = GetChatState();
    state->m_chatDlg = this;
    state->m_toolTip = nullptr;
    LoadString(AfxGetInstanceHandle(), IDS_CLIENT_VERSION, state->m_clientVersion, CHAT_FIELD_SIZE);
    state->m_protocolType = PROTOCOL_ROOM;
    Create(templateId, parent);
}

CChatDlg::~CChatDlg() = default;

BOOL CChatDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_statusText.Create("STATIC", LoadStringText(IDS_FULL_NAME).c_str(), WS_CHILD | WS_VISIBLE,
                        CRect(0, 0, 0, 0), this, IDC_STATUS_TEXT);
    m_initialised = 1;
    Relayout();
    return TRUE;
}

void CChatDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    Relayout();
}

void CChatDlg::OpenChatFile(const char* path) {
    if (path == nullptr) return;
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return;
    std::string type;
    std::string title;
    char line[kLineSize];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::string value = ValueOf(line, kTypeKeyword, false); !value.empty()) type = value;
        if (std::string value = ValueOf(line, kTitleKeyword, true); !value.empty()) title = value;
    }
    std::fclose(file);
    GetChatState()->m_protocolType = type == kRoomTypeWord ? PROTOCOL_ROOM : PROTOCOL_IRC;
    ShowDocumentLine(("Chat document: " + (title.empty() ? std::string(path) : title)).c_str());
}

void CChatDlg::StoreDownloadedFile(const char*, const char*) {
    GetChatState()->m_urlFetchTimedOut = 0;
}

void CChatDlg::Relayout() {
    if (!m_initialised) return;
    const CRect client(GetChatState()->m_clientRect);
    MoveWindow(client, TRUE);
    m_statusText.MoveWindow(kStatusMargin, kStatusTop, client.Width() - 2 * kStatusMargin,
                            client.Height() - kStatusTop - kStatusMargin, TRUE);
}

void CChatDlg::ShowDocumentLine(const char* text) {
    const std::string shown = LoadStringText(IDS_FULL_NAME) + "\n" + text;
    m_statusText.SetWindowText(shown.c_str());
}
