// The splitter between the display and the input line: a press in the strip starts a drag with
// the pointer kept inside the window, the bar follows the pointer above every view, and the
// release moves the input line and the display to the bar.
#include <QCursor>
#include <string>

#include "tests/shell/chat_dlg_fixture.h"
#include "views/text_types.h"

namespace chat_dlg_test {
namespace {

// The tests drive the dialog in two ways: Mouse() sends it a message with client coordinates, and
// MovePointerTo() moves the real pointer in screen coordinates, which is needed where the
// pointer's limits or shape matter. A press inside m_hitRect sets m_dragging and takes the
// capture, the first move clears m_firstMove, and later moves place m_dragBarRect at the pointer's
// height. The release lays out the views from that bar, makes it the new m_hitRect and sets
// m_firstMove again.
class ChatWindowSplitter : public ChatWindowTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;

    void SetUp() override {
        ChatWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kWidth, kHeight));
    }
    void TearDown() override {
        // The pointer's clip and the mouse capture outlive a test that stops between press and
        // release. Both are given back before the base class tears down, so that the next test
        // starts with a free pointer.
        ClipCursor(nullptr);
        ReleaseCapture();
        ChatWindowTest::TearDown();
    }

    void Mouse(UINT message, CPoint point) {
        // The key state describes the buttons after the event, so a release carries none, while a
        // press and a move carry the left button. SendMessage returns once the dialog has handled
        // the message, so its fields can be checked straight away.
        const WPARAM keys = message == WM_LBUTTONUP ? 0 : static_cast<WPARAM>(MK_LBUTTON);
        dlg()->SendMessage(message, keys, MAKELPARAM(point.x, point.y));
    }
    CPoint StripCentre() const {
        // Reads the strip as it is at the call; after a drop this is the dropped bar, no longer
        // the place the layout gave it.
        const CRect& strip = dlg()->m_hitRect;
        return CPoint((strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2);
    }
    /// The client area in screen coordinates.
    CRect ScreenClient() const {
        CRect client;
        dlg()->GetClientRect(&client);
        dlg()->ClientToScreen(&client);
        return client;
    }
    /// Moves the pointer to a screen point through the window system, as a hand would.
    void MovePointerTo(QPoint screen) {
        QWidget* widget = WidgetOf(*dlg());
        // The position is set first, the widget then gets a move event for it, and the queued
        // events are run, so that callers can read the pointer, the bar and the cursor shape at
        // once.
        QCursor::setPos(screen);
        QTest::mouseMove(widget, widget->mapFromGlobal(screen));
        QApplication::processEvents();
    }
};

