// The test driver: steps type, press keys, post commands, answer dialogs inside their modal loops,
// wait for and save the display's text and grab the window; failing steps name their line.
#include <gtest/gtest.h>
#include <time.h>

#include <QFile>
#include <QImage>

#include "tests/host/host_session.h"

namespace {

const QString kRecordingModule = QStringLiteral(RECORDING_MODULE);

class HostScript : public ::testing::Test {
protected:
    // Every run gets the same small document and a script made of the given lines. Repeated runs
    // in one test share the session's directory, and with it the files written there.
    HostResult Run(const QStringList& lines) {
        const QString document = m_session.WriteFile(QStringLiteral("room.chat"), "type zelto\n");
        return m_session.Run(
            {"--module", kRecordingModule, "--script", m_session.WriteScript(lines), document});
    }

    HostSession m_session;
};

TEST_F(HostScript, TypesPressesKeysPostsCommandsAndSavesTheText) {
    const QString saved = m_session.Path(QStringLiteral("display.txt"));
    // The comment and the blank line are skipped, quotes keep the blanks around "two", and one key
    // step takes several keys. Commands may be decimal or hexadecimal: 0x9c42 is 40002, the number
    // the last wait looks for. That wait holds back the save until the command has been handled.
    // No quit is given, and the run must still end with status 0.
    const HostResult result =
        Run({"# a comment, then the steps", "", "type hello world", "key Enter",
             "wait-text \"> hello world\"", "type \"  two  \"", "key Return Alt+G", "command 40001",
             "command 0x9c42", "wait-text \"command 40002 done\"", "save-text " + saved});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    QStringList entered;
    for (const QStringList& entry : m_session.Entries("enter")) entered.append(entry.value(1));
    EXPECT_EQ(entered, (QStringList{"hello world", "  two  "}));
    // Alt+G went through the application, where the keyboard hook sits.
    EXPECT_EQ(m_session.Entries("hook"), (QList<QStringList>{{"hook", "Alt+G"}}));
    EXPECT_EQ(m_session.Entries("message"),
              (QList<QStringList>{{"message", "273", "40001", "0"}, {"message", "273", "40002", "0"}}));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The display puts "> " before an entered line, so the two leading blanks of the second line
    // show as three after the '>'.
    EXPECT_TRUE(text.contains("> hello world\n>   two  \n")) << text.toStdString();
}

// The lines and the expected fields may contain $DIR, which stands for the session's directory:
// the table is built before any session exists, so the real path can only be filled in by the
// test.
struct Answering {
    const char* name;
    int command;           // the command that opens the dialog
    QStringList lines;     // the answer steps and the command
    QStringList expected;  // the module's log line
};

void PrintTo(const Answering& c, std::ostream* os) {
    *os << c.name;
}

// Takes the parameter through WithParamInterface because HostScript already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class HostAnswer : public HostScript, public ::testing::WithParamInterface<Answering> {};

TEST_P(HostAnswer, AnswersTheDialogInsideItsModalLoop) {
    const Answering& answering = GetParam();
    QStringList lines = answering.lines;
    // The expectation below is expanded with the same path, so both sides agree whatever directory
    // the session got.
    for (QString& line : lines) line.replace("$DIR", m_session.Path(QString()));
    // Waiting for the command's "done" line before quitting lets the dialog close and its result
    // be logged first.
    lines << QStringLiteral("wait-text \"command %1 done\"").arg(answering.command) << "quit";
    const HostResult result = Run(lines);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    QStringList expected = answering.expected;
    for (QString& field : expected) field.replace("$DIR", m_session.Path(QString()));
    // Compares the whole list, so a second dialog line of the same kind fails the test as well as
    // a wrong answer.
    EXPECT_EQ(m_session.Entries(expected.first()), (QList<QStringList>{expected}));
}

// "&no" finds the button "No", so neither case nor the mnemonic mark counts. An answer may stand
// after the command that opens its dialog, and two answers in a row serve a dialog and the one
// opened from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostAnswer,
    ::testing::Values(
        Answering{"Button", 1, {"answer Yes", "command 1"}, {"box", "Yes"}},
        Answering{"ButtonWithMnemonic", 1, {"answer &no", "command 1"}, {"box", "No"}},
        Answering{"ArmedAfterTheCommand", 1, {"command 1", "answer No"}, {"box", "No"}},
        Answering{
            "DialogOpenedFromADialog", 4, {"answer Yes", "answer Yes", "command 4"}, {"box", "Yes", "Yes"}},
        Answering{"Fields", 3, {"answer-fields alice|s3cret", "command 3"}, {"fields", "alice|s3cret"}},
        Answering{"File", 2, {"answer-file $DIR/saved.txt", "command 2"}, {"file", "$DIR/saved.txt"}}),
    [](const auto& row) { return std::string(row.param.name); });

