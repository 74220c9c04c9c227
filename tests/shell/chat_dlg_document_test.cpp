// The chat document: which lines count and what their values are, the limits of lines and values,
// the protocol it selects, what it puts into the chat state, and the transfer listener it starts,
// with or without a server to connect to.
#include <cstdio>
#include <string>

#include "protocol/file_transfer.h"
#include "shell/chat_document.h"
#include "shell/transfer_notify.h"
#include "tests/peers/net_namespace.h"
#include "tests/shell/chat_connection_fixture.h"
#include "views/ticker_wnd.h"

namespace chat_dlg_test {
namespace {

// ---- reading a document ----

class ChatDocumentRead : public TempHomeTest {
protected:
    // Writes the content in binary mode, so carriage returns and line feeds reach the parser
    // exactly as a test spells them. The checks are EXPECT ones because the ASSERT macros cannot
    // be used in a function that returns a value.
    ChatDocument Read(const std::string& content) {
        const std::string path = home.path("read.chat");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        ChatDocument document;
        EXPECT_TRUE(document.Read(path.c_str()));
        return document;
    }
};

// One whole file content and the single keyword looked up in it afterwards. For an absent keyword
// the expected value is the empty string, since Value is still called then.
struct LineCase {
    const char* name;
    std::string content;
    ChatDocument::Keyword keyword;
    bool present;
    std::string value;
};

// GoogleTest finds this by argument lookup and prints the row's name in its messages instead of
// the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows fix the matching rule: after leading blanks, a keyword matches as a prefix in any case,
// further blanks are skipped, and the value runs to the next blank. So "roomy lobby" matches
// "room", leaves "y lobby" and gives "y". The title alone runs to the line end, inner and trailing
// blanks included. A line counts only once a carriage return or line feed ends it.
const LineCase kLineCases[] = {
    {"PlainLine", "server chat.example\n", ChatDocument::KEY_SERVER, true, "chat.example"},
    {"BlanksBeforeKeywordAndValue", "   server    chat.example  more\n", ChatDocument::KEY_SERVER, true,
     "chat.example"},
    {"KeywordCaseIgnoredValueKept", "SeRvEr Chat.Example\n", ChatDocument::KEY_SERVER, true, "Chat.Example"},
    {"KeywordAsPrefix", "serverchat.example\n", ChatDocument::KEY_SERVER, true, "chat.example"},
    {"LongerKeywordIsTheShorterOnesLine", "roomy lobby\n", ChatDocument::KEY_ROOM, true, "y"},
    {"UserNameAsPrefix", "usernameBob x\n", ChatDocument::KEY_USERNAME, true, "Bob"},
    {"TitleTakesBlanks", "title  The Big  Room \r\n", ChatDocument::KEY_TITLE, true, "The Big  Room "},
    {"CarriageReturnEndsALine", "port 6667-6670\rroom lobby\r", ChatDocument::KEY_PORT, true, "6667-6670"},
    {"LineAfterACarriageReturn", "port 6667\rroom lobby\r", ChatDocument::KEY_ROOM, true, "lobby"},
    {"EmptyLinesSkipped", "\n\r\n\n  \nchannel #zelto\n", ChatDocument::KEY_CHANNEL, true, "#zelto"},
    {"LaterLineReplaces", "server first\nserver second\n", ChatDocument::KEY_SERVER, true, "second"},
    {"LaterEmptyLineReplaces", "room first\nroom\n", ChatDocument::KEY_ROOM, true, ""},
    {"LastLineWithoutLineEndLost", "server chat.example\ntitle Lost", ChatDocument::KEY_TITLE, false, ""},
    {"OnlyLineWithoutLineEndLost", "server chat.example", ChatDocument::KEY_SERVER, false, ""},
    {"EmptyPasswordPresent", "password\n", ChatDocument::KEY_PASSWORD, true, ""},
    {"BlankPasswordPresent", "password   \n", ChatDocument::KEY_PASSWORD, true, ""},
    {"EmptyCookiePresent", "cookie\n", ChatDocument::KEY_COOKIE, true, ""},
    {"UnknownKeywordIgnored", "colour red\nserverless\n", ChatDocument::KEY_TYPE, false, ""},
    {"KeywordNotAtTheStart", "my server chat.example\n", ChatDocument::KEY_SERVER, false, ""},
};

class ChatDocumentLine : public ChatDocumentRead, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ChatDocumentLine, GivesTheKeywordItsValue) {
    const LineCase& row = GetParam();
    const ChatDocument document = Read(row.content);
    EXPECT_EQ(document.Has(row.keyword), row.present ? 1 : 0);
    // The expected value is a std::string, so this compares the characters and not two pointers.
    EXPECT_EQ(document.Value(row.keyword), row.value);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ChatDocumentLine, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& row) { return row.param.name; });