TEST_F(ChatWindowSplitter, PressAndReleaseWithoutMovingDropsAtTheStrip) {
    const CRect bar = dlg()->m_dragBarRect;
    // At rest the bar lies on the strip, which is why a drop without any move has a valid place to
    // go to.
    ASSERT_EQ(bar, dlg()->m_hitRect);
    const CRect frame = ChildRect(dlg()->m_displayFrame);
    const CRect input = ChildRect(dlg()->m_inputLine);

    Mouse(WM_LBUTTONDOWN, StripCentre());
    EXPECT_EQ(dlg()->m_dragging, 1);
    EXPECT_EQ(dlg()->m_firstMove, 1);
    EXPECT_EQ(::GetCapture(), dlg()->GetSafeHwnd());
    Mouse(WM_LBUTTONUP, StripCentre());

    EXPECT_EQ(dlg()->m_dragging, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    // Only the top of the input line moves, to one pixel below the top of the bar; its bottom
    // stays, so the line grows or shrinks.
    EXPECT_EQ(ChildRect(dlg()->m_inputLine), CRect(input.left, bar.top + 1, input.right, input.bottom));
    const CRect dropped(frame.left, frame.top, frame.right, bar.top);
    EXPECT_EQ(ChildRect(dlg()->m_displayFrame), dropped);
    CRect display = dropped;
    // The display sits two pixels inside its frame on each side, so it has to follow the frame.
    display.DeflateRect(2, 2);
    EXPECT_EQ(ChildRect(dlg()->m_chatDisplay), display);
    EXPECT_EQ(dlg()->m_hitRect, bar);
    EXPECT_EQ(dlg()->m_firstMove, 1);
}

TEST_F(ChatWindowSplitter, DragMovesTheViewsToTheBar) {
    const CRect strip = dlg()->m_hitRect;
    // Kept from before the drag, because StripCentre() would give the middle of the new strip
    // after the drop.
    const CPoint stripCentre = StripCentre();
    const CRect frame = ChildRect(dlg()->m_displayFrame);
    const CRect input = ChildRect(dlg()->m_inputLine);
    Mouse(WM_LBUTTONDOWN, stripCentre);
    Mouse(WM_MOUSEMOVE, CPoint(100, 250));
    EXPECT_EQ(dlg()->m_firstMove, 0);
    Mouse(WM_MOUSEMOVE, CPoint(100, 200));
    // Only the height of the pointer counts: at (100, 200) the bar spans 200 to 204 and keeps the
    // strip's left and right.
    EXPECT_EQ(dlg()->m_dragBarRect, CRect(strip.left, 200, strip.right, 204));
    Mouse(WM_LBUTTONUP, CPoint(100, 200));

    EXPECT_EQ(ChildRect(dlg()->m_inputLine), CRect(input.left, 201, input.right, input.bottom));
    EXPECT_EQ(ChildRect(dlg()->m_displayFrame), CRect(frame.left, frame.top, frame.right, 200));
    EXPECT_EQ(dlg()->m_hitRect, CRect(strip.left, 200, strip.right, 204)) << "the 4-pixel bar";
    EXPECT_EQ(dlg()->m_firstMove, 1);

    // a press in the old strip starts nothing now; the next layout puts the strip back
    Mouse(WM_LBUTTONDOWN, stripCentre);
    EXPECT_EQ(dlg()->m_dragging, 0);
    dlg()->Relayout();
    EXPECT_EQ(dlg()->m_hitRect, strip);
    EXPECT_EQ(ChildRect(dlg()->m_inputLine), input);
}

// The display that followed the newest text still shows it when the splitter makes it lower.
TEST_F(ChatWindowSplitter, TheDisplayShowingItsEndStillShowsItAfterADrag) {
    CPGEdit& display = dlg()->m_chatDisplay;
    // Sixty lines are more than the window can show, so being at the end depends on the scroll
    // position, before the drag and after it.
    for (int i = 0; i < 60; ++i)
        display.AppendText(("line " + std::to_string(i) + " of the talk in the room\r\n").c_str(),
                           TEXT_NORMAL);
    display.ScrollToEnd();
    ASSERT_TRUE(display.IsScrolledToEnd());

    Mouse(WM_LBUTTONDOWN, StripCentre());
    Mouse(WM_MOUSEMOVE, CPoint(100, 250));
    Mouse(WM_MOUSEMOVE, CPoint(100, 120));
    Mouse(WM_LBUTTONUP, CPoint(100, 120));
    ASSERT_EQ(ChildRect(dlg()->m_displayFrame).bottom, 120);
    EXPECT_TRUE(display.IsScrolledToEnd());
}

TEST_F(ChatWindowSplitter, PressOutsideTheStripIsNoDrag) {
    const CRect strip = dlg()->m_hitRect;
    // The first three points lie just outside one edge each. The strip's bottom and right are not
    // part of it, so a point exactly on them is already a miss.
    for (CPoint point : {CPoint(strip.left + 5, strip.top - 1), CPoint(strip.left + 5, strip.bottom),
                         CPoint(strip.right, strip.top + 2), CPoint(200, 10)}) {
        Mouse(WM_LBUTTONDOWN, point);
        EXPECT_EQ(dlg()->m_dragging, 0) << point.x << "," << point.y;
        Mouse(WM_LBUTTONUP, point);
    }
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ChatWindowSplitter, PointerStaysWithinTheWindowDuringADrag) {
    const CRect client = ScreenClient();
    const int x = client.left + 100;
    Mouse(WM_LBUTTONDOWN, StripCentre());
    MovePointerTo(QPoint(x, client.top + 5));
    EXPECT_EQ(QCursor::pos().y(), client.top + 70) << "no higher than 70 below the top";
    MovePointerTo(QPoint(x, client.bottom - 5));
    // The lower limit is exclusive: in a client area 400 high it is 370, so a pointer sent to 395
    // stops at 369, which is the bottom less 31.
    EXPECT_EQ(QCursor::pos().y(), client.bottom - 31) << "no lower than 30 above the bottom";
    MovePointerTo(QPoint(x, client.top + 150));
    EXPECT_EQ(QCursor::pos().y(), client.top + 150);
    EXPECT_EQ(dlg()->m_dragBarRect.top, 150) << "the bar follows the pointer";

    Mouse(WM_LBUTTONUP, CPoint(100, 150));
    MovePointerTo(QPoint(x, client.top + 5));
    EXPECT_EQ(QCursor::pos().y(), client.top + 5) << "the release frees the pointer";
}

TEST_F(ChatWindowSplitter, BarShowsAboveTheDisplayWhileDragging) {
    const CRect frame = ChildRect(dlg()->m_displayFrame);
    const int y = (frame.top + frame.bottom) / 2;
    const int x = (frame.left + frame.right) / 2;
    const auto darkInBar = [&](const QImage& image) {
        // Counts the dark pixels in a patch 40 wide and 4 high, 160 in all. A halftone darkens
        // about half of them, near 80, so the limits of 40 and 120 tell it from both an empty
        // display and a solid bar.
        int dark = 0;
        for (int row = y; row < y + 4; ++row)
            for (int column = x; column < x + 40; ++column) dark += qGray(image.pixel(column, row)) < 64;
        return dark;
    };
    EXPECT_EQ(darkInBar(Grab()), 0) << "the empty display is white";
    Mouse(WM_LBUTTONDOWN, StripCentre());
    // MovePointerTo() takes screen coordinates, while the bar and the grabbed picture are measured
    // in the client area.
    CPoint screen(x, y);
    dlg()->ClientToScreen(&screen);
    MovePointerTo(QPoint(screen.x, screen.y));
    ASSERT_EQ(dlg()->m_dragBarRect.top, y);
    const int shown = darkInBar(Grab());
    EXPECT_GT(shown, 40) << "a halftone bar over the display";
    EXPECT_LT(shown, 120);
    Mouse(WM_LBUTTONUP, CPoint(x, y));
    EXPECT_EQ(darkInBar(Grab()), 0) << "the drop takes the bar away";
}

TEST_F(ChatWindowSplitter, CursorShowsTheResizeShapeOverTheStrip) {
    QWidget* widget = WidgetOf(*dlg());
    CPoint strip = StripCentre();
    dlg()->ClientToScreen(&strip);
    MovePointerTo(QPoint(strip.x, strip.y));
    EXPECT_EQ(widget->cursor().shape(), Qt::SizeVerCursor);
    // the band between the logo and the ticker is the window's own area too
    CPoint band(342, 12);
    dlg()->ClientToScreen(&band);
    MovePointerTo(QPoint(band.x, band.y));
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor) << "the shape does not stay once the bar is left";
}

}  // namespace
}  // namespace chat_dlg_test
