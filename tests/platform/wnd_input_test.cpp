// Input: mouse messages with their key flags and client points, WM_SETCURSOR before the mouse
// messages and the class cursor, focus, capture, the pointer's confinement, context menus.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "platform/app/win_app.h"
#include "platform/internal/qt_cursor.h"
#include "platform/internal/window_factory.h"
#include "platform/wnd/cursor.h"
#include "tests/support/wnd_recorder.h"

namespace {

// Drives windows with simulated Qt mouse, focus and context menu events and checks the window
// messages and the cursor, focus and capture state that come out. The fixture opens an active
// top-level window with one plain child at (100, 50); tests that need a real Qt control create it
// through the two factories registered under test class names. The recorders keep each window's
// messages, so a test clears them, sends input, waits where delivery may be late, and then reads
// the last message, a count or the order.
QWidget* MakeLineEdit(const WindowCreateArgs& args) {
    return new QLineEdit(args.parent);
}
QWidget* MakeList(const WindowCreateArgs& args) {
    return new QListWidget(args.parent);
}

class WndInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The factories must be registered before a test calls Create with one of these class
        // names.
        RegisterWindowFactory("TestInputEdit", MakeLineEdit);
        RegisterWindowFactory("TestInputList", MakeList);
        ASSERT_TRUE(
            top.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(100, 50, 80, 60), &top, 1));
        // The focus and active window tests rely on top being active, and activation is only
        // complete after the event loop has run, hence the wait.
        top.widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top.widget()));
    }
    void TearDown() override {
        // The capture and the pointer's confinement belong to no single window object and would
        // outlast the test; releasing them here covers a test that stops early at a failed ASSERT.
        ReleaseCapture();
        ClipCursor(nullptr);
    }
    RecorderWnd top, child;
};

TEST_F(WndInput, MouseMessagesCarryKeyFlagsAndClientPoints) {
    struct Row {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        // flagsDown is the whole expected wParam of the press: the pressed button itself together
        // with the modifier keys.
        UINT down, up, flagsDown;
    };
    const Row rows[] = {
        {"left", Qt::LeftButton, {}, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {"right with shift", Qt::RightButton, Qt::ShiftModifier, WM_RBUTTONDOWN, WM_RBUTTONUP,
         MK_RBUTTON | MK_SHIFT},
        {"left with control", Qt::LeftButton, Qt::ControlModifier, WM_LBUTTONDOWN, WM_LBUTTONUP,
         MK_LBUTTON | MK_CONTROL},
    };
    for (const Row& row : rows) {
        // The left button rows share their messages, so without clearing, Last could find the
        // click of an earlier row.
        child.messages.clear();
        top.messages.clear();
        QTest::mouseClick(child.widget(), row.button, row.modifiers, QPoint(7, 9));
        ASSERT_NE(child.Last(row.down), nullptr) << row.name;
        EXPECT_EQ(child.Last(row.down)->wParam, row.flagsDown) << row.name;
        EXPECT_EQ(child.Last(row.down)->lParam, MAKELPARAM(7, 9)) << row.name;
        ASSERT_NE(child.Last(row.up), nullptr) << row.name;
        // A release reports the buttons still held after it, so the button just let go must be
        // missing from its flags.
        EXPECT_EQ(child.Last(row.up)->wParam & (MK_LBUTTON | MK_RBUTTON), 0u) << row.name;
        // The parent does not see its child's mouse messages.
        EXPECT_EQ(top.Count(row.down), 0) << row.name;
    }
}

/// Press, release, double click, release: what a double click delivers.
void DoubleClick(QWidget* widget) {
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(3, 3));
}

// A plain window of a class without CS_DBLCLKS sees a double click as a second press.
TEST_F(WndInput, DoubleClicksNeedTheClassStyle) {
    DoubleClick(child.widget());
    EXPECT_EQ(child.Count(WM_LBUTTONDBLCLK), 0);
    // One ordinary press and the second press of the double click make two.
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 2);
    RecorderWnd clicks;
    ASSERT_TRUE(clicks.Create(AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE,
                              TestRect(0, 0, 40, 40), &top, 7));
    DoubleClick(clicks.widget());
    // Sequence picks out only the listed messages, in order of arrival. With the class style the
    // second press is replaced by WM_LBUTTONDBLCLK, not followed by an additional WM_LBUTTONDOWN.
    EXPECT_EQ(clicks.Sequence({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(WndInput, SetCursorComesBeforeEachMouseMessage) {
    // Brings the pointer to a different point first, so that the move to (5, 6) is a real change;
    // the messages of this first move are then dropped.
    QTest::mouseMove(child.widget(), QPoint(1, 1));
    child.messages.clear();
    QTest::mouseMove(child.widget(), QPoint(5, 6));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return child.Count(WM_MOUSEMOVE) > 0; }));
    std::vector<UINT> order = child.Sequence({WM_SETCURSOR, WM_MOUSEMOVE});
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], WM_SETCURSOR);
    EXPECT_EQ(order[1], WM_MOUSEMOVE);
    const RecordedMessage* setCursor = child.Last(WM_SETCURSOR);
    EXPECT_EQ(reinterpret_cast<HWND>(setCursor->wParam), child.m_hWnd);
    // The low word holds the hit test result and the high word the mouse message that is about to
    // follow.
    EXPECT_EQ(setCursor->lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(child.Last(WM_MOUSEMOVE)->lParam, MAKELPARAM(5, 6));
    // The parent is asked first by the child's default processing, naming the child.
    ASSERT_NE(top.Last(WM_SETCURSOR), nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(top.Last(WM_SETCURSOR)->wParam), child.m_hWnd);
}

