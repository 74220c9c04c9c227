// What the room protocol engine sends: the login, typed lines, raw text and the logout; and the
// telnet answers to the server's option requests.
#include "platform/app/bounded_copy.h"
#include "protocol/string_list.h"
#include "tests/protocol/room_protocol_fixture.h"
#include "views/text_types.h"

namespace {

// In the terms of kTelnetCases: DONT echo, DO suppress go-ahead, WONT terminal type. No byte of it
// is 0, so the plain literal converts to the full nine bytes.
const std::string kTelnetOptions = "\xff\xfe\x01\xff\xfd\x03\xff\xfc\x18";

// One login: an empty cookie or room stands for a value that is not set, and block is what must
// follow the telnet options on the wire.
struct LoginCase {
    const char* name;
    const char* cookie;
    const char* room;
    const char* block;
};

// A cookie takes the place of both the user name and the password, and an empty room leaves out
// the whole <room> line instead of sending it without a value.
const LoginCase kLoginCases[] = {
    {"cookie and room", "c00kie", "Lobby",
     "\x01<begin>\n<cookie> c00kie\n<clientversion> 2.2.1 ns\n<room> Lobby\n<end>\n"},
    {"cookie", "c00kie", "", "\x01<begin>\n<cookie> c00kie\n<clientversion> 2.2.1 ns\n<end>\n"},
    {"user and room", "", "Lobby",
     "\x01<begin>\n<username> alice\n<password> s3cret\n<clientversion> 2.2.1 ns\n<room> Lobby\n<end>\n"},
    {"user", "", "", "\x01<begin>\n<username> alice\n<password> s3cret\n<clientversion> 2.2.1 ns\n<end>\n"},
};

TEST_F(RoomProtocolTest, LoginSendsTheOptionsAndTheBlockOfCookieAndRoom) {
    Connect();
    for (const LoginCase& c : kLoginCases) {
        SCOPED_TRACE(c.name);
        CopyBounded(state->m_userName, CHAT_FIELD_SIZE, "alice");
        CopyBounded(state->m_password, CHAT_FIELD_SIZE, "s3cret");
        CopyBounded(state->m_cookie, CHAT_FIELD_SIZE, c.cookie);
        CopyBounded(state->m_room, CHAT_FIELD_SIZE, c.room);
        EXPECT_EQ(engine->Login(), 1);
        // Sent() is called once a round and kept, since the whole-string comparison in every round
        // relies on it returning only the bytes that are new since the last call.
        const std::string sent = Sent();
        EXPECT_EQ(sent, kTelnetOptions + c.block);
        // Name and password are filled in for every case, so a cookie login has the chance to leak
        // them and must not.
        if (c.cookie[0] != '\0') {
            EXPECT_EQ(sent.find("alice"), std::string::npos);
            EXPECT_EQ(sent.find("s3cret"), std::string::npos);
        }
    }
}

// Every value at the chat state's limit: each form of the block still goes out whole.
TEST_F(RoomProtocolTest, LoginWithEveryValueAtItsLimitIsSentWhole) {
    Connect();
    // One character less than the field, which leaves room for the terminating 0. Room and cookie
    // get letters of their own, so a value in the wrong line would show.
    const std::string x(CHAT_FIELD_SIZE - 1, 'x');
    const std::string y(CHAT_FIELD_SIZE - 1, 'y');
    const std::string z(CHAT_FIELD_SIZE - 1, 'z');
    const struct {
        const char* name;
        bool cookie;
        bool room;
        std::string block;
    } cases[] = {
        {"cookie and room", true, true,
         "\x01<begin>\n<cookie> " + z + "\n<clientversion> 2.2.1 ns\n<room> " + y + "\n<end>\n"},
        {"cookie", true, false, "\x01<begin>\n<cookie> " + z + "\n<clientversion> 2.2.1 ns\n<end>\n"},
        {"user and room", false, true,
         "\x01<begin>\n<username> " + x + "\n<password> " + x + "\n<clientversion> 2.2.1 ns\n<room> " + y +
             "\n<end>\n"},
        {"user", false, false,
         "\x01<begin>\n<username> " + x + "\n<password> " + x + "\n<clientversion> 2.2.1 ns\n<end>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyBounded(state->m_userName, CHAT_FIELD_SIZE, x.c_str());
        CopyBounded(state->m_password, CHAT_FIELD_SIZE, x.c_str());
        CopyBounded(state->m_cookie, CHAT_FIELD_SIZE, c.cookie ? z.c_str() : "");
        CopyBounded(state->m_room, CHAT_FIELD_SIZE, c.room ? y.c_str() : "");
        EXPECT_EQ(engine->Login(), 1);
        EXPECT_EQ(Sent(), kTelnetOptions + c.block);
    }
}

struct InputCase {
    const char* typed;
    const char* sent;
};

// The first character decides: ':' becomes "emote ", '/' is dropped and the rest goes out bare,
// anything else gets "say " in front. A leading blank counts, so " :not an emote" is said, with
// two blanks after "say". The line end is the typed one: "\n" stays "\n", and empty input sends
// "say " with none.
const InputCase kInputCases[] = {
    {"hello there\r\n", "say hello there\r\n"},
    {":waves\r\n", "emote waves\r\n"},
    {"/who\r\n", "who\r\n"},
    {"/goto bob\n", "goto bob\n"},
    {" :not an emote\r\n", "say  :not an emote\r\n"},
    {"", "say "},
};

TEST_F(RoomProtocolTest, TypedLinesAreSaysEmotesOrCommands) {
    Connect();
    for (const InputCase& c : kInputCases) {
        SCOPED_TRACE(c.typed);
        engine->SendInput(c.typed);
        EXPECT_EQ(Sent(), c.sent);
    }
}

TEST_F(RoomProtocolTest, NothingIsSentWhileNotConnected) {
    Connect();
    // Only the flag changes here, the assignment closes nothing, so text sent in spite of it could
    // still reach the server and be seen by Sent().
    socket.m_connected = 0;
    engine->SendInput("hello\r\n");
    engine->SendInput("/who\r\n");
    socket.m_connected = 1;
    EXPECT_EQ(Sent(), "");

    // With no socket at all, every sending path must return quietly, including the telnet answer
    // that ProcessIncoming() would give.
    state->m_socket = nullptr;
    engine->SendInput("hello\r\n");
    engine->SendRaw("raw\n");
    engine->Login();
    int incomplete = 0;
    // An array, because the engine is given a writable buffer. The literal adds a 0 after the
    // three bytes, and the length passed leaves it out. On a connected socket this request is
    // answered with DONT echo.
    char will[] = "\xff\xfb\x01";
    engine->ProcessIncoming(will, 3, &incomplete);
    state->m_socket = &socket;
    EXPECT_EQ(Sent(), "");
}

TEST_F(RoomProtocolTest, RawTextIsSentUnchanged) {
    Connect();
    // Raw text gets no "say " and no change to its block byte, and two calls follow each other
    // with nothing put between them.
    engine->SendRaw("\x01<begin>\n<whois> bob\n<end>\n");
    engine->SendRaw("users\n");
    EXPECT_EQ(Sent(), "\x01<begin>\n<whois> bob\n<end>\nusers\n");
}

TEST_F(RoomProtocolTest, LogoutQuitsAndEmptiesTheLists) {
    Connect();
    char** lists[] = {engine->m_ignored, engine->m_exits, engine->m_followers};
    // The loop works on copies of the engine's three pointers. Appending returns the list to use
    // from then on, so the results have to be stored back into the engine below, or Logout() would
    // not see the new entries.
    for (char**& list : lists) list = ptrAppendCopy(list, "somebody");
    engine->m_ignored = lists[0];
    engine->m_exits = lists[1];
    engine->m_followers = lists[2];
    engine->Logout();
    // The slash is sent here, whereas a typed "/who" loses its slash on the way through
    // SendInput().
    EXPECT_EQ(Sent(), "/quit\n");
    EXPECT_EQ(ptrCount(engine->m_ignored), 0);
    EXPECT_EQ(ptrCount(engine->m_exits), 0);
    EXPECT_EQ(ptrCount(engine->m_followers), 0);
}

TEST_F(RoomProtocolTest, ShowTextUsesTheStyleOrNormal) {
    // Empty text must add nothing: the display holds just "error plain" after the three calls.
    // Style 0 gives the normal look, even right after bold red text.
    engine->ShowText("", TEXT_ERROR);
    engine->ShowText("error ", TEXT_ERROR);
    engine->ShowText("plain", 0);
    EXPECT_EQ(Text().toStdString(), "error plain");
    EXPECT_TRUE(IsBold(FormatOf("error")));
    EXPECT_EQ(FormatOf("error").foreground().color(), Colour(RGB(255, 0, 0)));
    EXPECT_FALSE(IsBold(FormatOf("plain")));
    EXPECT_EQ(engine->PrepareConnect(), 1);
}

struct TelnetCase {
    const char* name;
    std::string command;
    std::string answer;
};

// The last command holds a 0 byte, so its length is given; without it the string would end after
// two bytes. Only WILL and DO get an answer, DONT and WONT with the same option byte, and option 3
// is accepted without a word.
const std::vector<TelnetCase> kTelnetCases = {
    {"WILL echo", "\xff\xfb\x01", "\xff\xfe\x01"},
    {"DO echo", "\xff\xfd\x01", "\xff\xfc\x01"},
    {"WILL terminal type", "\xff\xfb\x18", "\xff\xfe\x18"},
    {"WILL suppress go-ahead", "\xff\xfb\x03", ""},
    {"DO suppress go-ahead", "\xff\xfd\x03", ""},
    {"WONT echo", "\xff\xfc\x01", ""},
    {"DONT echo", "\xff\xfe\x01", ""},
    {"another command", std::string("\xff\xf1\x00", 3), ""},
};

TEST_F(RoomProtocolTest, TelnetRequestsAreRefusedButSuppressGoAhead) {
    Connect();
    for (const TelnetCase& c : kTelnetCases) {
        SCOPED_TRACE(c.name);
        // The letters around the command show that exactly its bytes are taken out. The display is
        // not cleared between rounds, so eight cases leave "ab" eight times.
        EXPECT_EQ(Feed("a" + c.command + "b"), 0);
        EXPECT_EQ(Sent(), c.answer);
    }
    // Every command is three bytes and none of them shows.
    EXPECT_EQ(Text().toStdString(), "abababababababab");
}

TEST_F(RoomProtocolTest, CutTelnetCommandWaitsForItsLastBytes) {
    Connect();
    EXPECT_EQ(Feed("ab\xff"), 1);
    EXPECT_EQ(tail, "\xff");
    // The engine sees \xff\xfb this time, as the kept byte is put in front, and two bytes are
    // still too few to answer.
    EXPECT_EQ(Feed("\xfb"), 1);
    EXPECT_EQ(tail, "\xff\xfb");
    EXPECT_EQ(Sent(), "");
    // The literal is split because a hex escape takes in all hex digits that follow: "\x01cd"
    // would be read as one escape.
    EXPECT_EQ(Feed("\x01"
                   "cd"),
              0);
    EXPECT_EQ(Sent(), "\xff\xfe\x01");
    EXPECT_EQ(Text().toStdString(), "abcd");
}

}  // namespace
