#pragma once
// Test helper: the room protocol engine with a real chat display (offscreen) and a real chat socket
// connected to a scripted room server on loopback, which records everything the engine sends.
// Feed() hands bytes over the way the receive loop does: a writable buffer with a 0 byte and a
// spare byte after the data, the unconsumed tail kept in front of the next piece.

#include <gtest/gtest.h>

#include <QTextCharFormat>
#include <string>
#include <vector>

#include "protocol/chat_socket.h"
#include "protocol/room_protocol.h"
#include "tests/peers/scripted_room_server.h"
#include "tests/views/pg_edit_fixture.h"

using testsupport::kWaitMs;

class RoomProtocolTest : public PGEditTest {
protected:
    void SetUp() override {
        PGEditTest::SetUp();
        saved = *state;
        state->m_display = &display;
        state->m_socket = nullptr;
        state->m_chatDlg = nullptr;
        state->m_showAvatars = 0;
        state->m_playSounds = 0;
        state->m_cookie[0] = state->m_room[0] = state->m_userName[0] = state->m_password[0] = '\0';
        engine = std::make_unique<CRoomProtocol>();
    }
    void TearDown() override {
        engine.reset();
        if (socket.m_connected) socket.CloseConnection();
        *state = saved;
        PGEditTest::TearDown();
    }

    /// Connects the chat socket to the server and makes it the chat state's socket.
    void Connect() {
        const std::string port = std::to_string(server.port());
        ASSERT_EQ(socket.OpenConnection("127.0.0.1", port.c_str()), CHATSOCK_OK);
        ASSERT_TRUE(server.waitForConnection(kWaitMs));
        state->m_socket = &socket;
    }

    /// Everything the engine sent before now: a marker line is sent after it and awaited, so what
    /// came before the marker is all there is (no waiting for something not to arrive).
    std::string Sent() {
        static int serial = 0;
        const std::string marker = "#marker " + std::to_string(++serial) + "\n";
        EXPECT_EQ(socket.SendString(marker.c_str()), CHATSOCK_OK);
        EXPECT_TRUE(server.waitForReceived(QByteArray::fromStdString(marker), kWaitMs));
        const QByteArray all = server.received();
        const qsizetype at = all.indexOf(QByteArray::fromStdString(marker));
        const std::string before = all.left(at).toStdString();
        const std::string fresh = before.substr(sentSoFar);
        sentSoFar = static_cast<std::size_t>(at) + marker.size();
        return fresh;
    }

    /// One call of ProcessIncoming over the kept tail and these bytes, as the receive loop makes it.
    /// Returns the incomplete flag; the unconsumed bytes stay in tail.
    int Feed(const std::string& bytes) {
        std::vector<char> buffer(tail.begin(), tail.end());
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
        const int length = static_cast<int>(buffer.size());
        buffer.push_back('\0');
        buffer.push_back('\x7f');  // the spare byte, which must stay untouched
        int incomplete = 0;
        char* rest = engine->ProcessIncoming(buffer.data(), length, &incomplete);
        EXPECT_EQ(buffer[length + 1], '\x7f');
        if (incomplete) {
            EXPECT_GE(rest, buffer.data());
            EXPECT_LE(rest, buffer.data() + length);
            tail.assign(rest, buffer.data() + length);
        } else {
            tail.clear();
        }
        return incomplete;
    }

    /// The displayed text with the display's paragraph breaks read back as the "\n" they were.
    std::string Shown() const { return Text().replace(QChar::ParagraphSeparator, QChar('\n')).toStdString(); }

    /// The character format of the first character of a displayed piece of text.
    QTextCharFormat FormatOf(const std::string& piece) const {
        const int at = Text().indexOf(QString::fromStdString(piece));
        EXPECT_GE(at, 0) << piece;
        return FormatAt(at < 0 ? 0 : at);
    }

    static bool IsBold(const QTextCharFormat& format) { return format.fontWeight() >= QFont::Bold; }
    static QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

    CWinApp app{"zelto Netscape Plugin"};
    ChatState saved;
    ScriptedRoomServer server;
    CChatSocket socket;
    std::unique_ptr<CRoomProtocol> engine;
    std::string tail;
    std::size_t sentSoFar = 0;
};
