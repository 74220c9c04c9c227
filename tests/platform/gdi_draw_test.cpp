// Fills, frames, 3-D edges, lines and shapes, pixel by pixel.
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "tests/platform/gdi_fixture.h"

namespace {

// Draws fills, edges, lines and shapes on small GdiCanvas surfaces and compares the resulting
// pixels with exact positions, counts or bounds. A test typically selects a pen or brush into the
// canvas's dc, makes one or two drawing calls, and reads back with At, Count and Inked, which
// treat right and bottom as exclusive. Pens and brushes are borrowed by the dc, so tests select a
// stock object or the previous one again when they are done. Starting colours that the drawing
// does not use make untouched pixels stand out.
constexpr COLORREF GREY = RGB(128, 128, 128);
// The same values that GetSysColor gives for COLOR_BTNFACE and, with GREY, COLOR_BTNSHADOW.
// DrawEdge is passed no colours, so its results are compared with these.
constexpr COLORREF FACE = RGB(192, 192, 192);

}  // namespace

TEST(GdiDraw, FillSolidRectFillsAndSetsTheBackgroundColour) {
    GdiCanvas canvas(10, 10);
    // This overload takes a width and height, not a right and bottom: 2 + 4 and 3 + 5 give the
    // rectangle (2, 3, 6, 8) with 4 * 5 = 20 pixels.
    canvas.dc.FillSolidRect(2, 3, 4, 5, RGB(10, 20, 30));
    EXPECT_EQ(RectText(canvas.Inked()), RectText(CRect(2, 3, 6, 8)));
    EXPECT_EQ(canvas.Count(RGB(10, 20, 30), CRect(2, 3, 6, 8)), 20);
    // The changed background colour outlasts the call. The GdiCanvas constructor fills in the same
    // way and therefore sets white again afterwards.
    EXPECT_EQ(canvas.dc.GetBkColor(), RGB(10, 20, 30));
    CRect rect(0, 0, 1, 1);
    canvas.dc.FillSolidRect(&rect, BLACK);
    EXPECT_EQ(canvas.At(0, 0), BLACK);
    EXPECT_EQ(canvas.At(1, 1), WHITE);
}

TEST(GdiDraw, FillRectWithABrushAndAPattern) {
    GdiCanvas canvas(8, 8);
    CBrush brush(RGB(1, 2, 3));
    CRect rect(1, 1, 3, 3);
    canvas.dc.FillRect(&rect, &brush);
    EXPECT_EQ(RectText(canvas.Inked()), RectText(CRect(1, 1, 3, 3)));
    // The selected brush is left alone; a hollow brush fills nothing.
    EXPECT_NE(canvas.dc.GetCurrentBrush(), &brush);
    CRect other(5, 5, 7, 7);
    canvas.dc.FillRect(&other, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_EQ(canvas.At(5, 5), WHITE);

    // A monochrome pattern paints in the text and background colours, from the device origin.
    canvas.dc.SetTextColor(RGB(200, 0, 0));
    canvas.dc.SetBkColor(RGB(0, 0, 200));
    CRect all(0, 0, 8, 8);
    // The pattern alternates like a chessboard: (0, 0) and (7, 7) have an even x + y and take the
    // text colour, (1, 0) and (0, 1) an odd one and take the background colour.
    canvas.dc.FillRect(&all, CDC::GetHalftoneBrush());
    EXPECT_EQ(canvas.At(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(0, 1), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(7, 7), RGB(200, 0, 0));
}

TEST(GdiDraw, Draw3dRectEdges) {
    GdiCanvas canvas(6, 5, FACE);
    canvas.dc.Draw3dRect(0, 0, 6, 5, WHITE, GREY);
    // Top and left white, right and bottom grey with the top-right and bottom-left corners.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.At(x, 0), WHITE) << x;
    EXPECT_EQ(canvas.At(5, 0), GREY);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(canvas.At(0, y), WHITE) << y;
    EXPECT_EQ(canvas.At(0, 4), GREY);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(canvas.At(5, y), GREY) << y;
    for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.At(x, 4), GREY) << x;
    // What the one-pixel edges leave of 6 x 5 is 4 x 3 = 12 pixels, which must keep the face
    // colour.
    EXPECT_EQ(canvas.Count(FACE, CRect(1, 1, 5, 4)), 12);
    // The edges leave the background colour changed, as FillSolidRect does, and the bottom-right
    // colour is the one that remains.
    EXPECT_EQ(canvas.dc.GetBkColor(), GREY);
}

TEST(GdiDraw, EtchedLineIsGreyOverWhite) {
    GdiCanvas canvas(20, 6, FACE);
    CRect line(0, 2, 20, 4);
    // With BF_TOP alone only the two rows of the top edge are drawn, rows 2 and 3; the two rows
    // above and the two below keep all of their 2 * 20 = 40 pixels.
    ASSERT_TRUE(canvas.dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP));
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(canvas.At(x, 2), GREY) << x;
        EXPECT_EQ(canvas.At(x, 3), WHITE) << x;
    }
    EXPECT_EQ(canvas.Count(FACE, CRect(0, 0, 20, 2)), 40);
    EXPECT_EQ(canvas.Count(FACE, CRect(0, 4, 20, 6)), 40);
}

