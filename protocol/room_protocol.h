#pragma once
// The room protocol. For now it only sends: typed lines as "say" lines and raw text unchanged,
// through the chat state's socket while it is connected. The incoming stream, the blocks and the
// commands come with the full room protocol engine.

#include "protocol/chat_protocol.h"

struct ChatState;

class CRoomProtocol : public CChatProtocol {
public:
    CRoomProtocol();
    ~CRoomProtocol() override;

    int PrepareConnect() override;
    void SendInput(const char* text) override;
    void SendRaw(const char* text) override;

private:
    ChatState* m_state;
};
