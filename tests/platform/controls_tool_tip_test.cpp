// Tooltips: a callback tool makes the control ask the tool's owner with TTN_NEEDTEXT each time
// the tip is due (asked by Qt over the tool, or after relayed mouse moves rest there), and the
// tip shows the owner's answer wherever it put it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <cstring>
#include <functional>

#include "platform/app/string_table.h"
#include "platform/controls/button.h"
#include "platform/controls/tool_tip_ctrl.h"
#include "platform/internal/qt_handles.h"
#include "tests/support/wnd_recorder.h"

namespace {

// Drives a tooltip control from both ends: a Qt help event or a relayed mouse message goes in, and
// the visible QToolTip text comes out. Between the two, the control sends TTN_NEEDTEXT to
// TipOwner, which logs the request and lets the test's answer function fill in the record. The
// fixture has to create the owner first, then the button, then the tooltip control, because the
// later ones are built on the earlier ones. The tip shown by Qt is shared by the whole process, so
// the fixture hides it before and after a test.
constexpr UINT kAskTextId = 57901;

/// A window that answers its tools' text requests as the test says.
class TipOwner : public CWnd {
public:
    std::vector<NMHDR> asked;
    UINT flags = 0;
    std::function<void(NMTTDISPINFO*)> answer;

    // Logs a text request and then lets the test answer it; other notifications go on to the base
    // class. The header is copied, so a test can look at it after the call is over. Without an
    // answer function the record goes back as it came.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code != TTN_NEEDTEXT) return CWnd::OnNotify(wParam, lParam, result);
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        asked.push_back(*header);
        flags = info->uFlags;
        if (answer) answer(info);
        return TRUE;
    }
};

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        QToolTip::hideText();
        // Hiding a tip may take effect a little later, so the wait keeps a tip left by an earlier
        // test from being taken for this one's.
        ASSERT_TRUE(testsupport::WaitUntil([] { return !QToolTip::isVisible(); }));
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE,
                                     TestRect(0, 0, 300, 100), nullptr, 0));
        ASSERT_TRUE(m_button.Create("URLBTN", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, TestRect(24, 0, 24, 24),
                                    &m_owner, 1047));
        ASSERT_TRUE(m_tips.Create(&m_owner));
        m_tips.Activate(TRUE);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetFromHwnd(m_owner.GetSafeHwnd())));
    }
    void TearDown() override { QToolTip::hideText(); }

    /// What Qt sends a widget when the pointer has rested on it.
    void AskQtForTip() {
        QWidget* widget = WidgetFromHwnd(m_button.GetSafeHwnd());
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        // sendEvent returns once the event has been handled, so tests can count the owner's
        // requests straight afterwards. The appearance of the tip is waited for instead.
        QApplication::sendEvent(widget, &help);
    }
    bool Showing(const char* text) {
        return QToolTip::isVisible() && QToolTip::text() == QString::fromLatin1(text);
    }

    // Members are destroyed in reverse order, so the tooltip control goes first, then the button,
    // and the owner last.
    TipOwner m_owner;
    CButton m_button;
    CToolTipCtrl m_tips;
};

TEST_F(ToolTipTest, ACallbackToolAsksItsOwnerEveryTime) {
    // The owner hands out a pointer to this buffer, so the buffer has to outlive the answer
    // function's call. Being static, it also needs no capture.
    static char buffer[100];
    m_owner.answer = [](NMTTDISPINFO* info) {
        std::snprintf(buffer, sizeof buffer, "%s", "Open URL");
        info->lpszText = buffer;
    };
    ASSERT_TRUE(m_tips.AddTool(&m_button, LPSTR_TEXTCALLBACK));
    EXPECT_EQ(m_tips.GetToolCount(), 1);
    AskQtForTip();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Showing("Open URL"); }));
    ASSERT_EQ(m_owner.asked.size(), 1u);
    EXPECT_EQ(m_owner.asked[0].hwndFrom, m_tips.GetSafeHwnd());
    // With TTF_IDISHWND set, idFrom carries the tool's window handle instead of a number, which is
    // how an owner tells its tools apart.
    EXPECT_EQ(m_owner.asked[0].idFrom, reinterpret_cast<UINT_PTR>(m_button.GetSafeHwnd()));
    EXPECT_EQ(m_owner.asked[0].code, static_cast<UINT>(TTN_NEEDTEXT));
    EXPECT_TRUE(m_owner.flags & TTF_IDISHWND);
    // A second request must reach the owner again, so the first answer may not be cached.
    AskQtForTip();
    EXPECT_EQ(m_owner.asked.size(), 2u);
}