TEST_F(ChatDocumentRead, UnknownLinesLeaveEveryKeywordAbsent) {
    // There is no comment syntax involved: "# comment" is ignored just like "host x", because
    // neither starts with a keyword.
    const ChatDocument document = Read("colour red\n\n  # comment\nhost x\n");
    for (int keyword = 0; keyword < ChatDocument::KEY_COUNT; ++keyword)
        EXPECT_EQ(document.Has(static_cast<ChatDocument::Keyword>(keyword)), 0) << keyword;
}

TEST_F(ChatDocumentRead, ValuesAreCutToTheirFields) {
    const std::string longHost(120, 'h');
    const std::string longType(70, 'z');
    // The blank after "The" makes sure the title is cut by its length and not at the first blank.
    const std::string longTitle = "The " + std::string(150, 'T');
    const ChatDocument document =
        Read("server " + longHost + "\ntype " + longType + "\ntitle " + longTitle + "\n");
    EXPECT_EQ(document.Value(ChatDocument::KEY_SERVER), longHost.substr(0, 99));
    // The type has a shorter limit than the others: 63 of the 70 characters stay, against 99 for
    // server and title.
    EXPECT_EQ(document.Value(ChatDocument::KEY_TYPE), longType.substr(0, 63));
    // The four characters of "The " count towards the limit, so 95 of the 150 letters after them
    // remain.
    EXPECT_EQ(document.Value(ChatDocument::KEY_TITLE), longTitle.substr(0, 99));
}

TEST_F(ChatDocumentRead, LineIsCutAfter255CharactersAndItsRestDropped) {
    // the line's 255 characters end in blanks; what follows on the same line is neither a value
    // nor a line of its own
    const std::string line = "room" + std::string(251, ' ') + "server spill";
    // "room" and 251 blanks make exactly 255 characters, so "server spill" begins with the first
    // character beyond the limit.
    const ChatDocument document = Read(line + "\ntitle next\n");
    EXPECT_EQ(document.Has(ChatDocument::KEY_ROOM), 1);
    EXPECT_STREQ(document.Value(ChatDocument::KEY_ROOM), "");
    EXPECT_EQ(document.Has(ChatDocument::KEY_SERVER), 0);
    // Shows that dropping the rest stops at the line end and reading goes on with the following
    // line.
    EXPECT_STREQ(document.Value(ChatDocument::KEY_TITLE), "next");
}

TEST_F(ChatDocumentRead, ValueEndingAtTheLineLimitKeepsWhatFits) {
    const std::string line = "title " + std::string(300, 'x');
    const ChatDocument document = Read(line + "\n");
    // Two limits apply in turn: the line of 306 characters is cut to 255, which leaves 249 after
    // "title ", and the field then keeps 99 of those.
    EXPECT_EQ(std::string(document.Value(ChatDocument::KEY_TITLE)), std::string(99, 'x'));
}

TEST_F(ChatDocumentRead, NullMissingOrUnreadableFileReadsNothing) {
    ChatDocument document;
    EXPECT_FALSE(document.Read(nullptr));
    EXPECT_FALSE(document.Read("/nonexistent/dir/room.chat"));
    // On Linux, opening a directory for reading can succeed and only the read itself fail, so this
    // covers another failure than the missing path above.
    EXPECT_FALSE(document.Read(home.path("").c_str())) << "a directory";
    for (int keyword = 0; keyword < ChatDocument::KEY_COUNT; ++keyword)
        EXPECT_EQ(document.Has(static_cast<ChatDocument::Keyword>(keyword)), 0);
}