TEST(GdiDraw, SunkenEdgeRings) {
    // This colour is in neither the edge nor the middle, so a pixel left unpainted would show.
    GdiCanvas canvas(8, 8, RGB(5, 5, 5));
    CRect rect(0, 0, 8, 8);
    // BF_MIDDLE fills the inside with the face colour, and BF_ADJUST shrinks rect by the two
    // rings, from 8 x 8 to the 4 x 4 that remain.
    ASSERT_TRUE(canvas.dc.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(RectText(rect), RectText(CRect(2, 2, 6, 6)));
    // Outer ring: grey top-left, white bottom-right; inner ring: black top-left, light bottom-right.
    EXPECT_EQ(canvas.At(3, 0), GREY);
    EXPECT_EQ(canvas.At(0, 3), GREY);
    EXPECT_EQ(canvas.At(7, 3), WHITE);
    EXPECT_EQ(canvas.At(3, 7), WHITE);
    // The top-right and bottom-left corners of the outer ring belong to the white bottom-right
    // side.
    EXPECT_EQ(canvas.At(7, 0), WHITE);
    EXPECT_EQ(canvas.At(0, 7), WHITE);
    EXPECT_EQ(canvas.At(3, 1), BLACK);
    EXPECT_EQ(canvas.At(1, 3), BLACK);
    EXPECT_EQ(canvas.At(6, 3), FACE);
    EXPECT_EQ(canvas.At(3, 6), FACE);
    EXPECT_EQ(canvas.Count(FACE, CRect(2, 2, 6, 6)), 16);

    GdiCanvas raised(4, 4, RGB(5, 5, 5));
    CRect r(0, 0, 4, 4);
    // The rings of a raised edge are face and black outside, white and grey inside. Without
    // BF_ADJUST the rectangle is not written to, as the last check shows.
    raised.dc.DrawEdge(&r, EDGE_RAISED, BF_RECT);
    EXPECT_EQ(raised.At(1, 0), FACE);
    EXPECT_EQ(raised.At(3, 1), BLACK);
    EXPECT_EQ(raised.At(1, 1), WHITE);
    EXPECT_EQ(raised.At(2, 2), GREY);
    EXPECT_EQ(RectText(r), RectText(CRect(0, 0, 4, 4)));
}

TEST(GdiDraw, LinesLeaveOutTheirEndPoint) {
    GdiCanvas canvas(10, 10);
    canvas.dc.MoveTo(1, 1);
    ASSERT_TRUE(canvas.dc.LineTo(6, 1));
    EXPECT_EQ(RectText(canvas.Inked()), RectText(CRect(1, 1, 6, 2)));
    // The end point is not drawn but does become the current position, so the next line starts
    // there and fills in (6, 1) itself.
    EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(6, 1));
    canvas.dc.LineTo(6, 5);
    EXPECT_EQ(canvas.At(6, 1), BLACK);
    EXPECT_EQ(canvas.At(6, 4), BLACK);
    EXPECT_EQ(canvas.At(6, 5), WHITE);
    // A diagonal touches one pixel a step.
    GdiCanvas diagonal(5, 5);
    diagonal.dc.MoveTo(0, 0);
    diagonal.dc.LineTo(4, 4);
    // Steps 0 to 3 are drawn and (4, 4) is left out, hence 4 pixels and not 5.
    EXPECT_EQ(diagonal.Count(BLACK, CRect(0, 0, 5, 5)), 4);
    EXPECT_EQ(diagonal.At(3, 3), BLACK);
    EXPECT_EQ(diagonal.At(4, 4), WHITE);
}

