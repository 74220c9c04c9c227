#pragma once
// Test helper: the IRC client with a real chat display and a real user list (offscreen), and a real
// chat socket connected to a loopback server that records every byte the client sends. Feed() hands
// server bytes over the way the receive loop does: a writable buffer with a 0 byte and a spare byte
// after the data, the unconsumed tail kept in front of the next piece.

#include <gtest/gtest.h>

#include <QTextCharFormat>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/bounded_copy.h"
#include "platform/controls/list_box.h"
#include "protocol/chat_socket.h"
#include "protocol/irc_protocol.h"
#include "protocol/string_list.h"
#include "res/chat_resources.h"
#include "tests/protocol/protocol_feed_fixture.h"
#include "tests/support/list_rows.h"
#include "views/text_types.h"
#include "views/user_list_box.h"

inline constexpr int kIrcPeerWaitMs = testsupport::kWaitMs;

// The display's colours of the text types.
inline constexpr COLORREF kErrorColour = 0x0000FF;
inline constexpr COLORREF kDebugColour = 0x008000;
inline constexpr COLORREF kSystemColour = 0x808080;
inline constexpr COLORREF kListingColour = 0x008080;
inline constexpr COLORREF kBlackColour = 0x000000;

class IrcProtocolTest : public ProtocolFeedTest {
protected:
    void SetUp() override {
        PGEditTest::SetUp();
        RegisterChatResources();
        saved = *state;
        ASSERT_TRUE(userList.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
                                    TestRect(300, 0, 150, 200), &window, 1001));
        state->m_display = &display;
        state->m_userList = &userList;
        state->m_socket = nullptr;
        state->m_chatDlg = nullptr;
        state->m_showSystemMessages = 1;
        state->m_askPassword = 0;
        CopyBounded(state->m_nickname, CHAT_FIELD_SIZE, "me");
        CopyBounded(state->m_serverHost, CHAT_FIELD_SIZE, "irc.example");
        state->m_channel[0] = state->m_password[0] = '\0';
        IrcDebugSwitch() = 0;
        client = std::make_unique<CIrcProtocol>();
    }
    void TearDown() override {
        client.reset();
        IrcDebugSwitch() = 0;
        userList.DestroyWindow();
        *state = saved;
        ProtocolFeedTest::TearDown();
    }

    int Feed(const std::string& bytes) { return FeedTo(*client, bytes, true); }

    /// The client joins the channels as the server tells it: its own JOIN, the names, their end.
    void Join(const std::string& channel, const std::string& names = "") {
        Feed(":me!u@h JOIN :" + channel + "\r\n");
        if (!names.empty()) Feed(":srv 353 me = " + channel + " :" + names + "\r\n");
        Feed(":srv 366 me " + channel + " :End of NAMES list\r\n");
    }

    /// The displayed text with the display's paragraph breaks read back as "\n".
    std::string Shown() const { return Text().replace(QChar::ParagraphSeparator, QChar('\n')).toStdString(); }
    /// What the display shows after the given length of it.
    std::string ShownSince(std::size_t from) const {
        const std::string all = Shown();
        return from < all.size() ? all.substr(from) : std::string();
    }

    /// The character format of the first character of the last place a piece is shown.
    QTextCharFormat FormatOf(const std::string& piece) const {
        const int at = Text().lastIndexOf(QString::fromStdString(piece));
        EXPECT_GE(at, 0) << piece;
        return FormatAt(at < 0 ? 0 : at);
    }
    QColor ColourOf(const std::string& piece) const { return FormatOf(piece).foreground().color(); }
    static QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
    static bool IsBold(const QTextCharFormat& format) { return format.fontWeight() >= QFont::Bold; }

    /// The user list's rows in order.
    std::vector<std::string> Rows() const { return testsupport::ListRows(userList); }

    /// The names of the channel records in order.
    std::vector<std::string> Channels() const {
        std::vector<std::string> names;
        for (const IrcChannel* channel : client->m_channels) names.emplace_back(channel->name);
        return names;
    }
    /// The members of a channel record, in order; empty when there is no such channel.
    std::vector<std::string> Members(const std::string& channel) const {
        for (const IrcChannel* record : client->m_channels) {
            if (channel != record->name) continue;
            std::vector<std::string> members;
            for (char** member = record->members; *member != nullptr; ++member) members.emplace_back(*member);
            return members;
        }
        return {};
    }

    ChatState saved;
    CUserListBox userList;
    std::unique_ptr<CIrcProtocol> client;
};

using Names = std::vector<std::string>;
