// Feeds arbitrary bytes to the IRC client's line handling the way the receive loop does: in two
// reads split where the first byte says, the unconsumed tail of a read kept in front of the next.
// The first byte also sets the debug view and the system messages. The display has no window, and
// the who-is answer is cut into its fields without the modal dialog, so the client's own parsing
// is what runs. One client serves every input and is logged out after each, as a new connection
// finds it.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_feed.h"
#include "platform/app/bounded_copy.h"
#include "protocol/irc_protocol.h"
#include "shell/chat_state.h"
#include "views/pg_edit.h"

namespace {

class FuzzedIrcClient : public CIrcProtocol {
public:
    void ShowWhoisReply(const char* params) override {
        std::string word;
        for (int i = 0; i < 4; ++i) params = NextWord(params, word);
        NextParam(params, word);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static CPGEdit display;  // no window: what it is sent goes nowhere
    ChatState* state = GetChatState();
    state->m_display = &display;
    state->m_socket = nullptr;
    state->m_userList = nullptr;
    state->m_chatDlg = nullptr;
    state->m_showSystemMessages = data[0] & 1;
    IrcDebugSwitch() = (data[0] >> 1) & 1;
    static FuzzedIrcClient* client = [] {
        CopyBounded(GetChatState()->m_nickname, CHAT_FIELD_SIZE, "me");
        return new FuzzedIrcClient;
    }();
    FeedInTwoReads(*client, data, size, (data[0] >> 2) % size);
    client->Logout();
    return 0;
}
