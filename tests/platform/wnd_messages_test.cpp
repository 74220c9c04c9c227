// Messages: creation order, Default pass-through to the widget, Send and Post, the poster
// object, reflection of notifications, texts through messages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>

#include "platform/internal/window_factory.h"
#include "platform/wnd/message_pump.h"
#include "tests/support/wnd_recorder.h"

namespace {

constexpr UINT kTestMessage = WM_USER + 7;

QWidget* MakeCheckBox(const WindowCreateArgs& args) {
    auto* box = new QCheckBox(QStringFromAnsi(args.text), args.parent);
    // Allows the partly checked state that CheckButtonsThroughMessages sets with
    // BST_INDETERMINATE.
    box->setTristate(true);
    return box;
}

QWidget* MakeLineEdit(const WindowCreateArgs& args) {
    auto* edit = new QLineEdit(args.parent);
    edit->setText(QStringFromAnsi(args.text));
    return edit;
}

/// A class whose default processing answers one private message and keeps its own text.
bool EchoProc(QWidget*, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    // False means the message was not answered here and result was left alone; true means result
    // holds the answer.
    if (message != kTestMessage) return false;
    *result = static_cast<LRESULT>(wParam * 2);
    return true;
}

class WndMessages : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so every test here can use both class names.
    // Only TestEdit gets a class procedure.
    static void SetUpTestSuite() {
        RegisterWindowFactory("TestEdit", MakeLineEdit, EchoProc);
        RegisterWindowFactory("TestCheck", MakeCheckBox);
    }
};

TEST_F(WndMessages, CreationSendsCreateMoveSizeThenShow) {
    RecorderWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, TestRect(10, 20, 200, 100), nullptr, 0));
    // WM_SIZE is named before WM_MOVE in the request but after it in the expected vector, so it is
    // the order of arrival that is compared.
    EXPECT_EQ(wnd.Sequence({WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_CREATE, WM_MOVE, WM_SIZE, WM_SHOWWINDOW}));
    const RecordedMessage* size = wnd.Last(WM_SIZE);
    ASSERT_NE(size, nullptr);
    // The low word of lParam is the client width and the high word the height. They equal the
    // requested 200 by 100, so no frame is subtracted from a top-level window.
    EXPECT_EQ(LOWORD(size->lParam), 200);
    EXPECT_EQ(HIWORD(size->lParam), 100);
    EXPECT_TRUE(wnd.IsWindowVisible());
    EXPECT_TRUE(IsWindow(wnd.m_hWnd));
}

TEST_F(WndMessages, CreateFailsWhenOnCreateRefuses) {
    struct Refusing : RecorderWnd {
        // A result of -1 from OnCreate refuses the window. It exists by then, so it is torn down
        // again with one WM_DESTROY, and Create reports failure with a null handle.
        int OnCreate() override { return -1; }
    } wnd;
    EXPECT_FALSE(wnd.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 50, 50), nullptr, 0));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.Count(WM_DESTROY), 1);
}

