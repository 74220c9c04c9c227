// Feeds arbitrary bytes to the room protocol's incoming stream the way the receive loop does: in
// two reads split where the first byte says, the unconsumed tail of a read kept in front of the
// next. The display has no window, so the engine's own parsing is what runs.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "protocol/room_protocol.h"
#include "shell/chat_state.h"
#include "views/pg_edit.h"

namespace {

/// Hands one read to the engine: the kept tail, then the data, then the two bytes the engine may
/// use; keeps what the engine left for the next read.
void Feed(CRoomProtocol& engine, std::vector<char>& tail, const std::uint8_t* data, std::size_t size) {
    std::vector<char> buffer(tail);
    buffer.insert(buffer.end(), data, data + size);
    const int length = static_cast<int>(buffer.size());
    buffer.push_back('\0');
    buffer.push_back('\0');
    int incomplete = 0;
    char* rest = engine.ProcessIncoming(buffer.data(), length, &incomplete);
    if (!incomplete) {
        tail.clear();
        return;
    }
    if (rest < buffer.data() || rest > buffer.data() + length) __builtin_trap();
    tail.assign(rest, buffer.data() + length);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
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
    CRoomProtocol engine;
    std::vector<char> tail;
    const std::size_t split = data[0] % size;
    Feed(engine, tail, data + 1, split > 0 ? split - 1 : 0);
    const std::size_t first = split > 0 ? split : 1;
    Feed(engine, tail, data + first, size - first);
    state->m_display = nullptr;
    return 0;
}
