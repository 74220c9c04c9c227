// A whole room session: the real host and module connect to a scripted room server on loopback,
// show its styled text, and send what the user types.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMap>
#include <QRect>

#include "tests/host/room_host_fixture.h"

namespace {

constexpr int kWaitMs = kRoomHostWaitMs;

// The client's login, after its telnet option bytes: no cookie, a room.
constexpr char kLoginBlock[] =
    "\x01<begin>\n<username> guest\n<password> \n<clientversion> 2.2.1 ns\n<room> lobby\n<end>\n";

using RoomSession = RoomHostTest;

/// A save-geometry file: for each kind of line (host, chat, display, dialog) its numbers in order,
/// the words between them ("frame", "scroll") and a dialog's title left out.
QMap<QString, QList<int>> ReadGeometry(const QByteArray& text) {
    QMap<QString, QList<int>> lines;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 2) continue;
        QList<int> numbers;
        for (qsizetype i = 1; i < words.size(); ++i) {
            bool number = false;
            const int value = words[i].toInt(&number);
            if (number)
                numbers << value;
            else if (words[i] != "frame" && words[i] != "scroll")
                break;
        }
        lines.insert(QString::fromUtf8(words[0]), numbers);
    }
    return lines;
}

QRect RectAt(const QList<int>& numbers, qsizetype first) {
    if (numbers.size() < first + 4) return QRect();
    return QRect(numbers[first], numbers[first + 1], numbers[first + 2], numbers[first + 3]);
}

/// Whether some pixel of the picture is close to the colour.
bool HasColour(const QImage& picture, QRgb colour) {
    // The limit is strict and applies to each channel by itself. For the blue (0, 0, 192) it
    // accepts red and green from 0 to 39 and blue from 153 to 231.
    constexpr int kTolerance = 40;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(colour)) < kTolerance &&
                qAbs(qGreen(pixel) - qGreen(colour)) < kTolerance &&
                qAbs(qBlue(pixel) - qBlue(colour)) < kTolerance)
                return true;
        }
    }
    return false;
}

TEST_F(RoomSession, ShowsTheServersStyledTextAndSaysWhatTheUserTypes) {
    // The exchange runs in step: login, styled text, the user's line, the echo. It is queued
    // before Run because the module connects during it.
    m_server.expect(kLoginBlock);
    // The lines mix terminal colour sequences, HTML tags, a link and a rule, so both kinds of
    // markup are met in one session. The awaited words "welcome, guest" stand in the last line.
    m_server.send(
        "\x1b[1;31mRed alert\x1b[0m for <b>bold words</b>, <i>slanted</i> and <u>underlined</u>.\r\n"
        "Visit <a href=\"http://example.org/room\">the room page</a>\r\n"
        "<hr>\r\n"
        "\x1b[34malice\x1b[0m says, \"welcome, guest\"\r\n");
    m_server.expect("say hello room\r\n");
    m_server.send("You say, \"hello room\"\r\n");

    const QString shot = m_session.Path(QStringLiteral("session.png"));
    // Typing starts once the last styled line is shown, and saving waits for the server's reply,
    // so the text and the screenshot hold the whole exchange. The user types only "hello room";
    // the "say" the server expects has to come from the module.
    const HostResult result = Run({"wait-text \"welcome, guest\"", "type hello room", "key Enter",
                                   "wait-text \"You say\"", "save-text display.txt", "screenshot " + shot});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();
    // The host has already ended here; this confirms that the server got through all its steps as
    // well.
    EXPECT_TRUE(m_server.waitForScriptDone(kWaitMs)) << m_server.describeState().toStdString();
    const QByteArray received = m_server.received();
    // The server's script names only the login block, so the nine option bytes before it are
    // checked here, together with their place at the very start.
    EXPECT_TRUE(received.startsWith(QByteArray("\xff\xfe\x01\xff\xfd\x03\xff\xfc\x18", 9) + kLoginBlock))
        << received.toPercentEncoding().toStdString();
    EXPECT_TRUE(received.endsWith("say hello room\r\n")) << received.toStdString();

    // The script saved under a bare name, which is looked up in the session's directory.
    const QByteArray text = Saved(QStringLiteral("display.txt"));
    // The first phrase runs through a colour reset and three pairs of tags, so it matches only if
    // markup vanishes without leaving gaps or extra characters.
    for (const char* shown : {"Red alert for bold words, slanted and underlined.", "the room page",
                              "alice says, \"welcome, guest\"", "You say, \"hello room\""})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
    EXPECT_FALSE(text.contains("<b>")) << "markup is not shown as text";
    EXPECT_FALSE(text.contains("\x1b")) << "colour sequences are not shown as text";

    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(HasColour(picture, qRgb(255, 0, 0))) << "the bright red text";
    EXPECT_TRUE(HasColour(picture, qRgb(0, 0, 192))) << "the blue speaker's name";
}

