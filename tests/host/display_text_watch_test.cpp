// The wait for a text reads only what the display gained since its last look, and still answers as
// a search of the whole plain text would: needles cut between looks, needles across line ends,
// displays cleared, shortened or edited before what was read.
#include "host/display_text_watch.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <random>
#include <vector>

#include "tests/support/param_name.h"

namespace {

using Edit = std::function<void(QTextEdit&)>;

// Puts the text at the end of the last paragraph without starting a new one, so "hel" followed by
// "lo wo" reads "hello wo". QTextEdit::append() would open a paragraph for each piece. The text is
// captured by value because the edit runs long after this call returned.
Edit Append(const QString& text) {
    return [text](QTextEdit& edit) {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    };
}

// The new empty paragraph shows up in the plain text as a trailing '\n': "last" becomes "last\n".
Edit Paragraph() {
    return [](QTextEdit& edit) {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
    };
}

Edit Set(const QString& text) {
    return [text](QTextEdit& edit) { edit.setPlainText(text); };
}

Edit Clear() {
    return [](QTextEdit& edit) { edit.clear(); };
}

// Inserting over a selection replaces it: Replace(4, 3, "2") turns "one two three" into "one 2
// three". A count of 0 only inserts and an empty text only deletes. Both ends must lie within the
// document.
Edit Replace(int position, int count, const QString& text) {
    return [=](QTextEdit& edit) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(position);
        cursor.setPosition(position + count, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    };
}

// The expected answer is for the whole text after this edit, not for what the edit added, so it
// can go back to false when an edit removes the needle.
struct Look {
    Edit edit;
    bool found;
};

struct WatchCase {
    const char* name;
    QString needle;
    std::vector<Look> looks;  // each edit, then a look
};

void PrintTo(const WatchCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayTextWatch : public ::testing::TestWithParam<WatchCase> {};

TEST_P(DisplayTextWatch, FindsWhatTheWholeTextHolds) {
    const WatchCase& c = GetParam();
    QTextEdit edit;
    // One watch lives through all looks of a case; a new one for each look would have nothing read
    // before and would test nothing of the resuming.
    CDisplayTextWatch watch(c.needle);
    for (size_t i = 0; i < c.looks.size(); ++i) {
        c.looks[i].edit(edit);
        const bool whole = edit.toPlainText().contains(c.needle);
        // Checks the table against the real text first and stops there, so a wrong expectation is
        // not reported as a wrong watch.
        ASSERT_EQ(whole, c.looks[i].found) << "the case's own expectation, look " << i;
        EXPECT_EQ(watch.Found(&edit), whole)
            << "look " << i << " of \"" << edit.toPlainText().toStdString() << "\"";
    }
}

// toPlainText() gives this character as '\n' and the no-break space as ' ', so needles are written
// with the plain characters while the document holds the special ones.
const QString kLineBreak(QChar(QChar::LineSeparator));
const QString kNoBreakSpace(QChar(QChar::Nbsp));

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayTextWatch,
    ::testing::Values(
        WatchCase{"AlreadyShown", "needle", {{Set("the needle is here"), true}}},
        WatchCase{"CutAcrossLooks",
                  "hello world",
                  {{Append("say hel"), false}, {Append("lo wo"), false}, {Append("rld"), true}}},
        WatchCase{
            "OneCharacterALook", "abc", {{Append("xa"), false}, {Append("b"), false}, {Append("c"), true}}},
        WatchCase{
            "LineEndBetweenLooks",
            "first\nsecond",
            {{Append("first"), false}, {Paragraph(), false}, {Append("sec"), false}, {Append("ond"), true}}},
        WatchCase{"EndsWithALineEnd", "last\n", {{Append("last"), false}, {Paragraph(), true}}},
        WatchCase{
            "LineBreakInsideAParagraph", "a\nb", {{Append("xa"), false}, {Append(kLineBreak + "b"), true}}},
        WatchCase{
            "NoBreakSpaceReadsAsASpace", "a b", {{Append("a"), false}, {Append(kNoBreakSpace + "b"), true}}},
        WatchCase{
            "ClearedThenShorter", "abc", {{Set("0123456789"), false}, {Clear(), false}, {Set("abc"), true}}},
        WatchCase{"ClearedThenLongerBetweenLooks",
                  "needle",
                  {{Set("abcdefgh"), false},
                   {[](QTextEdit& edit) {
                        // Both calls make one edit, so no look sees the empty display. The text
                        // grows from 8 to 30 characters, and the needle lies at 2 to 7, wholly
                        // within the length already read: growth alone must not be taken for
                        // appending.
                        edit.clear();
                        edit.setPlainText("a needle, and more than before");
                    },
                    true}}},
        WatchCase{
            "EditedBeforeWhatWasRead", "one 2", {{Set("one two three"), false}, {Replace(4, 3, "2"), true}}},
        WatchCase{
            "GoneAgainAfterFound",
            "xy",
            {{Append("axyb"), true}, {Replace(1, 2, ""), false}, {Append("x"), false}, {Append("y"), true}}}),
    testsupport::PrintedName());

// Random edits over a small alphabet, so that needles come and go often: after every edit each
// watch answers as the whole plain text does.
TEST(DisplayTextWatchOracle, AnswersAsTheWholeTextAfterRandomEdits) {
    const QStringList needles = {"ab", "ba\nab", "a a", "aab", "b\nb", "\n\n", "abba"};
    const QString alphabet = QStringLiteral("ab ") + kLineBreak + kNoBreakSpace;
    // The fixed seed repeats the same edits in each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(20270101);
    QTextEdit edit;
    std::vector<std::unique_ptr<CDisplayTextWatch>> watches;
    for (const QString& needle : needles) watches.push_back(std::make_unique<CDisplayTextWatch>(needle));
    // Gives 0 to n - 1, so n must be above zero; the edits at a position check the length first.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 3000; ++step) {
        // characterCount() includes the final paragraph separator, so an empty document counts 1
        // and has length 0.
        const int length = edit.document()->characterCount() - 1;
        const int what = pick(100);
        if (what < 60) {
            QString piece;
            for (int i = pick(4) + 1; i > 0; --i) piece += alphabet[pick(alphabet.size())];
            Append(piece)(edit);
        } else if (what < 80) {
            Paragraph()(edit);
        } else if (what < 85) {
            edit.append(QStringLiteral("ab"));
        } else if (what < 93 && length > 0) {
            const int at = pick(length);
            // The count is capped by what remains: with length 10 and position 8 it is 0 to 2.
            // Even values of the draw delete, odd ones put a "b" in place.
            Replace(at, pick(std::min(length - at, 5) + 1), what % 2 ? QStringLiteral("b") : QString())(edit);
        } else if (what < 98 && length > 0) {
            Replace(pick(length), 0, QStringLiteral("a"))(edit);
        } else {
            // Also reached by the position edits when the display is empty, where clearing changes
            // nothing.
            Clear()(edit);
        }
        const QString whole = edit.toPlainText();
        for (qsizetype i = 0; i < needles.size(); ++i) {
            ASSERT_EQ(watches[static_cast<size_t>(i)]->Found(&edit), whole.contains(needles[i]))
                << "step " << step << ", needle \"" << needles[i].toStdString() << "\"";
        }
    }
}

TEST(DisplayTextWatchOracle, ReadsFromAPositionAsThePlainTextDoes) {
    QTextEdit edit;
    Set("one\ntwo" + kLineBreak + "three" + kNoBreakSpace + "\n\nfour")(edit);
    const QString whole = edit.toPlainText();
    // Runs up to and including the size, where both sides must be empty. Document positions and
    // plain text indexes match because each paragraph end counts as one character.
    for (int position = 0; position <= whole.size(); ++position)
        EXPECT_EQ(CDisplayTextWatch::PlainTextFrom(*edit.document(), position), whole.mid(position))
            << "from " << position;
}

}  // namespace
