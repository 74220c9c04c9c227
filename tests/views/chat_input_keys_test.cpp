// Enter hands the line to the current protocol only while connected; Tab moves to the user list.
#include <string>

#include "tests/views/chat_input_fixture.h"

namespace input_test {
namespace {

TEST_F(ChatInputTest, EnterSendsTheLineOnlyWhileConnected) {
    struct Row {
        const char* name;
        std::string text;
        bool haveProtocol;
        bool haveSocket;
        bool connected;
        bool sent;
    };
    // The last three rows each take away one condition: the connected flag, the protocol or the
    // socket. An empty box still counts as a line and sends "\r\n" alone, and a full box sends its
    // 1000 characters plus those two.
    const Row rows[] = {
        {"full box", std::string(kInputLimit, 'x'), true, true, true, true},
        {"a line", "hello there", true, true, true, true},
        {"empty box", "", true, true, true, true},
        {"not connected", "hello there", true, true, false, false},
        {"no protocol", "hello there", false, true, true, false},
        {"no socket", "hello there", true, false, true, false},
    };
    for (const Row& row : rows) {
        // One recorder serves all rows, so what an earlier row sent must go before the count is
        // checked.
        protocol.inputs.clear();
        GetChatState()->m_protocol = row.haveProtocol ? &protocol : nullptr;
        GetChatState()->m_socket = row.haveSocket ? &socket : nullptr;
        socket.m_connected = row.connected;
        // The lock is set beforehand so that both outcomes show: a sent line clears it, and a
        // refused one leaves it at 1.
        GetChatState()->m_scrollSuspended = 1;
        input->SetWindowText(row.text.c_str());

        PressEnter();

        if (row.sent) {
            ASSERT_EQ(protocol.inputs.size(), 1u) << row.name;
            EXPECT_EQ(protocol.inputs[0], row.text + "\r\n") << row.name;
            EXPECT_EQ(input->GetWindowText(), "") << row.name;
            EXPECT_EQ(GetChatState()->m_scrollSuspended, 0) << row.name;
        } else {
            EXPECT_TRUE(protocol.inputs.empty()) << row.name;
            EXPECT_EQ(input->GetWindowText(), row.text) << row.name << ": the text stays";
            EXPECT_EQ(GetChatState()->m_scrollSuspended, 1) << row.name;
        }
    }
}

// What the user types goes in up to the box's limit, and Enter sends exactly that.
TEST_F(ChatInputTest, TypedLineIsSentAsTyped) {
    // Key events take the path of real typing, which SetWindowText in the test above does not. The
    // angle brackets must arrive as plain characters, not as markup.
    QTest::keyClicks(WidgetOf(*input), "say: hi <b>all</b>");
    PressEnter();
    ASSERT_EQ(protocol.inputs.size(), 1u);
    EXPECT_EQ(protocol.inputs[0], "say: hi <b>all</b>\r\n");
    QTest::keyClicks(WidgetOf(*input), "again");
    EXPECT_EQ(input->GetWindowText(), "again") << "the emptied box takes new text";
}

TEST_F(ChatInputTest, TabMovesTheFocusToTheUserListAndInsertsNothing) {
    QTest::keyClicks(WidgetOf(*input), "ab");
    ASSERT_EQ(CWnd::GetFocus(), input);
    QTest::keyClick(WidgetOf(*input), Qt::Key_Tab);
    // The handles are compared here because the focus should now be on another control; the text
    // still being "ab" shows that no tab character went in.
    EXPECT_EQ(::GetFocus(), userList.GetSafeHwnd());
    EXPECT_EQ(input->GetWindowText(), "ab");
    EXPECT_TRUE(protocol.inputs.empty());
}

}  // namespace
}  // namespace input_test