// The keyword ignores case but the type's value does not; whatever is not exactly "zelto", an
// empty value included, means IRC.
TEST(ChatDocument, OnlyTheExactTypeWordSelectsTheRoomProtocol) {
    const std::pair<const char*, int> cases[] = {
        {"zelto", PROTOCOL_ROOM}, {"Zelto", PROTOCOL_IRC}, {"ZELTO", PROTOCOL_IRC},
        {"zelto2", PROTOCOL_IRC}, {"irc", PROTOCOL_IRC},   {"", PROTOCOL_IRC},
    };
    for (const auto& [type, expected] : cases) {
        ChatDocument document;
        // TakeLine gets the bare line without a line end, so no file is needed here.
        document.TakeLine((std::string("type ") + type).c_str());
        EXPECT_EQ(document.ProtocolType(), expected) << type;
    }
}

// ---- the document in the chat window ----

class ChatWindowDocument : public ChatConnectionTest {
protected:
    void SetUp() override {
        // the listener's fixed ports (6667 + 30 among them) meet no other program in a network of
        // the test's own; without one they may be taken, rarely
        static const bool isolated = peers::IsolateNetwork();
        (void)isolated;
        // Runs after the isolation, because a socket belongs to the network namespace in which it
        // was created.
        ChatConnectionTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
        state = GetChatState();
        closedPort = std::to_string(ClosedPort());
        // A port of 0 means that no closed port was found, and the documents built from it would
        // be useless.
        ASSERT_NE(closedPort, "0");
    }

    /// A room document for a loopback server where nobody listens, with more lines after it.
    std::string RoomDocument(const std::string& more = "") const {
        // The port line is ended here, so the added text starts on its own line. The added text
        // must bring its own line ends, or its last line is lost.
        return "type zelto\nserver 127.0.0.1\nport " + closedPort + "\n" + more;
    }

    ChatState* state = nullptr;
    std::string closedPort;
};

TEST_F(ChatWindowDocument, UnreadableDocumentDoesNothing) {
    dlg()->OpenChatFile(nullptr);
    dlg()->OpenChatFile(home.path("missing.chat").c_str());
    dlg()->OpenChatFile(home.path("").c_str());
    // The room protocol is what a new window starts with, so these checks show that a failed read
    // does not fall back to IRC.
    EXPECT_EQ(state->m_protocolType, PROTOCOL_ROOM);
    EXPECT_EQ(dlg()->m_currentProtocol, &dlg()->m_roomEngine);
    EXPECT_FALSE(IsFileTransferReady()) << "no listener";
    EXPECT_EQ(DisplayText(), "");
}

TEST_F(ChatWindowDocument, DocumentWithoutServerStartsTheListenerAndDoesNotConnect) {
    OpenDocument("type irc\ntitle Quiet Room\nport 7000\n");
    EXPECT_EQ(state->m_protocolType, PROTOCOL_IRC);
    EXPECT_EQ(dlg()->m_currentProtocol, &dlg()->m_ircClient);
    EXPECT_EQ(state->m_protocol, &dlg()->m_ircClient);
    EXPECT_EQ(DisplayText(), "") << "nothing announced";
    EXPECT_STREQ(state->m_title, "") << "values are taken only with a server";
    EXPECT_STREQ(state->m_serverPort, "6667");
    ASSERT_TRUE(IsFileTransferReady());
    // The port comes from the default 6667 and not from the document's 7000, which would give
    // 7030; without a server line the port line is not used.
    EXPECT_EQ(GetFileTransferPort(), 6667 + 30);
    EXPECT_EQ(GetFileTransferCallback(), &TransferNotify);
    EXPECT_TRUE(FileTransferFlags() & TRANSFER_FLAG_NOTIFY);
    EXPECT_FALSE(dlg()->m_chatSocket.m_connected);
}

