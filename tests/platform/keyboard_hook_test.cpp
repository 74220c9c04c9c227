// The keyboard hook: it sees every key before the focused window, with the window system's
// key codes and flags; a nonzero answer swallows the key.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include "platform/wnd/wnd.h"

namespace {

struct HookCall {
    int code;
    WPARAM key;
    LPARAM flags;
};

// A hook procedure is a plain function without a context argument, so it can hand its records to
// the tests only through globals. SetUp empties this list before each test.
std::vector<HookCall> g_calls;
HHOOK g_hook = nullptr;
/// The hook swallows Alt+letter presses, like the chat window's.
LRESULT CALLBACK_Recording(int code, WPARAM key, LPARAM flags) {
    // Negative codes must be passed on without being handled, so they are not recorded either.
    if (code < 0) return CallNextHookEx(g_hook, code, key, flags);
    g_calls.push_back({code, key, flags});
    const bool altDown = flags & KF_ALTDOWN_BIT;
    const bool released = flags & KF_UP_BIT;
    // Alt+G pressed gives 1 and is swallowed; its release, or G without Alt, gives 0 and goes on
    // to the widget. Either way no further hook in the chain is called.
    return altDown && !released && key >= 'A' && key <= 'Z' ? 1 : 0;
}

std::vector<int> g_order;
HHOOK g_outer = nullptr;
// Ends the chain by not calling the next hook, whereas OuterHook passes the key on. The numbers
// they record show the order in which they ran.
LRESULT InnerHook(int, WPARAM, LPARAM) {
    g_order.push_back(1);
    return 0;
}
LRESULT OuterHook(int code, WPARAM key, LPARAM flags) {
    g_order.push_back(2);
    return CallNextHookEx(g_outer, code, key, flags);
}

class KeyboardHook : public ::testing::Test {
protected:
    // The edit must be in the active window before keys are sent. The hook is installed last, so
    // nothing is recorded while the window comes up.
    void SetUp() override {
        g_calls.clear();
        edit.show();
        edit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        g_hook = SetWindowsHookEx(WH_KEYBOARD, CALLBACK_Recording, nullptr, GetCurrentThreadId());
        ASSERT_NE(g_hook, nullptr);
    }
    void TearDown() override {
        // A test that has removed the hook itself sets g_hook to null, which keeps it from being
        // unhooked twice.
        if (g_hook) UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
    // Searches from the newest call back, skipping releases, because a click ends with one. The
    // pointer leads into g_calls and is good only until the next key is recorded or the list is
    // cleared.
    const HookCall* LastPress() const {
        for (auto it = g_calls.rbegin(); it != g_calls.rend(); ++it) {
            if (!(it->flags & KF_UP_BIT)) return &*it;
        }
        return nullptr;
    }
    QLineEdit edit;
};

TEST_F(KeyboardHook, KeysMapToTheirVirtualCodes) {
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT vk;
    };
    // The keypad modifier is what tells the two kinds of digits apart: Key_7 alone gives '7', and
    // with the modifier VK_NUMPAD0 + 7.
    const Row rows[] = {
        {"letter", Qt::Key_G, {}, 'G'},
        {"digit", Qt::Key_7, {}, '7'},
        {"keypad digit", Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
        {"keypad zero", Qt::Key_0, Qt::KeypadModifier, VK_NUMPAD0},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {"keypad star", Qt::Key_Asterisk, Qt::KeypadModifier, VK_MULTIPLY},
        {"F1", Qt::Key_F1, {}, VK_F1},
        {"F12", Qt::Key_F12, {}, VK_F1 + 11},
        {"return", Qt::Key_Return, {}, VK_RETURN},
        {"escape", Qt::Key_Escape, {}, VK_ESCAPE},
        {"left", Qt::Key_Left, {}, VK_LEFT},
        {"delete", Qt::Key_Delete, {}, VK_DELETE},
        {"comma", Qt::Key_Comma, {}, VK_OEM_COMMA},
    };
    for (const Row& row : rows) {
        g_calls.clear();
        QTest::keyClick(&edit, row.key, row.modifiers);
        // A click is a press followed by a release. This has to be an ASSERT, since both entries
        // are indexed below.
        ASSERT_EQ(g_calls.size(), 2u) << row.name;
        EXPECT_EQ(g_calls[0].key, row.vk) << row.name;
        EXPECT_EQ(g_calls[0].code, HC_ACTION) << row.name;
        EXPECT_EQ(g_calls[0].flags & KF_UP_BIT, 0) << row.name;
        // The low 16 bits of the flags hold the repeat count, which is 1 for a single press.
        EXPECT_EQ(g_calls[0].flags & 0xFFFF, 1) << row.name;
        EXPECT_EQ(g_calls[1].key, row.vk) << row.name;
        EXPECT_NE(g_calls[1].flags & KF_UP_BIT, 0) << row.name;
    }
}

TEST_F(KeyboardHook, AltLetterIsSeenWithTheAltBitAndSwallowed) {
    QTest::keyClick(&edit, Qt::Key_G, Qt::AltModifier);
    const HookCall* press = LastPress();
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->key, WPARAM('G'));
    EXPECT_NE(press->flags & KF_ALTDOWN_BIT, 0);
    EXPECT_EQ(edit.text(), QString());
    // Without Alt the key reaches the edit.
    QTest::keyClick(&edit, Qt::Key_G);
    EXPECT_EQ(edit.text(), QStringLiteral("g"));
    EXPECT_EQ(LastPress()->flags & KF_ALTDOWN_BIT, 0);
}

// A swallowed key reaches neither the widget nor a shortcut that would take it.
TEST_F(KeyboardHook, SwallowedKeyDoesNotTriggerShortcuts) {
    int fired = 0;
    QShortcut shortcut(QKeySequence(Qt::ALT | Qt::Key_N), &edit);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    QTest::keyClick(&edit, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(fired, 0);
    int presses = 0;
    // Each comparison adds 0 or 1. Qt can offer one press first to shortcuts and then to the
    // widget, yet the hook may record it only once.
    for (const HookCall& call : g_calls) presses += call.key == 'N' && !(call.flags & KF_UP_BIT);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(edit.text(), QString());
}

TEST_F(KeyboardHook, KeysOnAnyWidgetAreSeenOnce) {
    QWidget parent;
    auto* inner = new QLineEdit(&parent);
    parent.show();
    inner->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    // F5 is not taken by the line edit, so Qt hands it on to the parent: the hook sees it once.
    QTest::keyClick(inner, Qt::Key_F5);
    int presses = 0;
    for (const HookCall& call : g_calls) presses += call.key == VK_F1 + 4 && !(call.flags & KF_UP_BIT);
    EXPECT_EQ(presses, 1);
}

TEST_F(KeyboardHook, HooksChainAndUnhook) {
    // Takes the fixture's recording hook out, so that only the two hooks installed below are in
    // the chain.
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_order.clear();
    HHOOK inner = SetWindowsHookEx(WH_KEYBOARD, InnerHook, nullptr, 0);
    g_outer = SetWindowsHookEx(WH_KEYBOARD, OuterHook, nullptr, 0);
    // Press and release are sent separately so that each check of g_order covers one event. The
    // hook installed last runs first, which gives 2 and then 1.
    QTest::keyPress(&edit, Qt::Key_A);
    EXPECT_EQ(g_order, (std::vector<int>{2, 1}));
    EXPECT_TRUE(UnhookWindowsHookEx(g_outer));
    EXPECT_FALSE(UnhookWindowsHookEx(g_outer));
    g_order.clear();
    // With the outer hook removed, the inner one is reached directly and records alone.
    QTest::keyRelease(&edit, Qt::Key_A);
    EXPECT_EQ(g_order, (std::vector<int>{1}));
    EXPECT_TRUE(UnhookWindowsHookEx(inner));
    g_order.clear();
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_TRUE(g_order.empty());
    EXPECT_EQ(SetWindowsHookEx(3, InnerHook, nullptr, 0), nullptr);
}

}  // namespace
