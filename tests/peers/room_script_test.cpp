// The script text form: escapes, steps, comments and the errors a script writer sees.
#include "tests/peers/room_script.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

struct EscapeCase {
    const char* text;
    // A QByteArray and not a C string, so that a case can hold a NUL byte.
    QByteArray bytes;
};

TEST(RoomScriptTest, EscapesBecomeTheirBytes) {
    // The doubled backslashes are C++'s own: Unescape() receives a backslash and a letter. "\0nul"
    // needs its length of 4, since the constructor would otherwise stop at the NUL. The last case
    // is an escaped backslash before x41, which must not turn into the letter A.
    const EscapeCase cases[] = {
        {"plain words", "plain words"},
        {"a\\r\\nb", "a\r\nb"},
        {"tab\\there", "tab\there"},
        {"\\e[1;31mred", "\x1b[1;31mred"},
        {"back\\\\slash", "back\\slash"},
        {"\\x01<begin>\\n", QByteArray("\x01<begin>\n")},
        {"\\xff\\xFB\\x01", QByteArray("\xff\xfb\x01", 3)},
        {"\\x00nul", QByteArray("\0nul", 4)},
        {"\\\\x41", "\\x41"},
    };
    for (const EscapeCase& c : cases) {
        QByteArray bytes;
        QString error;
        EXPECT_TRUE(RoomScript::Unescape(c.text, &bytes, &error)) << c.text << ": " << error.toStdString();
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

TEST(RoomScriptTest, BadEscapesAreRefused) {
    // In turn: a lone backslash at the end, an unknown letter, one digit only, a character that is
    // no hexadecimal digit, and a blank where a digit belongs.
    for (const char* text : {"ends in \\", "\\q", "\\x4", "\\xg1", "\\x 1"}) {
        QByteArray bytes;
        QString error;
        EXPECT_FALSE(RoomScript::Unescape(text, &bytes, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(RoomScriptTest, StepsInOrderWithCommentsAndBlankLinesSkipped) {
    // A doubled backslash leaves an escape for the parser, while a plain \n ends a line of the
    // script. The expect line ends in CR LF and the others in LF, so both kinds of line end are
    // covered.
    const QByteArray text =
        "# a welcome, then the login\n"
        "\n"
        "send  two blanks lead\\r\\n\n"
        "   expect <end>\\n\r\n"
        "pause 250\n"
        "  # indented comment\n"
        "send trailing blank \n"
        "close\n"
        "on users => alice\\r\\n\n";
    QList<RoomScriptStep> steps;
    QString error;
    ASSERT_TRUE(RoomScript::Parse(text, "demo", &steps, &error)) << error.toStdString();
    // Nine lines, of which two comments and one blank line give no step.
    ASSERT_EQ(steps.size(), 6);
    EXPECT_EQ(steps[0].kind, RoomScriptStep::Kind::kSend);
    EXPECT_EQ(steps[0].bytes, " two blanks lead\r\n");
    EXPECT_EQ(steps[1].kind, RoomScriptStep::Kind::kExpect);
    EXPECT_EQ(steps[1].bytes, "<end>\n");  // the file's own CR LF is its line end
    EXPECT_EQ(steps[2].kind, RoomScriptStep::Kind::kPause);
    EXPECT_EQ(steps[2].milliseconds, 250);
    EXPECT_EQ(steps[3].bytes, "trailing blank ");
    EXPECT_EQ(steps[4].kind, RoomScriptStep::Kind::kClose);
    EXPECT_EQ(steps[5].kind, RoomScriptStep::Kind::kAnswer);
    EXPECT_EQ(steps[5].line, "users");
    EXPECT_EQ(steps[5].bytes, "alice\r\n");
}

TEST(RoomScriptTest, ABadLineNamesItsLineAndAddsNothing) {
    struct Case {
        QByteArray text;
        const char* where;
    };
    const Case cases[] = {
        {"send ok\nshout hello\n", "s.script:2: unknown step"},
        {"send ok\n\nsend bad \\q\n", "s.script:3: unknown escape"},
        {"send\n", "s.script:1: send needs a text"},
        {"expect \n", "s.script:1: expect needs a text"},
        {"pause soon\n", "s.script:1: pause needs"},
        {"pause -5\n", "s.script:1: pause needs"},
        {"close now\n", "s.script:1: close takes nothing"},
        {"on users\n", "s.script:1: on needs a line"},
        {"on  => x\n", "s.script:1: on needs a line"},
        {"on users => \n", "s.script:1: on needs a text"},
    };
    for (const Case& c : cases) {
        // The list starts with one step, so the size check below catches steps added and steps
        // lost. The first two cases fail after a good line has been parsed.
        QList<RoomScriptStep> steps = {{RoomScriptStep::Kind::kClose, {}, 0, {}}};
        QString error;
        EXPECT_FALSE(RoomScript::Parse(c.text, "s.script", &steps, &error)) << c.text.constData();
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.where))) << error.toStdString();
        EXPECT_EQ(steps.size(), 1) << c.text.constData();
    }
}

TEST(RoomScriptTest, LoadReadsAFileAndNamesAMissingOne) {
    QTemporaryDir dir;
    QList<RoomScriptStep> steps;
    QString error;
    EXPECT_FALSE(RoomScript::Load(dir.filePath("missing.script"), &steps, &error));
    EXPECT_TRUE(error.contains("missing.script")) << error.toStdString();

    QFile file(dir.filePath("room.script"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("send hello\\r\\n\nclose\n");
    file.close();
    ASSERT_TRUE(RoomScript::Load(file.fileName(), &steps, &error)) << error.toStdString();
    // Also shows that the failed load above added nothing, since both calls share the list.
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].bytes, "hello\r\n");
}

}  // namespace
