// Feeds arbitrary bytes to the room protocol's incoming stream the way the receive loop does: in
// two reads split where the first byte says, the unconsumed tail of a read kept in front of the
// next. The display has no window, so the engine's own parsing is what runs; the blocks act on a
// real user list, and every box or dialog a block brings up is answered at once.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dialogs/buddy_dlg.h"
#include "dialogs/emotions_dlg.h"
#include "fuzz/fuzz_feed.h"
#include "platform/controls/list_box.h"
#include "protocol/room_protocol.h"
#include "res/chat_resources.h"
#include "shell/chat_state.h"
#include "views/pg_edit.h"
#include "views/user_list_box.h"

namespace {

/// Closes whatever modal window is up: boxes accepted, file dialogs and the module's dialogs
/// cancelled.
void AnswerModals() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        box->accept();
    else if (auto* files = qobject_cast<QFileDialog*>(modal))
        files->reject();
    else
        ::PostMessage(reinterpret_cast<HWND>(modal), WM_COMMAND, IDCANCEL, 0);
}

CWnd* g_window = nullptr;
CUserListBox* g_userList = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    RegisterChatResources();
    static QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, AnswerModals);
    answerer.start(0);
    g_window = new CWnd;
    g_window->Create(nullptr, "", WS_OVERLAPPED, CRect(0, 0, 200, 200), nullptr, 0);
    g_userList = new CUserListBox;
    g_userList->Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL,
                       CRect(0, 0, 100, 200), g_window, 1001);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    CPGEdit display;  // no window: what it is sent goes nowhere
    ChatState* state = GetChatState();
    state->m_display = &display;
    state->m_socket = nullptr;
    state->m_chatDlg = nullptr;
    state->m_showAvatars = 0;
    state->m_playSounds = 0;
    state->m_userList = g_userList;
    g_userList->ResetContent();
    CRoomProtocol engine;
    FeedInTwoReads(engine, data, size, data[0] % size);
    state->m_display = nullptr;
    delete state->m_emotionsDlg;
    delete state->m_buddyDlg;
    state->m_emotionsDlg = nullptr;
    state->m_buddyDlg = nullptr;
    state->m_sendFilePending = 0;
    // The boxes and dialogs of this input are gone once their deferred deletions have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