// In the table, status 1 goes with steps that failed while running and status 2 with scripts
// refused for their wording.
struct Failing {
    const char* name;
    QStringList lines;
    int status;
    const char* message;  // part of stderr
};

void PrintTo(const Failing& c, std::ostream* os) {
    *os << c.name;
}

class HostScriptFailure : public HostScript, public ::testing::WithParamInterface<Failing> {};

TEST_P(HostScriptFailure, EndsNonZeroNamingTheStep) {
    const Failing& failing = GetParam();
    const HostResult result = Run(failing.lines);

    ASSERT_TRUE(result.finished);
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, failing.status);
    EXPECT_TRUE(result.errorOutput.contains(QLatin1String(failing.message)))
        << result.errorOutput.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostScriptFailure,
    ::testing::Values(
        Failing{"WaitTimesOut",
                {"# first", "wait-text never shown 0.3", "quit"},
                1,
                "script line 2: wait-text never shown 0.3: timed out"},
        Failing{"NoSuchButton",
                {"answer Maybe", "command 1", "wait-text \"command 1 done\""},
                1,
                "script line 1: answer Maybe: the dialog \"Question\" has no button \"Maybe\" (buttons: Yes, "
                "No)"},
        Failing{"TooManyFields",
                {"answer-fields a|b|c", "command 3", "wait-text \"command 3 done\""},
                1,
                "has 2 text fields, the answer has 3"},
        Failing{"AnswerNeverUsed", {"answer Yes", "quit"}, 1, "script line 1: answer Yes: no dialog came"},
        Failing{"UnknownStep", {"quit", "frobnicate now"}, 2, "steps.script:2: frobnicate now: unknown step"},
        Failing{"UnknownKey", {"key Enter Hyper+Q"}, 2, "unknown key 'Hyper+Q'"},
        Failing{"BadResize", {"resize 0 10"}, 2, "resize wants a width and a height"},
        Failing{"WaitLinesTimesOut",
                {"wait-lines 100000 0.3"},
                1,
                "script line 1: wait-lines 100000 0.3: timed out: the display has"},
        Failing{"WaitLinesWithoutCount", {"wait-lines 0"}, 2, "wait-lines wants a number of lines"},
        Failing{"TickLogOfZeroMs", {"tick-log ticks.txt 0"}, 2, "tick-log wants a file and at most a tick"},
        Failing{"TickLogUnwritable", {"tick-log /nonexistent/dir/ticks.txt"}, 1, "cannot write"},
        Failing{"LogTimeWithoutLabel", {"log-time times.txt"}, 2, "log-time wants a file and a label"},
        Failing{"LogTimeLabelWithABlank", {"log-time times.txt \"two words\""}, 2, "a label without blanks"}),
    [](const auto& row) { return std::string(row.param.name); });

// Seconds as a fraction: 12 s and 500000000 ns give 12.5. The monotonic clock is shared by the
// processes of one machine, so these values can be compared with those the host writes.
double MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Lines of "WORD NUMBER", the first word taken as a number (ticks) or kept as text (times).
QList<QStringList> ReadPairs(const QString& path) {
    QFile file(path);
    QList<QStringList> pairs;
    // An unreadable file gives an empty list, which the callers' size checks then report.
    if (!file.open(QIODevice::ReadOnly)) return pairs;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splitting leaves an empty piece after the final newline; it is not a line of the log.
        if (!line.isEmpty()) pairs.append(QString::fromUtf8(line).split(QLatin1Char(' ')));
    }
    return pairs;
}