TEST_F(WndMessages, UnknownClassFails) {
    RecorderWnd wnd;
    EXPECT_FALSE(wnd.Create("NoSuchClass", "", WS_OVERLAPPED, TestRect(0, 0, 50, 50), nullptr, 0));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

// The class was registered as TestEdit and is found under another spelling. The name reported
// afterwards, both by GetClassName and in the widget's property, is the one the caller gave.
TEST_F(WndMessages, ClassNamesIgnoreCase) {
    RecorderWnd parent, edit;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    // The last argument is the control's number, which comes back below from the zeltoId property
    // as 42.
    ASSERT_TRUE(edit.Create("TESTEDIT", "abc", WS_CHILD | WS_VISIBLE, TestRect(5, 5, 100, 20), &parent, 42));
    EXPECT_NE(qobject_cast<QLineEdit*>(edit.widget()), nullptr);
    EXPECT_EQ(edit.GetClassName(), "TESTEDIT");
    EXPECT_EQ(edit.widget()->property("zeltoClass").toString(), QStringLiteral("TESTEDIT"));
    EXPECT_EQ(edit.widget()->property("zeltoId").toUInt(), 42u);
}

// The widget does its own processing of an event only when the handler defaults it.
TEST_F(WndMessages, DefaultLetsTheWidgetProcessKeys) {
    RecorderWnd parent, edit;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(edit.Create("TestEdit", "", WS_CHILD | WS_VISIBLE, TestRect(5, 5, 150, 20), &parent, 1));
    // 'x' is kept from the edit; every other key goes to the default processing.
    edit.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_CHAR) {
            // The hook changes the handled set for the message being delivered, so the recorder
            // must consult the set after calling the hook. Since the mark stays in place, the
            // other branch has to remove it again for the next key.
            if (wParam == 'x')
                edit.handled.insert(WM_CHAR);
            else
                edit.handled.erase(WM_CHAR);
        }
    };
    QTest::keyClicks(edit.widget(), "axb");
    // 'a' is defaulted, 'x' is held back and 'b' is defaulted again, which gives "ab". The counts
    // of 3 below show that a withheld key is still seen by the handler.
    EXPECT_EQ(qobject_cast<QLineEdit*>(edit.widget())->text(), QStringLiteral("ab"));
    EXPECT_EQ(edit.Count(WM_KEYDOWN), 3);
    EXPECT_EQ(edit.Count(WM_CHAR), 3);
    EXPECT_EQ(edit.Count(WM_KEYUP), 3);
    const RecordedMessage* down = edit.Last(WM_KEYDOWN);
    ASSERT_NE(down, nullptr);
    // WM_KEYDOWN carries the key code, which for letters is the capital, while WM_CHAR carries the
    // typed character. Hence 'B' here but 'x' in the hook.
    EXPECT_EQ(down->wParam, WPARAM('B'));
    // The low word is the repeat count, 1 for a single press.
    EXPECT_EQ(LOWORD(down->lParam), 1);
}

