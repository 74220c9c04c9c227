#pragma once
// The IRC client. For now it keeps every default of the protocol interface; the commands, the
// lines in and the ident listener come with the full IRC client.

#include "protocol/chat_protocol.h"

class CIrcProtocol : public CChatProtocol {
public:
    CIrcProtocol();
    ~CIrcProtocol() override;
};