TEST(GdiDraw, SunkenFrameOfLinesAroundADisplay) {
    // The chat window's frame: white, grey and black lines drawn with move-to and line-to.
    CPen white(PS_SOLID, 1, WHITE), grey(PS_SOLID, 1, GREY), black(PS_SOLID, 1, BLACK);
    GdiCanvas canvas(12, 10, FACE);
    const int l = 1, t = 1, r = 10, b = 8;
    // Keeps the pen that was selected at first, because DrawSunkenFrame returns nothing and leaves
    // the black pen in the context.
    CPen* old = canvas.dc.SelectObject(&white);
    DrawSunkenFrame(canvas.dc, l, t, r, b, white, grey, black);
    canvas.dc.SelectObject(old);

    // The bottom line is drawn to r + 1 and so includes column r. The grey lines stop short of
    // column r and row b, which leaves the top-right and bottom-left corners white.
    for (int x = l; x <= r; ++x) EXPECT_EQ(canvas.At(x, b), WHITE) << x;
    for (int y = t; y < b; ++y) EXPECT_EQ(canvas.At(r, y), WHITE) << y;
    for (int x = l; x < r; ++x) EXPECT_EQ(canvas.At(x, t), GREY) << x;
    for (int y = t; y < b; ++y) EXPECT_EQ(canvas.At(l, y), GREY) << y;
    // The black line goes to r - 1 = 9 without drawing it, so it covers columns 2 to 8; the checks
    // below find the face colour at its two open ends.
    for (int x = l + 1; x < r - 1; ++x) EXPECT_EQ(canvas.At(x, t + 1), BLACK) << x;
    for (int y = t + 1; y < b - 1; ++y) EXPECT_EQ(canvas.At(l + 1, y), BLACK) << y;
    EXPECT_EQ(canvas.At(r - 1, t + 1), FACE);
    EXPECT_EQ(canvas.At(l + 1, b - 1), FACE);
    EXPECT_EQ(canvas.At(r + 1, b), FACE);
}

TEST(GdiDraw, StyledAndWideAndXorPens) {
    GdiCanvas dotted(12, 1);
    CPen dot(PS_DOT, 1, BLACK);
    dotted.dc.SelectObject(&dot);
    dotted.dc.MoveTo(0, 0);
    dotted.dc.LineTo(12, 0);
    const int inked = dotted.Count(BLACK, CRect(0, 0, 12, 1));
    // Only the bounds are checked: some pixels drawn and some left out, whatever the rhythm of the
    // dots.
    EXPECT_GT(inked, 0);
    EXPECT_LT(inked, 12);
    dotted.dc.SelectStockObject(BLACK_PEN);

    GdiCanvas wide(20, 20);
    CPen thick(PS_SOLID, 5, BLACK);
    wide.dc.SelectObject(&thick);
    wide.dc.MoveTo(4, 10);
    wide.dc.LineTo(16, 10);
    // A width of 5 is centred on the line, so around y 10 it covers rows 8 to 12.
    EXPECT_EQ(wide.At(10, 8), BLACK);
    EXPECT_EQ(wide.At(10, 12), BLACK);
    EXPECT_EQ(wide.At(10, 4), WHITE);
    wide.dc.SelectStockObject(BLACK_PEN);

    // An XOR line drawn twice leaves nothing.
    GdiCanvas xored(10, 3, RGB(12, 34, 56));
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    xored.dc.SelectObject(&pen);
    // SetROP2 returns the mode it replaces, here the default. XOR with a white pen inverts each
    // channel, for example 12 to 243, and a second pass inverts it back.
    EXPECT_EQ(xored.dc.SetROP2(R2_XORPEN), R2_COPYPEN);
    xored.dc.MoveTo(0, 1);
    xored.dc.LineTo(10, 1);
    EXPECT_EQ(xored.At(5, 1), RGB(255 - 12, 255 - 34, 255 - 56));
    xored.dc.MoveTo(0, 1);
    xored.dc.LineTo(10, 1);
    EXPECT_EQ(xored.Count(RGB(12, 34, 56), CRect(0, 0, 10, 3)), 30);
    xored.dc.SelectStockObject(BLACK_PEN);
    // An unknown mode is refused with 0.
    EXPECT_EQ(xored.dc.SetROP2(99), 0);
}

