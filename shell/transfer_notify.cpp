// What the user sees of a file transfer.
#include "shell/transfer_notify.h"

#include <cstring>
#include <string>

#include "platform/app/bounded_copy.h"
#include "platform/wnd/file_dialog.h"
#include "platform/wnd/message_box.h"
#include "protocol/file_transfer.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"

namespace {

constexpr char kTitle[] = "Transfer Request";
constexpr char kBlankStatus[] = " ";
constexpr char kFailedStatus[] = "File transfer failed.";
constexpr UINT kBoxType = MB_OK | MB_SETFOREGROUND;
constexpr std::uintptr_t kRangeMask = 0xFFFF;
/// Room for a formatted box text: the fixed words and the longest name, sender and path.
constexpr int kTextSize = 512;

void ShowBox(const char* text) {
    MessageBox(nullptr, text, kTitle, kBoxType);
}

/// Shows the progress bar, its range the low 16 bits of the chunk count.
void ShowProgress(CChatDlg* chatDlg, std::uint32_t chunks) {
    chatDlg->m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<int>(chunks & kRangeMask)));
    chatDlg->m_progress.ShowWindow(SW_SHOW);
}

void SetProgress(CChatDlg* chatDlg, std::intptr_t chunks) {
    chatDlg->m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(chunks), 0);
}

void ShowCannotOpen(const char* path) {
    char text[kTextSize];
    FormatBounded(text, sizeof text, "Cannot open file %s.", path);
    ShowBox(text);
}

/// Asks whether to take the offered file and where to save it; 1 with the chosen path in the
/// record's name.
int AskAboutOffer(CChatDlg* chatDlg, TransferOfferRecord* record) {
    char question[kTextSize];
    FormatBounded(question, sizeof question,
                  "User %s wants to send file '%s' (%d bytes).\nDo you want to receive it?", record->info,
                  record->name, static_cast<int>(record->fileSize));
    if (MessageBox(nullptr, question, kTitle, MB_YESNO | MB_SETFOREGROUND) != IDYES) return 0;
    CFileDialog dialog(FALSE, nullptr, record->name, OFN_OVERWRITEPROMPT, nullptr, nullptr);
    if (dialog.DoModal() != IDOK) return 0;
    const std::string path = dialog.GetPathName();
    // a cut path would name another file: it is not taken
    if (path.size() >= sizeof record->name) {
        ShowCannotOpen(path.c_str());
        return 0;
    }
    std::memset(record->name, 0, sizeof record->name);
    CopyBounded(record->name, sizeof record->name, path.c_str());
    chatDlg->ShowStatusText(kBlankStatus, 1);
    ShowProgress(chatDlg, record->chunkCount);
    return 1;
}

void ReportProblem(std::intptr_t problem, std::intptr_t arg) {
    if (problem == TRANSFER_PROBLEM_NO_SOURCE) {
        ShowCannotOpen(reinterpret_cast<const char*>(arg));
    } else if (problem == TRANSFER_PROBLEM_NO_PEER) {
        ShowBox("Remote client cannot receive files.");
    }
}

/// The status text at the end: a transfer cut short says so (a refusal has had its box).
const char* EndedText(std::intptr_t stopCode) {
    const bool failed = stopCode == TRANSFER_STOP_RESENDS || stopCode == TRANSFER_STOP_SOCKET ||
                        stopCode == TRANSFER_STOP_FILE;
    return failed ? kFailedStatus : kBlankStatus;
}

}  // namespace

int TransferNotify(int event, std::intptr_t n, std::intptr_t arg) {
    ChatState* state = GetChatState();
    CChatDlg* chatDlg = state ? state->m_chatDlg : nullptr;
    if (chatDlg == nullptr) return 0;
    switch (event) {
        case TRANSFER_NOTIFY_SENT:
        case TRANSFER_NOTIFY_RECEIVED:
            SetProgress(chatDlg, n);
            break;
        case TRANSFER_NOTIFY_ENDED:
            chatDlg->m_progress.ShowWindow(SW_HIDE);
            chatDlg->ShowStatusText(EndedText(n), 0);
            break;
        case TRANSFER_NOTIFY_OFFER:
            return AskAboutOffer(chatDlg, reinterpret_cast<TransferOfferRecord*>(n));
        case TRANSFER_NOTIFY_BUSY:
            if (arg == 1) ShowBox("Remote client cannot receive a file at this time.");
            break;
        case TRANSFER_NOTIFY_GRANTED:
            if (arg == 1) chatDlg->ShowStatusText("Connection granted.", 1);
            break;
        case TRANSFER_NOTIFY_REFUSED:
            ShowBox("Request to send was rejected.\nTransfer aborted.");
            break;
        case TRANSFER_NOTIFY_ACCEPTED:
            chatDlg->ShowStatusText(kBlankStatus, 0);
            ShowProgress(chatDlg, static_cast<std::uint32_t>(n));
            break;
        case TRANSFER_NOTIFY_PROBLEM:
            ReportProblem(n, arg);
            break;
        case TRANSFER_NOTIFY_OFFERING:
            chatDlg->ShowStatusText("Getting permission to send...", 1);
            break;
        case TRANSFER_NOTIFY_CONNECTED:
            chatDlg->ShowStatusText("Establishing a connection...", 1);
            break;
        default:
            break;
    }
    return 0;
}