TEST_F(WndMessages, SendIsSynchronousAndReachesTheClassProcedure) {
    RecorderWnd parent, edit;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(edit.Create("TestEdit", "", WS_CHILD, TestRect(0, 0, 50, 20), &parent, 1));
    // The object records the message first and then defaults it to EchoProc, which doubles 21 to
    // 42. The answer is returned directly, with no event loop in between.
    EXPECT_EQ(edit.SendMessage(kTestMessage, 21, 0), 42);
    EXPECT_EQ(edit.Count(kTestMessage), 1);
    // Without an object the class procedure still answers.
    HWND bare = CreateWindowEx(0, "TestEdit", "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, 2);
    ASSERT_NE(bare, nullptr);
    // This window has no object, so the message goes to the class procedure alone: 5 becomes 10.
    EXPECT_EQ(SendMessage(bare, kTestMessage, 5, 0), 10);
    EXPECT_EQ(GetDlgItem(parent.m_hWnd, 2), bare);
}

TEST_F(WndMessages, TextsGoThroughMessages) {
    RecorderWnd parent, edit;
    ASSERT_TRUE(parent.Create(nullptr, "caption", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(edit.Create("TestEdit", "first", WS_CHILD, TestRect(0, 0, 50, 20), &parent, 7));
    EXPECT_EQ(parent.GetWindowText(), "caption");
    EXPECT_EQ(edit.GetWindowText(), "first");
    parent.SetDlgItemText(7, "second");
    EXPECT_EQ(qobject_cast<QLineEdit*>(edit.widget())->text(), QStringLiteral("second"));
    // One WM_SETTEXT only, from SetDlgItemText. The text given at creation does not arrive as a
    // message.
    EXPECT_EQ(edit.Count(WM_SETTEXT), 1);
    char small[4];
    // The buffer has room for three characters and the terminator, so "second" is cut to "sec" and
    // the result counts the characters without the terminator.
    EXPECT_EQ(parent.GetDlgItemText(7, small, sizeof small), 3);
    EXPECT_STREQ(small, "sec");
    EXPECT_EQ(parent.GetWindowTextLength(), 7);
}

TEST_F(WndMessages, DialogItemNumbers) {
    RecorderWnd parent, edit;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(edit.Create("TestEdit", "", WS_CHILD, TestRect(0, 0, 50, 20), &parent, 7));
    // One case: the control's text, how it is to be read, and the number and success flag expected
    // back.
    struct Row {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // Leading spaces are skipped, but a trailing letter, an empty text or a minus sign in an
    // unsigned reading fails. Out of range also fails and does not wrap: 4294967295 is the largest
    // unsigned value and 4294967296 is refused, while 2147483648 is one above the largest signed
    // value. A failure gives the number 0, so only the flag tells it from a real zero.
    const Row rows[] = {
        {"12", TRUE, 12, TRUE},
        {"  -5", TRUE, UINT(-5), TRUE},
        {"-5", FALSE, 0, FALSE},
        {"12ab", TRUE, 0, FALSE},
        {"", TRUE, 0, FALSE},
        {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},
    };
    for (const Row& row : rows) {
        parent.SetDlgItemText(7, row.text);
        // Starts as neither TRUE nor FALSE, so a call that forgets to set the flag fails the
        // comparison in both kinds of row.
        BOOL translated = -1;
        EXPECT_EQ(parent.GetDlgItemInt(7, &translated, row.isSigned), row.value) << row.text;
        EXPECT_EQ(translated, row.translated) << row.text;
    }
    // The same bits are written twice, and the last argument decides how they are read: signed
    // gives -3, unsigned gives 4294967296 - 3 = 4294967293.
    parent.SetDlgItemInt(7, UINT(-3), TRUE);
    EXPECT_EQ(edit.GetWindowText(), "-3");
    parent.SetDlgItemInt(7, UINT(-3), FALSE);
    EXPECT_EQ(edit.GetWindowText(), "4294967293");
}

TEST_F(WndMessages, CheckButtonsThroughMessages) {
    RecorderWnd parent, box;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(box.Create("TestCheck", "Beep", WS_CHILD, TestRect(0, 0, 80, 20), &parent, 3));
    for (UINT state : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        parent.CheckDlgButton(3, state);
        EXPECT_EQ(parent.IsDlgButtonChecked(3), state);
    }
    // One message for each CheckDlgButton call; reading the state back adds none.
    EXPECT_EQ(box.Count(BM_SETCHECK), 3);
    // A number without a control yields 0, which is also the value of BST_UNCHECKED.
    EXPECT_EQ(parent.IsDlgButtonChecked(99), 0u);
}

TEST_F(WndMessages, PostedMessagesArriveInOrder) {
    RecorderWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 50, 50), nullptr, 0));
    for (WPARAM i = 1; i <= 3; ++i) EXPECT_TRUE(wnd.PostMessage(kTestMessage, i, LPARAM(i * 10)));
    // Posting only queues. Nothing may reach the window before the event loop runs.
    EXPECT_EQ(wnd.Count(kTestMessage), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wnd.Count(kTestMessage) == 3; }));
    std::vector<WPARAM> order;
    for (const RecordedMessage& m : wnd.messages) {
        if (m.message == kTestMessage) order.push_back(m.wParam);
    }
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3}));
}

TEST_F(WndMessages, PostToADestroyedWindowIsDropped) {
    RecorderWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 50, 50), nullptr, 0));
    // Copied because m_hWnd is cleared by DestroyWindow, and the stale handle is needed for the
    // refused post.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.PostMessage(kTestMessage));
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_FALSE(PostMessage(hWnd, kTestMessage, 0, 0));
    // A marker posted after it shows the queue has been worked through.
    RecorderWnd marker;
    ASSERT_TRUE(marker.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 50, 50), nullptr, 0));
    // Posts arrive in order, so once the marker has its message, the earlier one to the destroyed
    // window would have arrived too if it had been kept.
    ASSERT_TRUE(marker.PostMessage(kTestMessage));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return marker.Count(kTestMessage) == 1; }));
    EXPECT_EQ(wnd.Count(kTestMessage), 0);
}

