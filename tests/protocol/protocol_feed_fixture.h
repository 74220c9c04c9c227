#pragma once
// Test helper shared by the protocol fixtures: a real chat display (offscreen), a real chat socket
// connected to a scripted server on loopback that records every byte the protocol sends, and bytes
// handed to a protocol the way the receive loop hands them: a writable buffer with a 0 byte and a
// spare byte after the data, the unconsumed tail kept in front of the next piece.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/chat_protocol.h"
#include "protocol/chat_socket.h"
#include "tests/peers/scripted_room_server.h"
#include "tests/views/pg_edit_fixture.h"

class ProtocolFeedTest : public PGEditTest {
protected:
    static constexpr int kFeedWaitMs = testsupport::kWaitMs;

    void TearDown() override {
        if (socket.m_connected) socket.CloseConnection();
        PGEditTest::TearDown();
    }

    /// Connects the chat socket to the server and makes it the chat state's socket.
    void Connect() {
        const std::string port = std::to_string(server.port());
        ASSERT_EQ(socket.OpenConnection("127.0.0.1", port.c_str()), CHATSOCK_OK);
        ASSERT_TRUE(server.waitForConnection(kFeedWaitMs));
        state->m_socket = &socket;
    }

    /// Everything the protocol sent before now: a marker line is sent after it and awaited, so what
    /// came before the marker is all there is (no waiting for something not to arrive).
    std::string Sent() {
        static int serial = 0;
        const std::string marker = "#marker " + std::to_string(++serial) + "\n";
        EXPECT_EQ(socket.SendString(marker.c_str()), CHATSOCK_OK);
        EXPECT_TRUE(server.waitForReceived(QByteArray::fromStdString(marker), kFeedWaitMs));
        const QByteArray all = server.received();
        const qsizetype at = all.indexOf(QByteArray::fromStdString(marker));
        const std::string before = all.left(at).toStdString();
        const std::string fresh = before.substr(sentSoFar);
        sentSoFar = static_cast<std::size_t>(at) + marker.size();
        return fresh;
    }

    /// One call of the protocol's ProcessIncoming over the kept tail and these bytes. Returns the
    /// incomplete flag; the unconsumed bytes stay in tail. With endWhenDone, a call that finished
    /// everything must answer the end of the data.
    int FeedTo(CChatProtocol& protocol, const std::string& bytes, bool endWhenDone) {
        std::vector<char> buffer(tail.begin(), tail.end());
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
        const int length = static_cast<int>(buffer.size());
        buffer.push_back('\0');
        buffer.push_back('\x7f');  // the spare byte, which must stay untouched
        int incomplete = 0;
        char* rest = protocol.ProcessIncoming(buffer.data(), length, &incomplete);
        EXPECT_EQ(buffer[length + 1], '\x7f');
        if (incomplete) {
            EXPECT_GE(rest, buffer.data());
            EXPECT_LE(rest, buffer.data() + length);
            tail.assign(rest, buffer.data() + length);
        } else {
            if (endWhenDone) {
                EXPECT_EQ(rest, buffer.data() + length);
            }
            tail.clear();
        }
        return incomplete;
    }

    CWinApp app{"zelto Netscape Plugin"};
    ScriptedRoomServer server;
    CChatSocket socket;
    std::string tail;
    std::size_t sentSoFar = 0;
};
