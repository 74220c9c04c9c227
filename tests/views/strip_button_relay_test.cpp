// The tooltip relay of the picture buttons and the progress bar: the five mouse messages reach the
// chat window's tooltip control as TTM_RELAYEVENT, with the message's time and pointer position.
#include <QTest>
#include <functional>
#include <vector>

#include "platform/controls/progress_ctrl.h"
#include "platform/controls/tool_tip_ctrl.h"
#include "platform/wnd/message_info.h"
#include "shell/chat_state.h"
#include "tests/views/strip_button_fixture.h"
#include "views/tip_progress_ctrl.h"

namespace strip_test {
namespace {

/// A tooltip control that keeps the records relayed to it.
class RecordingToolTip : public CToolTipCtrl {
public:
    std::vector<MSG> relayed;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == TTM_RELAYEVENT) {
            // The relay message uses lParam alone for its record, and wParam stays 0.
            EXPECT_EQ(wParam, 0u);
            // Stored as a copy, so a test can look at the record after the sender's own has gone.
            relayed.push_back(*reinterpret_cast<const MSG*>(lParam));
        }
        // Recording does not replace the normal handling; the message still goes to the real
        // tooltip control.
        return CToolTipCtrl::WindowProc(message, wParam, lParam);
    }
};

class RelayTest : public StripButtonTest {
protected:
    void SetUp() override {
        // The base creates the band, which is the parent of all three controls below.
        StripButtonTest::SetUp();
        ASSERT_TRUE(toolTip.Create(&band));
        GetChatState()->m_toolTip = &toolTip;
        Place(button, kUrl);
        ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(100, 2, 200, 20), &band, 1094));
        FlushEvents();
        // Showing the controls may already have relayed pointer events, so the tests start from an
        // empty record.
        toolTip.relayed.clear();
    }
    void TearDown() override {
        // The state would otherwise keep a pointer to a member of this fixture.
        GetChatState()->m_toolTip = nullptr;
        StripButtonTest::TearDown();
    }

    RecordingToolTip toolTip;
    CStripButton button;
    CTipProgressCtrl progress;
};

TEST_F(RelayTest, TheFiveMouseMessagesAreRelayedByButtonAndProgressBar) {
    struct Row {
        UINT message;
        bool relayed;
    };
    // Moves and button releases are relayed; presses, double clicks, keys and focus changes are
    // not.
    const Row rows[] = {
        {WM_MOUSEMOVE, true},      {WM_NCMOUSEMOVE, true},  {WM_LBUTTONUP, true},    {WM_RBUTTONUP, true},
        {WM_MBUTTONUP, true},      {WM_LBUTTONDOWN, false}, {WM_RBUTTONDOWN, false}, {WM_MBUTTONDOWN, false},
        {WM_LBUTTONDBLCLK, false}, {WM_KEYDOWN, false},     {WM_SETFOCUS, false},
    };
    CWnd* windows[] = {&button, &progress};
    for (CWnd* window : windows) {
        for (const Row& row : rows) {
            // Emptied for each row, so that the size check below counts this message alone.
            toolTip.relayed.clear();
            const WPARAM wParam = 0;
            const LPARAM lParam = MAKELPARAM(3, 4);
            window->SendMessage(row.message, wParam, lParam);
            if (!row.relayed) {
                EXPECT_TRUE(toolTip.relayed.empty()) << "message 0x" << std::hex << row.message;
                continue;
            }
            ASSERT_EQ(toolTip.relayed.size(), 1u) << "message 0x" << std::hex << row.message;
            const MSG& msg = toolTip.relayed[0];
            EXPECT_EQ(msg.hwnd, window->GetSafeHwnd());
            EXPECT_EQ(msg.message, row.message);
            EXPECT_EQ(msg.wParam, wParam);
            EXPECT_EQ(msg.lParam, lParam);
            EXPECT_EQ(msg.time, GetMessageTime());
            // The position packs x and y into one DWORD. The signed GET_X_LPARAM and GET_Y_LPARAM
            // keep coordinates negative on a screen left of or above the main one.
            const DWORD pos = GetMessagePos();
            EXPECT_EQ(msg.pt.x, GET_X_LPARAM(static_cast<LPARAM>(pos)));
            EXPECT_EQ(msg.pt.y, GET_Y_LPARAM(static_cast<LPARAM>(pos)));
        }
    }
}

// A real pointer move carries the event's screen position and time.
TEST_F(RelayTest, RealMovesCarryTheirScreenPositionAndTime) {
    CWnd* windows[] = {&button, &progress};
    for (CWnd* window : windows) {
        toolTip.relayed.clear();
        const QPoint local(7, 5);
        QTest::mouseMove(WidgetOf(*window), local);
        // One pointer move may arrive as several messages, so the test asks for at least one and
        // examines the last.
        ASSERT_FALSE(toolTip.relayed.empty());
        const MSG& msg = toolTip.relayed.back();
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
        // The message itself carries window coordinates, (7, 5) here, while the record's pt holds
        // the same point in screen coordinates.
        EXPECT_EQ(msg.lParam, MAKELPARAM(local.x(), local.y()));
        const QPoint global = WidgetOf(*window)->mapToGlobal(local);
        EXPECT_EQ(msg.pt.x, global.x());
        EXPECT_EQ(msg.pt.y, global.y());
        EXPECT_EQ(msg.time, GetMessageTime());
    }
}

TEST_F(RelayTest, NothingIsRelayedWithoutATooltipControl) {
    // Button and progress bar must both handle a null tooltip pointer. The recording control still
    // exists, so its empty record shows that nothing reached it by another way.
    GetChatState()->m_toolTip = nullptr;
    button.SendMessage(WM_MOUSEMOVE, 0, 0);
    progress.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(toolTip.relayed.empty());
}

TEST_F(RelayTest, RelayedMessagesStillReachTheControl) {
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(toolTip.relayed.size(), 1u);
    // A move makes the button the hot one, which shows that relaying did not swallow the message.
    EXPECT_EQ(CStripButton::s_pHotButton, &button) << "the button's own handler ran too";
}

}  // namespace
}  // namespace strip_test