TEST_F(WndInput, ClassCursorAndSetCursor) {
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    HCURSOR sizeNs = LoadCursor(nullptr, IDC_SIZENS);
    ASSERT_NE(hand, nullptr);
    // A standard cursor has one shared handle however it is loaded, so handles can be compared; an
    // id that names no standard cursor gives null.
    EXPECT_EQ(hand, LoadStandardCursor(IDC_HAND));
    EXPECT_EQ(LoadCursor(nullptr, 1), nullptr);
    RecorderWnd pointed;
    // The class carries the hand cursor, and default processing of WM_SETCURSOR is expected to put
    // it on the widget when the pointer moves.
    ASSERT_TRUE(pointed.Create(AfxRegisterWndClass(0, hand), "", WS_CHILD | WS_VISIBLE,
                               TestRect(0, 0, 50, 40), &top, 2));
    QTest::mouseMove(pointed.widget(), QPoint(30, 30));
    QTest::mouseMove(pointed.widget(), QPoint(10, 10));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return pointed.Count(WM_MOUSEMOVE) > 0; }));
    EXPECT_EQ(pointed.widget()->cursor().shape(), Qt::PointingHandCursor);

    // A window that answers WM_SETCURSOR itself chooses the cursor.
    pointed.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_SETCURSOR) SetCursor(sizeNs);
    };
    // The window now counts as answering WM_SETCURSOR, so the hand of its class must not replace
    // the cursor that the callback sets.
    pointed.handled.insert(WM_SETCURSOR);
    QTest::mouseMove(pointed.widget(), QPoint(12, 12));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return pointed.Count(WM_MOUSEMOVE) > 1; }));
    EXPECT_EQ(pointed.widget()->cursor().shape(), Qt::SizeVerCursor);
    // SetCursor returns the cursor it replaces, which shows that the callback's choice was the
    // current one.
    EXPECT_EQ(SetCursor(hand), sizeNs);
}

TEST_F(WndInput, ResourceCursorHasItsPictureAndHotSpot) {
    constexpr UINT kHandCursor = 148;
    HCURSOR own = LoadCursor(AfxGetInstanceHandle(), kHandCursor);
    ASSERT_NE(own, nullptr);
    // Loading the same resource again must give the same handle, not a second cursor.
    EXPECT_EQ(own, LoadCursor(AfxGetInstanceHandle(), kHandCursor));
    EXPECT_EQ(own->cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(own->cursor.hotSpot(), QPoint(6, 0));
    EXPECT_EQ(own->cursor.pixmap().size(), QSize(32, 32));
}

TEST_F(WndInput, FocusMessagesNameTheOtherWindow) {
    RecorderWnd first, second;
    // Both windows are line edits, which accept the keyboard focus.
    ASSERT_TRUE(first.Create("TestInputEdit", "", WS_CHILD | WS_VISIBLE, TestRect(0, 0, 80, 20), &top, 3));
    ASSERT_TRUE(second.Create("TestInputEdit", "", WS_CHILD | WS_VISIBLE, TestRect(0, 30, 80, 20), &top, 4));
    first.SetFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return GetFocus() == first.m_hWnd; }));
    EXPECT_EQ(CWnd::GetFocus(), &first);
    EXPECT_EQ(second.SetFocus(), &first);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return GetFocus() == second.m_hWnd; }));
    ASSERT_NE(first.Last(WM_KILLFOCUS), nullptr);
    // The wParam names the other side of the change: WM_KILLFOCUS carries the window that gains
    // the focus, WM_SETFOCUS the one that loses it.
    EXPECT_EQ(reinterpret_cast<HWND>(first.Last(WM_KILLFOCUS)->wParam), second.m_hWnd);
    ASSERT_NE(second.Last(WM_SETFOCUS), nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(second.Last(WM_SETFOCUS)->wParam), first.m_hWnd);
    EXPECT_TRUE(second.widget()->hasFocus());
}

