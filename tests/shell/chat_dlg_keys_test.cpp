// The keyboard hook: Alt+letter posts its command while the input line has the focus and the key
// is swallowed; everything else goes on to the focused window untouched.
#include "platform/wnd/message_pump.h"
#include "tests/shell/chat_dlg_fixture.h"

namespace chat_dlg_test {
namespace {

class ChatWindowKeys : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }

    /// The widget that takes the keys of a window: its focus proxy's focus widget.
    static QWidget* KeyTarget(const CWnd& wnd) {
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : WidgetOf(wnd);
    }

    void FocusInput() {
        // a closed dialog leaves no window active here; a desktop gives the activation back
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        dlg()->m_inputLine.SetFocus();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return dlg()->IsInputFocused() != 0; }));
    }

    /// The command posted to a window and still waiting in the queue, or 0.
    static UINT QueuedCommand(const CWnd& wnd) {
        MSG msg;
        if (!PeekMessage(&msg, wnd.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) return 0;
        return LOWORD(msg.wParam) | (static_cast<UINT>(HIWORD(msg.wParam)) << 16);
    }
};

struct AltKeyCase {
    Qt::Key key;
    UINT command;
    bool toInputLine;
    /// The title of the box or dialog the command shows, "" for none.
    const char* shows;
};

TEST_F(ChatWindowKeys, AltLettersPostTheirCommandsAndAreSwallowed) {
    const AltKeyCase cases[] = {
        {Qt::Key_A, 32831, false, ""},
        {Qt::Key_E, 1042, false, ""},
        {Qt::Key_G, 1047, false, "Open URL"},
        {Qt::Key_M, 1043, false, "Not Connected"},
        {Qt::Key_N, 1041, false, ""},
        {Qt::Key_R, 32819, true, "Insert URL"},
        {Qt::Key_S, 32828, true, "Insert Sound"},
    };
    ASSERT_NO_FATAL_FAILURE(FocusInput());
    for (const AltKeyCase& row : cases) {
        QWidget* target = KeyTarget(dlg()->m_inputLine);
        QTest::keyPress(target, row.key, Qt::AltModifier);
        const CWnd& receiver = row.toInputLine ? static_cast<const CWnd&>(dlg()->m_inputLine) : *dlg();
        const CWnd& other = row.toInputLine ? static_cast<const CWnd&>(*dlg()) : dlg()->m_inputLine;
        // high word 1: the command comes from an accelerator key
        EXPECT_EQ(QueuedCommand(receiver), row.command | (1u << 16))
            << "key " << QKeySequence(row.key).toString().toStdString();
        EXPECT_EQ(QueuedCommand(other), 0u);
        QTest::keyRelease(target, row.key, Qt::AltModifier);
        // the command runs from the queue; what it shows is answered
        AnsweredBox answer;
        if (row.shows[0] != '\0') AnswerNextModal(&answer);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return QueuedCommand(receiver) == 0; }));
        EXPECT_EQ(answer.title.toStdString(), row.shows);
        EXPECT_EQ(dlg()->m_inputLine.GetWindowTextLength(), 0) << "the key typed nothing";
        ASSERT_NO_FATAL_FAILURE(FocusInput());
    }
}

TEST_F(ChatWindowKeys, AltGOpensTheOpenUrlDialog) {
    ASSERT_NO_FATAL_FAILURE(FocusInput());
    AnsweredBox answer;
    AnswerNextModal(&answer);
    QTest::keyClick(KeyTarget(dlg()->m_inputLine), Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answer.seen; }));
    EXPECT_EQ(answer.title.toStdString(), "Open URL");
    EXPECT_EQ(dlg()->m_inputLine.GetWindowTextLength(), 0);
    QWidget* input = WidgetOf(dlg()->m_inputLine);
    QWidget* focus = host->focusWidget();
    EXPECT_TRUE(focus == input || input->isAncestorOf(focus))
        << "a cancelled dialog gives the focus back to the input line";
}

TEST_F(ChatWindowKeys, AltLettersOutsideTheInputLineDoNothing) {
    dlg()->m_chatDisplay.SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ::GetFocus() == dlg()->m_chatDisplay.GetSafeHwnd(); }));
    EXPECT_FALSE(dlg()->IsInputFocused());
    QTest::keyClick(KeyTarget(dlg()->m_chatDisplay), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(QueuedCommand(*dlg()), 0u);
    QTest::keyClick(KeyTarget(dlg()->m_chatDisplay), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QueuedCommand(*dlg()), 0u);
    QApplication::processEvents();
    EXPECT_EQ(GetChatState()->m_showNameList, 1);
}

TEST_F(ChatWindowKeys, KeypadFunctionAndPlainKeysAreNeverCommands) {
    struct KeyCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const KeyCase cases[] = {
        {"Alt+keypad 1", Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier},
        {"Alt+keypad 7", Qt::Key_7, Qt::AltModifier | Qt::KeypadModifier},
        {"Alt+keypad +", Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier},
        {"Alt+keypad *", Qt::Key_Asterisk, Qt::AltModifier | Qt::KeypadModifier},
        {"Alt+F1", Qt::Key_F1, Qt::AltModifier},
        {"Alt+F5", Qt::Key_F5, Qt::AltModifier},
        {"Alt+F7", Qt::Key_F7, Qt::AltModifier},
        {"Alt+F12", Qt::Key_F12, Qt::AltModifier},
        {"Alt+B", Qt::Key_B, Qt::AltModifier},
        {"plain g", Qt::Key_G, Qt::NoModifier},
        {"Ctrl+G", Qt::Key_G, Qt::ControlModifier},
    };
    ASSERT_NO_FATAL_FAILURE(FocusInput());
    for (const KeyCase& row : cases) {
        QTest::keyClick(KeyTarget(dlg()->m_inputLine), row.key, row.modifiers);
        EXPECT_EQ(QueuedCommand(*dlg()), 0u) << row.name;
        EXPECT_EQ(QueuedCommand(dlg()->m_inputLine), 0u) << row.name;
    }
    QApplication::processEvents();
    // the keys the hook leaves alone reach the input line: g types its letter; Alt with a
    // character key (Alt+B, Alt+keypad 1) is a system character, which no control types
    EXPECT_EQ(dlg()->m_inputLine.GetWindowText(), "g");
}

}  // namespace
}  // namespace chat_dlg_test