TEST_F(ChatWindowDocument, TypeSelectsTheProtocol) {
    const std::pair<const char*, int> cases[] = {
        {"type zelto\n", PROTOCOL_ROOM},          {"type Zelto\n", PROTOCOL_IRC},
        {"type zelto\ntype irc\n", PROTOCOL_IRC}, {"title no type line\n", PROTOCOL_IRC},
        {"  TYPE zelto\n", PROTOCOL_ROOM},
    };
    for (const auto& [content, expected] : cases) {
        // Set again for each case, because an IRC document turns it off and the next room case
        // would otherwise find 0.
        state->m_showEmotionList = 1;
        OpenDocument(content);
        EXPECT_EQ(state->m_protocolType, expected) << content;
        // The cast gives both branches a common type; pointers to two different engine classes
        // would not convert to each other.
        CChatProtocol* current = expected == PROTOCOL_ROOM ? static_cast<CChatProtocol*>(&dlg()->m_roomEngine)
                                                           : &dlg()->m_ircClient;
        EXPECT_EQ(dlg()->m_currentProtocol, current) << content;
        EXPECT_EQ(state->m_protocol, current) << content;
        EXPECT_EQ(state->m_showEmotionList, expected == PROTOCOL_ROOM ? 1 : 0) << content;
    }
}

TEST_F(ChatWindowDocument, SwitchToIrcHidesTheEmotionList) {
    // SetUp has already opened a window, and the setting has to be stored before a window is made,
    // so the window is closed and opened anew.
    CloseWindow();
    WriteMain("Show Emotion List", "Yes");
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    OpenDocument("type zelto\n");
    // Without this the last check could pass with a list that had never been visible.
    ASSERT_TRUE(dlg()->m_emotionListBox.IsWindowVisible());
    OpenDocument("type irc\n");
    EXPECT_FALSE(dlg()->m_emotionListBox.IsWindowVisible());
}

TEST_F(ChatWindowDocument, ServerValuesGoToTheChatState) {
    // Planted before the document is opened, as a value that the document has no line for.
    std::snprintf(state->m_channel, CHAT_FIELD_SIZE, "%s", "#kept");
    OpenDocument(RoomDocument("room lobby\nusername Ada\npassword secret\ntitle The Lobby\n"));
    EXPECT_STREQ(state->m_serverHost, "127.0.0.1");
    EXPECT_EQ(state->m_serverPort, closedPort);
    EXPECT_STREQ(state->m_room, "lobby");
    EXPECT_STREQ(state->m_userName, "Ada");
    EXPECT_STREQ(state->m_password, "secret");
    EXPECT_STREQ(state->m_title, "The Lobby");
    EXPECT_STREQ(state->m_channel, "#kept") << "a value the document does not give stays";
    // The password line has a value here, so nothing has to be asked; an empty one sets this to 1.
    EXPECT_EQ(state->m_askPassword, 0);
}

TEST_F(ChatWindowDocument, AnnouncesTheTitleAndTriesToConnect) {
    OpenDocument(RoomDocument("title The Lobby\n"));
    const std::string text = DisplayText();
    // Searching backwards from position 0 can match only at the very start, so this means "begins
    // with" and leaves the text after it open.
    EXPECT_EQ(text.rfind("Attempting to connect to The Lobby...\n\nConnecting to host 127.0.0.1 ...\n", 0),
              0u)
        << text;
    // Only the fixed beginning of the failure message is checked, not the reason that follows it.
    EXPECT_NE(text.find("Could not connect: "), std::string::npos) << text;
    EXPECT_FALSE(dlg()->m_chatSocket.m_connected);
}

TEST_F(ChatWindowDocument, WithoutTitleAnnouncesTheHostAndLosesALastLineWithoutLineEnd) {
    // This title line has no line end, so it is dropped and the announcement names the host
    // instead.
    OpenDocument(RoomDocument("title Never Read"));
    EXPECT_STREQ(state->m_title, "");
    EXPECT_EQ(DisplayText().rfind("Attempting to connect to 127.0.0.1...\n", 0), 0u) << DisplayText();
}

TEST_F(ChatWindowDocument, ServerLineWithBlanksBeforeIt) {
    // The blanks after the address must not end up in the host either.
    OpenDocument("type zelto\n    server    127.0.0.1   \nport " + closedPort + "\n");
    EXPECT_STREQ(state->m_serverHost, "127.0.0.1");
}