TEST(GdiDraw, RectangleOutlinesAndFills) {
    GdiCanvas canvas(10, 10);
    CBrush brush(RGB(0, 200, 0));
    canvas.dc.SelectObject(&brush);
    ASSERT_TRUE(canvas.dc.Rectangle(1, 1, 7, 6));
    EXPECT_EQ(RectText(canvas.Inked()), RectText(CRect(1, 1, 7, 6)));
    // The outline is 6 wide and 5 high: two rows of 6 and, between them, two columns of 3,
    // together 18. The brush gets the remaining 4 x 3 = 12.
    EXPECT_EQ(canvas.Count(BLACK, CRect(1, 1, 7, 6)), 2 * 6 + 2 * 3);
    EXPECT_EQ(canvas.Count(RGB(0, 200, 0), CRect(2, 2, 6, 5)), 12);

    // Without a pen the rectangle is a pixel smaller in width and height.
    GdiCanvas hollowPen(10, 10);
    hollowPen.dc.SelectObject(&brush);
    hollowPen.dc.SelectStockObject(NULL_PEN);
    hollowPen.dc.Rectangle(1, 1, 7, 6);
    EXPECT_EQ(RectText(hollowPen.Inked()), RectText(CRect(1, 1, 6, 5)));
    hollowPen.dc.SelectStockObject(WHITE_BRUSH);
    hollowPen.dc.SelectStockObject(BLACK_PEN);

    // A hollow brush leaves the inside.
    GdiCanvas frame(10, 10, RGB(1, 1, 1));
    frame.dc.SelectStockObject(NULL_BRUSH);
    frame.dc.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(frame.Count(RGB(1, 1, 1), CRect(1, 1, 9, 9)), 64);
    // This brush is destroyed before canvas, which still has it selected, so it is taken out here.
    canvas.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiDraw, EllipseAndPolygonStayInside) {
    GdiCanvas canvas(20, 20);
    CBrush brush(RGB(0, 0, 200));
    canvas.dc.SelectObject(&brush);
    canvas.dc.Ellipse(2, 3, 18, 15);
    const CRect inked = canvas.Inked();
    // The curve's exact pixels are left open. The drawing must stay in its rectangle, fill the
    // centre (10, 9) and miss the corner (2, 3).
    EXPECT_GE(inked.left, 2);
    EXPECT_GE(inked.top, 3);
    EXPECT_LE(inked.right, 18);
    EXPECT_LE(inked.bottom, 15);
    EXPECT_EQ(canvas.At(10, 9), RGB(0, 0, 200));
    EXPECT_EQ(canvas.At(2, 3), WHITE);

    GdiCanvas triangle(20, 20);
    triangle.dc.SelectObject(&brush);
    const POINT points[] = {{2, 2}, {17, 2}, {2, 17}};
    // Polygon joins the last point to the first. The slanting side runs along x + y = 19, so (5,
    // 5) lies inside and (15, 15) outside.
    ASSERT_TRUE(triangle.dc.Polygon(points, 3));
    EXPECT_EQ(triangle.At(5, 5), RGB(0, 0, 200));
    EXPECT_EQ(triangle.At(15, 15), WHITE);
    canvas.dc.SelectStockObject(WHITE_BRUSH);
    triangle.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiDraw, FocusAndDragRectanglesUndoThemselves) {
    GdiCanvas canvas(12, 12, RGB(40, 80, 120));
    CRect focus(1, 1, 11, 11);
    canvas.dc.DrawFocusRect(&focus);
    const int changed = 144 - canvas.Count(RGB(40, 80, 120), CRect(0, 0, 12, 12));
    // The ring of a 10 x 10 rectangle has 36 pixels, and the dotted line changes every other one.
    EXPECT_EQ(changed, 18);
    EXPECT_EQ(canvas.Count(RGB(40, 80, 120), CRect(2, 2, 10, 10)), 64);
    // The rectangle is drawn by inverting, so a second call in the same place restores the 144
    // pixels.
    canvas.dc.DrawFocusRect(&focus);
    EXPECT_EQ(canvas.Count(RGB(40, 80, 120), CRect(0, 0, 12, 12)), 144);

    // A drag bar moved by one call: the last one erased, the new one drawn.
    GdiCanvas drag(20, 20, RGB(40, 80, 120));
    const CRect first(0, 2, 20, 6), second(0, 10, 20, 14);
    // Without a last rectangle there is nothing to erase. Each later call must be given the
    // rectangle drawn before it, and a null new rectangle only erases, which ends the drag.
    drag.dc.DrawDragRect(&first, SIZE{3, 3}, nullptr, SIZE{3, 3});
    EXPECT_LT(drag.Count(RGB(40, 80, 120), first), first.Width() * first.Height());
    drag.dc.DrawDragRect(&second, SIZE{3, 3}, &first, SIZE{3, 3});
    EXPECT_EQ(drag.Count(RGB(40, 80, 120), first), first.Width() * first.Height());
    EXPECT_LT(drag.Count(RGB(40, 80, 120), second), second.Width() * second.Height());
    drag.dc.DrawDragRect(nullptr, SIZE{3, 3}, &second, SIZE{3, 3});
    EXPECT_EQ(drag.Count(RGB(40, 80, 120), CRect(0, 0, 20, 20)), 400);

    GdiCanvas inverted(4, 4, RGB(40, 80, 120));
    CRect all(0, 0, 4, 4);
    inverted.dc.InvertRect(&all);
    // Each channel becomes 255 minus itself: 40, 80, 120 turn into 215, 175, 135.
    EXPECT_EQ(inverted.At(3, 3), RGB(215, 175, 135));
}

