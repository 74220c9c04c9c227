// Ask A Question: at most 500 characters typed, the first 495 sent as an "ask" line to the room
// server whichever protocol is current.
#include "dialogs/ask_dlg.h"

#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

TEST_F(DialogTest, AskRefusesThe501stCharacterAndSendsTheFirst495) {
    protocol.raws.clear();
    CAskDlg dialog;
    std::string held;
    bool focused = false;
    const int result = Run(dialog, [&](CDialog& d) {
        focused = ::GetFocus() == d.GetDlgItem(IDC_QUESTION_EDIT)->GetSafeHwnd();
        // Typed key by key because an edit's limit holds back typed characters, not text set by a
        // program. The 501st is a different letter, so it would stand out in the text held.
        QTest::keyClicks(ControlOf(d, IDC_QUESTION_EDIT), QString(500, 'q') + "Z");
        held = TextOf(d, IDC_QUESTION_EDIT);
        Press(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(focused);
    EXPECT_EQ(held, std::string(500, 'q'));
    ASSERT_EQ(room.raws.size(), 1u);
    // The whole line is 500 characters: 4 for "ask ", 495 of the question and the newline; the
    // last 5 typed are dropped.
    EXPECT_EQ(room.raws[0], "ask " + std::string(495, 'q') + "\n");
    EXPECT_TRUE(protocol.raws.empty()) << "the current protocol is not asked";
    EXPECT_TRUE(protocol.inputs.empty());
}

TEST_F(DialogTest, AskSendsWhatWasTypedEvenEmpty) {
    struct Row {
        const char* question;
        const char* want;
    };
    // An empty question is not refused: the command goes out with nothing after its blank.
    const Row rows[] = {
        {"Who won?", "ask Who won?\n"},
        {"", "ask \n"},
    };
    for (const Row& row : rows) {
        // Emptied for each row, so that a size of 1 counts this run's line only.
        room.raws.clear();
        CAskDlg dialog;
        Run(dialog, [&](CDialog& d) {
            SetText(d, IDC_QUESTION_EDIT, row.question);
            Press(d, IDOK);
        });
        ASSERT_EQ(room.raws.size(), 1u) << row.question;
        EXPECT_EQ(room.raws[0], row.want);
    }
    room.raws.clear();
    CAskDlg cancelled;
    EXPECT_EQ(Run(cancelled, [](CDialog& d) { Press(d, IDCANCEL); }), IDCANCEL);
    EXPECT_TRUE(room.raws.empty());
}

}  // namespace
}  // namespace dialog_test