TEST_F(ToolTipTest, TheOwnerMayFillTheRecordsOwnBufferOrNameAStringResource) {
    // Adding a tool without a text makes it a callback tool too, as the owner's answers below
    // show.
    ASSERT_TRUE(m_tips.AddTool(&m_button));
    m_owner.answer = [](NMTTDISPINFO* info) {
        std::snprintf(info->szText, sizeof info->szText, "%s", "Idle transfer.");
    };
    AskQtForTip();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Showing("Idle transfer."); }));

    static const StringEntry entries[] = {{kAskTextId, "Submit a question"}};
    RegisterStringTable(entries, std::size(entries));
    m_owner.answer = [](NMTTDISPINFO* info) {
        // A non-null hinst says that lpszText holds a string id and not an address. By Win32
        // convention such an id must fit in 16 bits, as 57901 does.
        info->hinst = reinterpret_cast<HINSTANCE>(1);
        info->lpszText = reinterpret_cast<char*>(static_cast<std::uintptr_t>(kAskTextId));
    };
    AskQtForTip();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Showing("Submit a question"); }));
}

TEST_F(ToolTipTest, RelayedMovesThatRestShowTheTipAndAPressHidesIt) {
    m_owner.answer = [](NMTTDISPINFO* info) { info->lpszText = const_cast<char*>("Help"); };
    ASSERT_TRUE(m_tips.AddTool(&m_button, LPSTR_TEXTCALLBACK, TTF_IDISHWND | TTF_SUBCLASS));
    // The one millisecond delay keeps the test short. The ten seconds of display time leave the
    // button press below as the reason for the tip to vanish, not its own expiry.
    m_tips.SetDelayTime(TTDT_INITIAL, 1);
    m_tips.SetDelayTime(TTDT_AUTOPOP, 10000);
    m_tips.SetDelayTime(TTDT_RESHOW, 10);
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_INITIAL), 1);
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_AUTOPOP), 10000);
    MSG move;
    move.hwnd = m_button.GetSafeHwnd();
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(5, 5);
    m_tips.RelayEvent(&move);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Showing("Help"); }));
    // The press copies the move, so it hits the same window at the same point and differs in the
    // message alone.
    MSG press = move;
    press.message = WM_LBUTTONDOWN;
    m_tips.RelayEvent(&press);
    EXPECT_TRUE(testsupport::WaitUntil([] { return !QToolTip::isVisible(); }));
}

TEST_F(ToolTipTest, FixedTextsAndAnInactiveControl) {
    ASSERT_TRUE(m_tips.AddTool(&m_button, "Help"));
    AskQtForTip();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Showing("Help"); }));
    m_tips.UpdateTipText("Open Menu", &m_button);
    AskQtForTip();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Showing("Open Menu"); }));
    // Tools with a fixed text, even one changed later, are shown without asking the owner.
    EXPECT_TRUE(m_owner.asked.empty());

    m_tips.Activate(FALSE);
    EXPECT_TRUE(testsupport::WaitUntil([] { return !QToolTip::isVisible(); }));
    AskQtForTip();
    // Pending events are run before the check, so that a tip which is merely late would be
    // noticed.
    ASSERT_TRUE(testsupport::RunPendingEvents());
    EXPECT_FALSE(QToolTip::isVisible());
    m_tips.DelTool(&m_button);
    EXPECT_EQ(m_tips.GetToolCount(), 0);
}

}  // namespace