TEST(GdiDraw, FrameRectDrawsOnePixelInside) {
    GdiCanvas canvas(6, 6);
    CBrush brush(RGB(9, 9, 9));
    CRect rect(1, 1, 5, 5);
    canvas.dc.FrameRect(&rect, &brush);
    // The 4 x 4 rectangle has 16 pixels, of which the inner 2 x 2 stay white.
    EXPECT_EQ(canvas.Count(RGB(9, 9, 9), CRect(0, 0, 6, 6)), 12);
    EXPECT_EQ(canvas.At(2, 2), WHITE);
}

TEST(GdiDraw, PixelsInAndOutside) {
    GdiCanvas canvas(3, 3);
    EXPECT_EQ(canvas.dc.SetPixel(1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(1, 1), RGB(1, 2, 3));
    // Column 3 is the first one outside a width of 3. SetPixel returns a colour and so needs
    // CLR_INVALID as its failure value, while SetPixelV just returns false.
    EXPECT_EQ(canvas.dc.SetPixel(3, 0, BLACK), CLR_INVALID);
    EXPECT_EQ(canvas.dc.GetPixel(-1, 0), CLR_INVALID);
    EXPECT_TRUE(canvas.dc.SetPixelV(0, 0, BLACK));
    EXPECT_FALSE(canvas.dc.SetPixelV(0, 9, BLACK));
}