TEST_F(RoomSession, TheServerClosingTheConnectionIsShown) {
    // The end of the login block is enough here, since the other test checks the whole of it.
    m_server.expect("<end>\n");
    m_server.send("Closing time\r\n");
    m_server.closeConnection();

    const HostResult result = Run({"wait-text ...disconnecting", "save-text display.txt"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    const QByteArray text = Saved(QStringLiteral("display.txt"));
    // Text sent just before the close must not be lost or overtaken by the notice, so their
    // positions are compared.
    EXPECT_LT(text.indexOf("Closing time"), text.indexOf("...disconnecting")) << text.toStdString();
    EXPECT_TRUE(m_server.waitForDisconnect(kWaitMs));
}

// After a dialog of the chat window closes the keyboard is back in the input line: what the user
// types after each Cancel of Open URL is said, and the keyboard hook still opens the dialog again.
TEST_F(RoomSession, AltGOpensOpenUrlEachTimeAndTypingGoesOnAfterCancel) {
    m_server.expect(kLoginBlock);
    m_server.send("Welcome to the lobby\r\n");
    m_server.expect("say first\r\n");
    m_server.send("You say, \"first\"\r\n");
    m_server.expect("say second\r\n");
    m_server.send("You say, \"second\"\r\n");

    const HostResult result =
        Run({"wait-text Welcome", "key Alt+G", "wait-dialog \"Open URL\"", "answer Cancel", "wait-no-dialog",
             "type first", "key Enter", "wait-text \"You say, \\\"first\"", "key Alt+G",
             "wait-dialog \"Open URL\"", "answer Cancel", "wait-no-dialog", "type second", "key Enter",
             "wait-text \"You say, \\\"second\""});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString()
                                  << m_server.describeState().toStdString();
    EXPECT_TRUE(m_server.waitForScriptDone(kWaitMs)) << m_server.describeState().toStdString();
    EXPECT_TRUE(m_server.received().endsWith("<end>\nsay first\r\nsay second\r\n"))
        << m_server.received().toStdString();
}

// The input line's own dialogs give the keyboard back too: after Insert URL's OK the tag stands in
// the line and typing goes on after it; after Insert Sound's Cancel typing goes on as well.
TEST_F(RoomSession, TypingGoesOnAfterTheInputLinesDialogs) {
    m_server.expect(kLoginBlock);
    m_server.send("Welcome to the lobby\r\n");
    m_server.expect("say see <a href=http://example.org/>the page</a> now\r\n");
    m_server.expect("say after\r\n");

    const HostResult result =
        Run({"wait-text Welcome", "type \"see \"", "key Alt+R", "wait-dialog \"Insert URL\"",
             "answer-fields http://example.org/|the page", "wait-no-dialog", "type \" now\"", "key Enter",
             "key Alt+S", "wait-dialog \"Insert Sound\"", "answer Cancel", "wait-no-dialog", "type after",
             "key Enter"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    EXPECT_TRUE(m_server.waitForScriptDone(kWaitMs)) << m_server.describeState().toStdString();
}

// Alt with a letter that is no shortcut of the chat types nothing into the input line.
TEST_F(RoomSession, AltWithALetterThatIsNoShortcutTypesNothing) {
    m_server.expect(kLoginBlock);
    m_server.send("Welcome to the lobby\r\n");
    m_server.expect("say abcd\r\n");

    const HostResult result =
        Run({"wait-text Welcome", "type ab", "key Alt+Q Alt+Shift+W", "type cd", "key Enter"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    EXPECT_TRUE(m_server.waitForScriptDone(kWaitMs)) << m_server.describeState().toStdString();
    EXPECT_TRUE(m_server.received().endsWith("<end>\nsay abcd\r\n")) << m_server.received().toStdString();
}

// A dialog opened from the chat window lies centred over it, at its template's size (Open URL:
// 226 x 45 dialog units of MS Sans Serif 8, 339 x 73 pixels).
TEST_F(RoomSession, ADialogOfTheChatWindowOpensCentredOverIt) {
    m_server.expect(kLoginBlock);
    m_server.send("Welcome to the lobby\r\n");

    const QString geometry = m_session.Path(QStringLiteral("geometry.txt"));
    const HostResult result = Run({"wait-text Welcome", "key Alt+G", "wait-dialog \"Open URL\"",
                                   "save-geometry " + geometry, "answer Cancel", "wait-no-dialog"});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    const QMap<QString, QList<int>> windows = ReadGeometry(Saved(QStringLiteral("geometry.txt")));
    const QRect chat = RectAt(windows.value(QStringLiteral("chat")), 0);
    const QRect dialog = RectAt(windows.value(QStringLiteral("dialog")), 0);
    ASSERT_FALSE(chat.isEmpty()) << Saved(QStringLiteral("geometry.txt")).toStdString();
    ASSERT_FALSE(dialog.isEmpty()) << Saved(QStringLiteral("geometry.txt")).toStdString();
    EXPECT_EQ(dialog.size(), QSize(339, 73));
    // centred within the few pixels of the frames around the two
    EXPECT_LE(qAbs(dialog.center().x() - chat.center().x()), 4)
        << Saved(QStringLiteral("geometry.txt")).toStdString();
    EXPECT_LE(qAbs(dialog.center().y() - chat.center().y()), 4)
        << Saved(QStringLiteral("geometry.txt")).toStdString();
}

// The display that showed its newest line before the window got smaller still shows it after.
TEST_F(RoomSession, TheNewestLineStaysInViewAcrossAResize) {
    m_server.expect(kLoginBlock);
    QByteArray lines;
    for (int i = 1; i <= 40; ++i)
        lines += "alice says, \"line " + QByteArray::number(i) +
                 " is long enough to wrap once the window is narrow\"\r\n";
    m_server.send(lines + "the newest line\r\n");

    const QString before = m_session.Path(QStringLiteral("before.txt"));
    const QString after = m_session.Path(QStringLiteral("after.txt"));
    const QString shot = m_session.Path(QStringLiteral("after.png"));
    const HostResult result = Run({"wait-text \"the newest line\"", "save-geometry " + before,
                                   "resize 420 260", "save-geometry " + after, "screenshot " + shot});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    for (const QString& name : {QStringLiteral("before.txt"), QStringLiteral("after.txt")}) {
        SCOPED_TRACE(name.toStdString());
        const QList<int> display = ReadGeometry(Saved(name)).value(QStringLiteral("display"));
        ASSERT_EQ(display.size(), 6) << Saved(name).toStdString();
        EXPECT_GT(display[5], 0) << "the text is taller than the display";
        EXPECT_EQ(display[4], display[5]) << "the display shows the end of its text";
    }
    EXPECT_FALSE(QImage(shot).isNull());
}

}  // namespace