// The tick log and the logged times are read on this process's monotonic clock, so they can be set
// beside what a test or benchmark measured itself; the ticks count the display's paragraphs.
TEST_F(HostScript, LogsTicksAndTimesOnTheMonotonicClock) {
    const QString ticks = m_session.Path(QStringLiteral("ticks.txt"));
    const QString times = m_session.Path(QStringLiteral("times.txt"));
    const QString saved = m_session.Path(QStringLiteral("display.txt"));
    const double before = MonotonicNow();
    // The doubled backslash puts a backslash and an n into the script, where the step reads them
    // as a line end. Logging starts before the first key is typed, and "done" is logged only after
    // both lines are on display.
    const HostResult result =
        Run({"tick-log " + ticks + " 5", "log-time " + times + " typed", "type one", "key Enter", "type two",
             "key Enter", "wait-text \"> one\\n> two\"", "wait-lines 2", "log-time " + times + " done",
             "save-text " + saved, "quit"});
    const double after = MonotonicNow();

    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    const QList<QStringList> logged = ReadPairs(times);
    // Stops here when a line is missing, since the indexing below needs both.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0][0], "typed");
    EXPECT_EQ(logged[1][0], "done");
    // value(1) gives an empty string when the number is missing, which converts to 0 and fails the
    // comparison with the start time.
    const double typed = logged[0].value(1).toDouble();
    const double done = logged[1].value(1).toDouble();
    EXPECT_LE(before, typed);
    EXPECT_LE(typed, done);
    EXPECT_LE(done, after);

    // one tick when the log starts and one when the script ends, at least
    const QList<QStringList> ticked = ReadPairs(ticks);
    ASSERT_GE(ticked.size(), 2);
    // Starting from the time taken before the run bounds the first tick from below in the same
    // loop that checks the order.
    double lastTime = before;
    int lastCount = 0;
    for (const QStringList& tick : ticked) {
        ASSERT_EQ(tick.size(), 2);
        const double time = tick[0].toDouble();
        const int count = tick[1].toInt();
        EXPECT_LE(lastTime, time);
        EXPECT_LE(lastCount, count);
        lastTime = time;
        lastCount = count;
    }
    // The first tick belongs to the tick-log step, which comes before "typed"; the last one
    // belongs to the end of the script, after "done".
    EXPECT_LE(ticked.first()[0].toDouble(), typed);
    EXPECT_GE(lastTime, done);
    EXPECT_LE(lastTime, after);
    QFile text(saved);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Paragraphs are joined by line ends, so there is one more of them than of '\n': "a\nb\n" has
    // two line ends and three paragraphs, the last one empty.
    EXPECT_EQ(lastCount, text.readAll().count('\n') + 1);
}

TEST_F(HostScript, AFailedScriptStillDestroysTheInstance) {
    const HostResult result = Run({"answer Maybe", "command 1", "wait-text \"command 1 done\""});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    const QStringList calls = m_session.Calls();
    ASSERT_GE(calls.size(), 2);
    // Only the last two calls are compared, because what the module logs before them depends on
    // how far the script came.
    EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{"destroy", "NP_PluginShutdown"}));
}

// Ending inside a modal loop of the module's own closes its window, so the loop returns and the
// instance is destroyed from the main loop as usual.
TEST_F(HostScript, QuitInsideAModalLoopUnwindsIt) {
    // The script ends inside the loop once by request and once by a wait that times out; both must
    // unwind it, with status 0 and 1.
    for (const char* last : {"quit", "wait-text never 0.2"}) {
        // Waits for "command 5" without the "done" used elsewhere, so the last step runs while the
        // module's loop is still open.
        const HostResult result = Run({"command 5", "wait-text \"command 5\"", last});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, QByteArray(last) == "quit" ? 0 : 1) << result.errorOutput.toStdString();
        EXPECT_FALSE(result.errorOutput.contains("did not return")) << result.errorOutput.toStdString();
        const QStringList calls = m_session.Calls();
        ASSERT_GE(calls.size(), 3);
        EXPECT_EQ(calls.mid(calls.size() - 3), (QStringList{"own-loop", "destroy", "NP_PluginShutdown"}));
        // Both rounds share the session, so the log is removed; otherwise lines of the first round
        // could stand in for those of the second.
        QFile::remove(m_session.Path("record.log"));
    }
}

TEST_F(HostScript, AParseErrorLoadsNothing) {
    const HostResult result = Run({"wait-text \"unclosed"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.errorOutput.contains("unclosed quote"));
    EXPECT_FALSE(m_session.LogExists());
}

TEST_F(HostScript, ScreenshotIsAPngOfTheWindow) {
    const QString picture = m_session.Path(QStringLiteral("shot.png"));
    const HostResult result = Run({"type a line to see", "key Enter", "wait-text \"> a line\"",
                                   "resize 480 320", "screenshot " + picture});

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput.toStdString();
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The eight bytes are the PNG signature; the length is given so that the comparison covers
    // exactly these.
    EXPECT_TRUE(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
    const QImage image(picture);
    // The picture has the size set by the resize step, one pixel for each unit of the window.
    EXPECT_EQ(image.size(), QSize(480, 320));
    // The session's directory goes away with the test, so a picture to look at must be copied out.
    // QFile::copy() does not overwrite: an existing file at the target stays as it is.
    if (const char* keep = std::getenv("ZELTO_KEEP_SCREENSHOT"))
        QFile::copy(picture, QString::fromLocal8Bit(keep));
}

}  // namespace