TEST_F(WndInput, CaptureKeepsTheMouseAndReportsItsEnd) {
    // SetCapture returns the previous holder, which is null here because TearDown releases the
    // capture after each test.
    EXPECT_EQ(child.SetCapture(), nullptr);
    EXPECT_EQ(GetCapture(), child.m_hWnd);
    EXPECT_EQ(CWnd::GetCapture(), &child);
    // With the capture the child gets the moves over its parent, in its own coordinates.
    child.messages.clear();
    // The pointer may already be there from an earlier test: a move needs a change.
    QTest::mouseMove(top.widget(), QPoint(25, 35));
    QTest::mouseMove(top.widget(), QPoint(20, 30));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return child.Count(WM_MOUSEMOVE) > 0; }));
    // The child sits at (100, 50) in top, so the point (20, 30) becomes (-80, -20) for it.
    // Captured coordinates can be negative, and each is packed into a 16-bit word, so a reader
    // must take the words as signed.
    EXPECT_EQ(child.Last(WM_MOUSEMOVE)->lParam, MAKELPARAM(20 - 100, 30 - 50));
    // While the mouse is captured, no window is asked for a cursor.
    EXPECT_EQ(child.Count(WM_SETCURSOR), 0);

    EXPECT_EQ(top.SetCapture(), &child);
    ASSERT_NE(child.Last(WM_CAPTURECHANGED), nullptr);
    // The window that loses the capture learns the new holder from lParam.
    EXPECT_EQ(reinterpret_cast<HWND>(child.Last(WM_CAPTURECHANGED)->lParam), top.m_hWnd);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // The one message comes from ReleaseCapture; when top took the capture, only the child was
    // told.
    EXPECT_EQ(top.Count(WM_CAPTURECHANGED), 1);
}

TEST_F(WndInput, ClipCursorKeepsThePointerInside) {
    CRect client;
    top.GetClientRect(&client);
    top.ClientToScreen(&client);
    // The area starts 70 below the client top and reaches far past the right edge, so only the
    // vertical limit matters for the point tried below.
    CRect clip(client.left + 10, client.top + 70, client.left + 10000, client.bottom - 30);
    ClipCursor(&clip);
    QCursor::setPos(client.left + 20, client.top + 5);
    QTest::mouseMove(top.widget(), QPoint(20, 5));
    POINT pos;
    ASSERT_TRUE(GetCursorPos(&pos));
    // The pointer was sent to 5 below the client top, above the allowed area, and must be pulled
    // down to its upper edge.
    EXPECT_EQ(pos.y, clip.top);
    ClipCursor(nullptr);
    // The same position again, now without confinement, stays where it was put; this shows that
    // the clip caused the earlier shift.
    QCursor::setPos(client.left + 20, client.top + 5);
    ASSERT_TRUE(GetCursorPos(&pos));
    EXPECT_EQ(pos.y, client.top + 5);
}

// A right press the window handles itself gets no second, Qt-made context menu.
TEST_F(WndInput, ContextMenuAfterAHandledRightPressIsSwallowed) {
    RecorderWnd edit;
    ASSERT_TRUE(edit.Create("TestInputEdit", "", WS_CHILD | WS_VISIBLE, TestRect(0, 0, 80, 20), &top, 5));
    // Only the press is handled by the window itself; the release still takes the default path.
    edit.handled.insert(WM_RBUTTONDOWN);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 4), edit.widget()->mapToGlobal(QPoint(3, 4)));
    QTest::mousePress(edit.widget(), Qt::RightButton, {}, QPoint(3, 4));
    // Sent between press and release, where Qt's own context menu event can arrive on platforms
    // that open menus on the press. A true result means the event was consumed.
    EXPECT_TRUE(QCoreApplication::sendEvent(edit.widget(), &event));
    QTest::mouseRelease(edit.widget(), Qt::RightButton, {}, QPoint(3, 4));
    ASSERT_NE(edit.Last(WM_CONTEXTMENU), nullptr);
    const QPoint global = edit.widget()->mapToGlobal(QPoint(3, 4));
    // WM_CONTEXTMENU carries screen coordinates, unlike the mouse messages with their client
    // points.
    EXPECT_EQ(edit.Last(WM_CONTEXTMENU)->lParam, MAKELPARAM(global.x(), global.y()));
}

// A list box's rows live in its viewport: the mouse messages still belong to the list box.
TEST_F(WndInput, ScrollAreaViewportMouseIsTheWindows) {
    RecorderWnd list;
    ASSERT_TRUE(list.Create("TestInputList", "", WS_CHILD | WS_VISIBLE, TestRect(0, 0, 120, 100), &top, 6));
    auto* area = qobject_cast<QListWidget*>(list.widget());
    QWidget* viewport = area->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    // The click must arrive exactly once, although the viewport and the list box are separate
    // widgets.
    ASSERT_EQ(list.Count(WM_LBUTTONDOWN), 1);
    // The viewport may be inset by the list's frame, so the expected point is mapped: with a frame
    // of 1 pixel, (5, 5) would become (6, 6).
    const QPoint inList = viewport->mapTo(list.widget(), QPoint(5, 5));
    EXPECT_EQ(list.Last(WM_LBUTTONDOWN)->lParam, MAKELPARAM(inList.x(), inList.y()));
}

TEST_F(WndInput, ActiveWindowIsOurs) {
    // Both calls must name the top-level window, not its child.
    EXPECT_EQ(GetActiveWindow(), top.m_hWnd);
    EXPECT_EQ(GetForegroundWindow(), top.m_hWnd);
}

}  // namespace
