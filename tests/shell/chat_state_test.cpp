// The chat state record at module load and the colour-code table.
#include "shell/chat_state.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <cstring>

namespace {

// Checks the shared chat state record as it stands at program load, the sizes of its fixed fields,
// and the colour lookup. The load-time test takes two paths: the normal run starts this program
// again with a marker variable set and judges the exit code, while the marked run does the actual
// checks. The colour tests preload the output with a marker value, so a missing or unwanted write
// shows up.
bool IsEmpty(const char* field) {
    return field[0] == '\0';
}

// Tells the child run from the parent run. Without it the child would take the parent's path and
// start yet another child.
constexpr char kFreshProcessVariable[] = "ZELTO_FRESH_STATE_CHECK";
constexpr int kChildBoundMs = 60000;

// The values hold only before any chat window was made, and other tests of this program make
// some: the check runs in a fresh process of this same test program.
TEST(ChatStateAtLoad, HoldsTheLoadTimeValues) {
    if (!std::getenv(kFreshProcessVariable)) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kFreshProcessVariable, "1");
        child.setProcessEnvironment(environment);
        // The filter limits the child to this one test, so no other test can touch the record
        // first. It repeats the suite and test name as text and has to follow any rename.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ChatStateAtLoad.HoldsTheLoadTimeValues"});
        // False when the child could not start or did not end within kChildBoundMs; its exit code
        // would then mean nothing.
        ASSERT_TRUE(child.waitForFinished(kChildBoundMs));
        // The test program exits with a nonzero code when a check fails, and the child's own
        // report is printed to show which one.
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();
        return;
    }
    const ChatState* state = GetChatState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state, GetChatState()) << "one record for everybody";

    EXPECT_EQ(state->m_chatDlg, nullptr);
    EXPECT_EQ(state->m_userPrefs, nullptr);
    EXPECT_EQ(state->m_socket, nullptr);
    EXPECT_EQ(state->m_protocol, nullptr);
    EXPECT_EQ(state->m_ircProtocol, nullptr);
    EXPECT_EQ(state->m_roomProtocol, nullptr);
    EXPECT_EQ(state->m_display, nullptr);
    EXPECT_EQ(state->m_input, nullptr);
    EXPECT_EQ(state->m_userList, nullptr);
    EXPECT_EQ(state->m_emotionList, nullptr);
    EXPECT_EQ(state->m_toolTip, nullptr);
    EXPECT_EQ(state->m_emotionsDlg, nullptr);
    EXPECT_EQ(state->m_buddyDlg, nullptr);
    EXPECT_EQ(state->m_cursor, nullptr);

    // These three do not start at zero. m_isAuditorium starts at 4, so it must not be compared
    // with 1.
    EXPECT_EQ(state->m_isAuditorium, 4);
    EXPECT_EQ(state->m_playSounds, 1);
    EXPECT_EQ(state->m_useDiskCache, 1);

    const int zeroFlags[] = {
        state->m_sendFilePending, state->m_showSystemMessages, state->m_showNameList,
        state->m_showEmotionList, state->m_showAvatars,        state->m_monitor,
        state->m_avatarSizeLimit, state->m_urlFetchTimedOut,   state->m_protocolType,
        state->m_askPassword,     state->m_following,          state->m_isAdmin,
        state->m_privMsgDlgOpen,  state->m_scrollSuspended,    state->m_smartScroll,
        state->m_avatarDelay,     state->m_ignoreMovement,     state->m_maxCache,
    };
    for (int flag : zeroFlags) EXPECT_EQ(flag, 0);

    const char* const emptyTexts[] = {
        state->m_sendFilePath, state->m_serverHost,   state->m_serverVersion, state->m_title,
        state->m_serverPort,   state->m_password,     state->m_cookie,        state->m_nickname,
        state->m_userId,       state->m_realName,     state->m_channel,       state->m_userName,
        state->m_room,         state->m_followedName, state->m_clientVersion,
    };
    for (const char* text : emptyTexts) EXPECT_TRUE(IsEmpty(text));

    const CRect clientRect(state->m_clientRect);
    EXPECT_EQ(clientRect, CRect(0, 0, 0, 0));
}

TEST(ChatState, FieldsHaveTheirFixedSizes) {
    // Serves only as an operand of sizeof, so its contents do not matter. A 100-byte text field
    // has room for 99 characters and the terminator.
    ChatState state;
    EXPECT_EQ(sizeof state.m_sendFilePath, 256u);
    EXPECT_EQ(sizeof state.m_serverHost, 100u);
    EXPECT_EQ(sizeof state.m_clientVersion, 100u);
    EXPECT_EQ(sizeof state.m_clientRect, 4 * sizeof(int));
}

struct ColorCase {
    unsigned code;
    COLORREF expected;
};

TEST(ColorFromIndex, GivesTheColourOfEachCode) {
    // A COLORREF keeps red in its lowest byte, so code 3 with 0x0000FF is red and code 6 with
    // 0xFF0000 is blue.
    const ColorCase cases[] = {
        {1, 0xFFFFFF}, {2, 0x000000}, {3, 0x0000FF}, {4, 0x00FF00},
        {5, 0x00FFFF}, {6, 0xFF0000}, {7, 0xFF00FF}, {8, 0xFFFF00},
    };
    for (const ColorCase& row : cases) {
        // A value that is not in the table, so a code that writes nothing fails the comparison.
        COLORREF color = 0x123456;
        ColorFromIndex(row.code, &color);
        EXPECT_EQ(color, row.expected) << "code " << row.code;
    }
}

TEST(ColorFromIndex, LeavesTheOutputAloneForOtherCodes) {
    // 0 and 9 are the direct neighbours of the valid range 1 to 8; 0xFFFFFFFF would be -1 if the
    // code were handled as a signed number.
    for (unsigned code : {0u, 9u, 100u, 0xFFFFFFFFu}) {
        COLORREF color = 0x123456;
        ColorFromIndex(code, &color);
        EXPECT_EQ(color, 0x123456u) << "code " << code;
    }
}

}  // namespace