TEST_F(ChatWindowDocument, EmptyPasswordAsksForOneInBothModes) {
    for (const char* type : {"zelto", "irc"}) {
        // Cleared for each type, so the IRC pass cannot succeed on the value left by the room
        // pass.
        state->m_askPassword = 0;
        // A modal box runs its own event loop and would hold the test up until something answers
        // it.
        OpenDocumentAnsweringModals(std::string("type ") + type + "\nserver 127.0.0.1\nport " + closedPort +
                                    "\npassword\n");
        EXPECT_EQ(state->m_askPassword, 1) << type;
        EXPECT_STREQ(state->m_password, "") << type;
    }
}

TEST_F(ChatWindowDocument, CookieIsTakenInRoomModeAndClearedInIrcMode) {
    OpenDocument(RoomDocument("cookie abc123\n"));
    EXPECT_STREQ(state->m_cookie, "abc123");
    // Opened over the "abc123" from the step before, so the empty result proves that the old
    // cookie was overwritten. The steps of this test build on each other and must keep their
    // order.
    OpenDocument(RoomDocument("cookie\n"));
    EXPECT_STREQ(state->m_cookie, "") << "an empty cookie line is copied too";
    std::snprintf(state->m_cookie, CHAT_FIELD_SIZE, "%s", "old");
    OpenDocument(RoomDocument());
    EXPECT_STREQ(state->m_cookie, "old") << "no cookie line: unchanged";
    // The document does give a cookie, yet the result is empty: IRC mode clears the field, "old"
    // from the step above included.
    OpenDocumentAnsweringModals("type irc\nserver 127.0.0.1\nport " + closedPort + "\ncookie abc123\n");
    EXPECT_STREQ(state->m_cookie, "");
}

TEST_F(ChatWindowDocument, PortRangeGivesTheListenerItsFirstPortPlus30) {
    // With a closed port of 40000 this is "40000-40002": the chat state keeps the whole range as
    // text, and the listener takes 40000 + 30 = 40030.
    const std::string range = closedPort + "-" + std::to_string(std::stoi(closedPort) + 2);
    OpenDocument("type zelto\nserver 127.0.0.1\nport " + range + "\n");
    EXPECT_EQ(state->m_serverPort, range);
    ASSERT_TRUE(IsFileTransferReady());
    EXPECT_EQ(GetFileTransferPort(), std::stoi(closedPort) + 30);
}

TEST_F(ChatWindowDocument, ListenerIsStartedByTheFirstDocumentOnly) {
    OpenDocument(RoomDocument());
    ASSERT_EQ(GetFileTransferPort(), std::stoi(closedPort) + 30);
    const quint16 otherPort = ClosedPort();
    // With equal ports the last check could not tell a listener that was kept from one that was
    // started again.
    ASSERT_NE(otherPort, std::stoi(closedPort));
    OpenDocument("type zelto\nserver 127.0.0.1\nport " + std::to_string(otherPort) + "\n");
    EXPECT_EQ(GetFileTransferPort(), std::stoi(closedPort) + 30);
}

TEST_F(ChatWindowDocument, NoPortLineMeans6667AndAListenerOn6697) {
    OpenDocument("type zelto\nserver 127.0.0.1\n");
    EXPECT_STREQ(state->m_serverPort, "6667");
    ASSERT_TRUE(IsFileTransferReady());
    EXPECT_EQ(GetFileTransferPort(), 6697);
}

TEST_F(ChatWindowDocument, LongValuesAreCutInTheChatState) {
    const std::string title(150, 'T');
    // Title and user name are cut alike to 99 characters, from 150 and from 120. The line end
    // after the user name is needed for it to count at all.
    OpenDocument(RoomDocument("title " + title + "\nusername " + std::string(120, 'u') + "\n"));
    EXPECT_EQ(std::string(state->m_title), title.substr(0, 99));
    EXPECT_EQ(std::string(state->m_userName), std::string(99, 'u'));
}

}  // namespace
}  // namespace chat_dlg_test
