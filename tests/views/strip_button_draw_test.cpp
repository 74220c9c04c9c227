// Picture buttons: which strip each draw uses, which cells a button copies, hover and press.
#include <QTest>

#include "tests/views/strip_button_fixture.h"

namespace strip_test {
namespace {

TEST_F(StripButtonTest, DrawItemPicksTheStripByDrawActionAlone) {
    CStripButton button;
    Place(button, kUrl);
    FlushEvents();
    struct Row {
        UINT action;
        UINT state;
        int strip;
    };
    // Every action comes twice, once with the flags that suit it and once with flags that do not,
    // and both rows expect the same strip.
    const Row rows[] = {
        {ODA_DRAWENTIRE, 0, kNormal},
        {ODA_SELECT, ODS_SELECTED, kPressed},
        {ODA_FOCUS, ODS_FOCUS, kHot},
        // the state flags do not matter
        {ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, kNormal},
        {ODA_SELECT, 0, kPressed},
        {ODA_FOCUS, 0, kHot},
    };
    for (const Row& row : rows) {
        CClientDC dc(&button);
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = kUrl.id;
        item.itemAction = row.action;
        item.itemState = row.state;
        item.hwndItem = button.GetSafeHwnd();
        item.hDC = dc.GetSafeHdc();
        item.rcItem = CRect(0, 0, kUrl.width, kStripHeight);
        // Called directly with a hand-filled record, so the action is exactly the row's and does
        // not depend on what a paint would send.
        button.DrawItem(&item);
        EXPECT_TRUE(Shows(button, row.strip)) << "action " << row.action << " state " << row.state;
    }
}

TEST_F(StripButtonTest, EachButtonCopiesItsOwnCells) {
    const ButtonPlace places[] = {kMenu, kMap, kAsk, kLogo};
    for (const ButtonPlace& place : places) {
        // Declared inside the loop so that each button is destroyed before the next one is placed
        // on the band.
        CStripButton button;
        Place(button, place);
        FlushEvents();
        // Hot is drawn first because a freshly painted button already shows the normal cells; only
        // after a change does the normal check prove that DrawNormal drew something.
        button.DrawHot();
        EXPECT_TRUE(Shows(button, kHot)) << "button " << place.id;
        button.DrawNormal();
        EXPECT_TRUE(Shows(button, kNormal)) << "button " << place.id;
    }
}

TEST_F(StripButtonTest, LogoCopiesThreeCellsFromItsOffset) {
    CStripButton logo;
    Place(logo, kLogo);
    FlushEvents();
    logo.DrawPressed();
    // Shows() samples three columns; this checks all 72, strip columns 264 to 335, the last being
    // the strip's end. For x = 0 the expected colour is RGB(120, 8, 1), since 264 is 256 + 8.
    for (int x = 0; x < kLogo.width; ++x) {
        ASSERT_EQ(PixelOf(logo, x, 0), StripColour(kPressed, kLogo.x + x)) << "column " << x;
    }
}

TEST_F(StripButtonTest, MovingOntoTheNeighbourDrawsBothInTheSameMove) {
    CStripButton menu, url;
    Place(menu, kMenu);
    Place(url, kUrl);
    FlushEvents();
    menu.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(CStripButton::s_pHotButton, &menu);
    EXPECT_TRUE(Shows(menu, kHot));
    EXPECT_TRUE(Shows(url, kNormal));

    // SendMessage returns after the handler has run and no events are processed in between, so the
    // first button's return to normal must come from this one move.
    url.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 10));
    EXPECT_EQ(CStripButton::s_pHotButton, &url);
    EXPECT_TRUE(Shows(menu, kNormal));
    EXPECT_TRUE(Shows(url, kHot));

    // further moves over the hot button leave the other alone
    menu.DrawPressed();
    url.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 10));
    EXPECT_TRUE(Shows(menu, kPressed));
    EXPECT_TRUE(Shows(url, kHot));
}

TEST_F(StripButtonTest, HotIsNotDrawnWhilePressed) {
    CStripButton button;
    Place(button, kUrl);
    FlushEvents();
    // The flag is set by hand, without a mouse message, so that only its effect on the draw
    // methods is tested.
    button.m_pressed = 1;
    button.DrawNormal();
    // With the flag set this draw must leave the normal cells from the line above in place.
    button.DrawHot();
    EXPECT_TRUE(Shows(button, kNormal));
    button.DrawPressed();
    EXPECT_TRUE(Shows(button, kPressed));
    button.DrawNormal();
    EXPECT_TRUE(Shows(button, kNormal)) << "normal is drawn whatever the flag";
}

TEST_F(StripButtonTest, PressAndReleaseHandlers) {
    CStripButton button;
    Place(button, kUrl);
    FlushEvents();
    // Sent straight to the handler, past Qt's mouse events. On this path the release ends on the
    // normal cells, unlike the real click tested further down.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(button.m_pressed, 1);
    EXPECT_TRUE(Shows(button, kPressed));
    button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 5));
    EXPECT_TRUE(Shows(button, kPressed)) << "a move while pressed keeps the pressed cells";
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(6, 5));
    EXPECT_EQ(button.m_pressed, 0);
    EXPECT_TRUE(Shows(button, kNormal));
}

// With the mouse held on a button, the moves go to it even outside it; it stays pressed.
TEST_F(StripButtonTest, HeldButtonKeepsPressedCellsOutsideItself) {
    CStripButton menu, url;
    Place(menu, kMenu);
    Place(url, kUrl);
    FlushEvents();
    QTest::mousePress(WidgetOf(menu), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(menu.m_pressed, 1);
    EXPECT_TRUE(Shows(menu, kPressed));
    // Local x is 24 + 10 = 34, which on the band lies over the neighbour (24 to 47). The neighbour
    // must still stay normal and must not become the hot button.
    QTest::mouseMove(WidgetOf(menu), QPoint(kMenu.width + 10, 5));
    EXPECT_EQ(CStripButton::s_pHotButton, &menu);
    EXPECT_TRUE(Shows(menu, kPressed));
    EXPECT_TRUE(Shows(url, kNormal));
    // The release also happens outside the button, and still has to clear the flag and bring back
    // the normal cells.
    QTest::mouseRelease(WidgetOf(menu), Qt::LeftButton, {}, QPoint(kMenu.width + 10, 5));
    EXPECT_EQ(menu.m_pressed, 0);
    EXPECT_TRUE(Shows(menu, kNormal));
}

// A click is a selection change down and one up; the control reports both, and both draw the
// pressed cells, so the button shows them after the click until the pointer moves or the timer
// resets it.
TEST_F(StripButtonTest, ClickEndsOnThePressedCells) {
    CStripButton button;
    Place(button, kUrl);
    FlushEvents();
    QTest::mouseClick(WidgetOf(button), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.m_pressed, 0);
    EXPECT_TRUE(Shows(button, kPressed));
    // The flag is already 0 after the click, so one normal draw is enough to remove the pressed
    // cells.
    button.DrawNormal();
    EXPECT_TRUE(Shows(button, kNormal));
}

TEST_F(StripButtonTest, AButtonThatGoesAwayIsNoLongerHot) {
    {
        // The inner block ends the button's life while it is hot. s_pHotButton is static, so
        // without being reset it would point at a destroyed object.
        CStripButton button;
        Place(button, kUrl);
        button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ASSERT_EQ(CStripButton::s_pHotButton, &button);
    }
    EXPECT_EQ(CStripButton::s_pHotButton, nullptr);
}

}  // namespace
}  // namespace strip_test
