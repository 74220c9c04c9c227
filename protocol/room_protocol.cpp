#include "protocol/room_protocol.h"

#include <string>

#include "protocol/chat_socket.h"
#include "shell/chat_state.h"

namespace {
constexpr char kSayPrefix[] = "say ";
constexpr char kLineEnd[] = "\n";
}  // namespace

CRoomProtocol::CRoomProtocol() : m_state(GetChatState()) {}

CRoomProtocol::~CRoomProtocol() = default;

int CRoomProtocol::PrepareConnect() {
    return 1;
}

void CRoomProtocol::SendInput(const char* text) {
    SendRaw((kSayPrefix + std::string(text) + kLineEnd).c_str());
}

void CRoomProtocol::SendRaw(const char* text) {
    CChatSocket* socket = m_state->m_socket;
    if (socket != nullptr && socket->m_connected) socket->SendString(text);
}
