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
#include "tests/protocol/protocol_feed_fixture.h"

using testsupport::kWaitMs;

class RoomProtocolTest : public ProtocolFeedTest {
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
        *state = saved;
        ProtocolFeedTest::TearDown();
    }

    int Feed(const std::string& bytes) { return FeedTo(*engine, bytes, false); }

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

    ChatState saved;
    std::unique_ptr<CRoomProtocol> engine;
};