TEST_F(WndMessages, PosterObjectPostsWithoutThePlatform) {
    RecorderWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 50, 50), nullptr, 0));
    QObject* poster = wnd.widget()->findChild<QObject*>(QStringLiteral("zeltoWnd"));
    ASSERT_NE(poster, nullptr);
    bool posted = false;
    // The call is made by name, so code that knows only Qt can post. The argument types must match
    // the method's signature exactly, or invokeMethod itself returns false; posted separately
    // tells whether the post was accepted.
    ASSERT_TRUE(QMetaObject::invokeMethod(poster, "postMessage", Q_RETURN_ARG(bool, posted),
                                          Q_ARG(uint, WM_COMMAND), Q_ARG(qulonglong, 1047),
                                          Q_ARG(qlonglong, 0)));
    EXPECT_TRUE(posted);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wnd.Count(WM_COMMAND) == 1; }));
    EXPECT_EQ(wnd.Last(WM_COMMAND)->wParam, 1047u);
}

// Notifications sent to a parent come back to the control's own object.
TEST_F(WndMessages, CommandAndDrawItemAreReflectedToTheChild) {
    struct Child : RecorderWnd {
        std::vector<UINT> reflected;
        BOOL OnChildNotify(UINT message, WPARAM, LPARAM, LRESULT*) override {
            reflected.push_back(message);
            // TRUE tells the parent that the notification has been dealt with, so the parent's own
            // handling is not needed.
            return TRUE;
        }
    };
    RecorderWnd parent;
    Child child;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, TestRect(0, 0, 20, 20), &parent, 9));
    // The parent finds the control by the handle in lParam; wParam holds the number 9 and the
    // notification code.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = 9;
    item.hwndItem = child.m_hWnd;
    // The child's TRUE from OnChildNotify comes back as the parent's answer. For this message the
    // control is named in the structure, in hwndItem.
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 9, reinterpret_cast<LPARAM>(&item)), TRUE);
    EXPECT_EQ(child.reflected, (std::vector<UINT>{WM_COMMAND, WM_DRAWITEM}));
    // A command from no control is not reflected anywhere.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(1042, 1), 0);
    EXPECT_EQ(child.reflected.size(), 2u);
}

TEST_F(WndMessages, FromHandleGivesTheObjectOrAWrapper) {
    RecorderWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    HWND bare = CreateWindowEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, 3);
    EXPECT_EQ(CWnd::FromHandle(parent.m_hWnd), &parent);
    // A window without an object gets a wrapper on demand, and asking again gives the same one.
    // FromHandlePermanent makes no wrapper and returns null, which is how a caller can tell the
    // two kinds apart.
    CWnd* wrapper = CWnd::FromHandle(bare);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_hWnd, bare);
    EXPECT_EQ(CWnd::FromHandle(bare), wrapper);
    EXPECT_EQ(CWnd::FromHandlePermanent(bare), nullptr);
    EXPECT_EQ(parent.GetDlgItem(3), wrapper);
    EXPECT_EQ(wrapper->GetDlgCtrlID(), 3);
    EXPECT_EQ(wrapper->GetParent(), &parent);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

TEST_F(WndMessages, DescendantsAndFonts) {
    RecorderWnd parent, child, grandchild;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, TestRect(0, 0, 50, 50), &parent, 1));
    ASSERT_TRUE(grandchild.Create(nullptr, "", WS_CHILD, TestRect(0, 0, 10, 10), &child, 2));
    // Reaches every level below the parent but not the parent itself.
    parent.SendMessageToDescendants(kTestMessage, 5, 0);
    EXPECT_EQ(parent.Count(kTestMessage), 0);
    EXPECT_EQ(child.Count(kTestMessage), 1);
    EXPECT_EQ(grandchild.Count(kTestMessage), 1);

    auto* font = reinterpret_cast<CFont*>(&parent);  // only its address is kept
    child.SetFont(font, FALSE);
    EXPECT_EQ(child.GetFont(), font);
    EXPECT_EQ(child.Last(WM_SETFONT)->wParam, reinterpret_cast<WPARAM>(font));
    // The font is kept as the pointer passed in and is returned unchanged. A window that was never
    // given one has null, even when its parent has a font.
    EXPECT_EQ(child.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(font));
    EXPECT_EQ(grandchild.GetFont(), nullptr);
}

}  // namespace
