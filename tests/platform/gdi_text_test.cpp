// Text: extents, metrics, placement, backgrounds and DrawText's formats. Glyph shapes are not
// compared, only where ink lands and how large the text measures.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/dc.h"
#include "tests/platform/gdi_fixture.h"

namespace {

// A 13-point Arial, as the ticker uses.
class ArialCanvas : public GdiCanvas {
public:
    // CreatePointFont takes tenths of a point, so 130 asks for 13 points. The font stays selected
    // for the canvas's whole life, and the font it replaced is kept in old for the destructor.
    ArialCanvas(int width, int height) : GdiCanvas(width, height) {
        font.CreatePointFont(130, "Arial");
        old = dc.SelectObject(&font);
    }
    // The destructor's body runs before font and then the base's dc are destroyed, so the old font
    // goes back while both still exist. Without this the device context would be left holding a
    // font that is already gone.
    ~ArialCanvas() { dc.SelectObject(old); }
    CFont font;
    CFont* old = nullptr;
};

}  // namespace

// Measures against a 10 by 10 canvas: extents come from the font, not from the bitmap, so text far
// wider than the canvas still gets its full width.
TEST(GdiText, ExtentsGrowWithTheText) {
    ArialCanvas canvas(10, 10);
    const CSize one = canvas.dc.GetTextExtent("Welcome");
    const CSize two = canvas.dc.GetTextExtent("Welcome to the chat");
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_EQ(one.cy, two.cy);
    // A count of 7 measures just the leading "Welcome" of the longer text, so it has to match the
    // width of that word measured alone.
    EXPECT_EQ(canvas.dc.GetTextExtent("Welcome to the chat", 7).cx, one.cx);
    EXPECT_EQ(canvas.dc.GetTextExtent(std::string("Welcome")).cx, one.cx);
    EXPECT_EQ(canvas.dc.GetTextExtent("").cx, 0);
    TEXTMETRIC metrics;
    ASSERT_TRUE(canvas.dc.GetTextMetrics(&metrics));
    // The height is that of the font's cell, ascent plus descent, and not of the letters present.
    // That is why both texts above are equally high.
    EXPECT_EQ(one.cy, metrics.tmHeight);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    EXPECT_GE(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
    char face[LF_FACESIZE];
    // The returned length is that of "Arial" without the terminating zero, though the buffer
    // receives the zero as well.
    EXPECT_EQ(canvas.dc.GetTextFace(sizeof(face), face), 5);
    EXPECT_STREQ(face, "Arial");
    // Latin-1 characters measure like any other.
    EXPECT_GT(canvas.dc.GetTextExtent("\xE9\xE8").cx, 0);
}

// Uses a bare CDC instead of ArialCanvas, because ArialCanvas would already have replaced the
// default font that is being checked.
TEST(GdiText, AFreshDeviceContextCarriesTheSystemFont) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    TEXTMETRIC metrics;
    ASSERT_TRUE(dc.GetTextMetrics(&metrics));
    EXPECT_EQ(metrics.tmWeight, FW_BOLD);
    EXPECT_LE(metrics.tmHeight, 16);
    EXPECT_GE(metrics.tmHeight, 14);
    CFont* font = dc.GetCurrentFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetSafeHandle(), GetStockObject(SYSTEM_FONT));
    const CSize system = dc.GetTextExtent("Status");
    // Selecting a stock object returns the one it displaces, and it must be the very wrapper
    // GetCurrentFont gave. The GUI font then has to measure smaller in both directions.
    CGdiObject* previous = dc.SelectStockObject(DEFAULT_GUI_FONT);
    EXPECT_EQ(previous, font);
    EXPECT_LT(dc.GetTextExtent("Status").cx, system.cx);
    EXPECT_LT(dc.GetTextExtent("Status").cy, system.cy);
}

// With a transparent background only the glyphs leave ink, so its bounds must lie within the
// measured cell. The right side allows one pixel beyond the extent, while top and bottom allow
// none.
TEST(GdiText, TextOutInksOnlyItsCell) {
    ArialCanvas canvas(200, 40);
    canvas.dc.SetBkMode(TRANSPARENT);
    ASSERT_TRUE(canvas.dc.TextOut(10, 5, "Hello"));
    const CSize extent = canvas.dc.GetTextExtent("Hello");
    const CRect ink = canvas.Inked();
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.right, 10 + extent.cx + 1);
    EXPECT_LE(ink.bottom, 5 + extent.cy);
    // Black text: its darkest pixel is black or near it.
    EXPECT_GT(canvas.Count(BLACK, ink), 0);
}

// The dark blue background differs from the white canvas, so the inked rectangle is the whole text
// cell and can be compared exactly, without knowing the glyph shapes.
TEST(GdiText, OpaqueBackgroundFillsTheCell) {
    ArialCanvas canvas(200, 40);
    canvas.dc.SetBkColor(RGB(0, 0, 128));
    canvas.dc.SetTextColor(WHITE);
    EXPECT_EQ(canvas.dc.GetBkMode(), OPAQUE);
    canvas.dc.TextOut(10, 5, "Hello");
    const CSize extent = canvas.dc.GetTextExtent("Hello");
    EXPECT_EQ(RectText(canvas.Inked()), RectText(CRect(10, 5, 10 + extent.cx, 5 + extent.cy)));
    EXPECT_EQ(canvas.At(10, 5), RGB(0, 0, 128));
    // SetBkMode answers with the previous mode, here the default OPAQUE. An unknown mode such as 7
    // gets 0.
    EXPECT_EQ(canvas.dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(canvas.dc.SetBkMode(7), 0);
}

// Draws at the fixed point (100, 30) with an opaque background, so the inked rectangle shows where
// each alignment put the cell relative to that point.
TEST(GdiText, AlignmentPlacesTheCell) {
    struct Case {
        const char* name;
        UINT align;
        // Counted in half widths: -1 moves the cell left by half its width, and -2 by all of it.
        int dx;  // cell left relative to x, in widths: 0, -1/2, -1
        int dyAscent;
        int dyHeight;
    };
    const Case cases[] = {
        {"left top", TA_LEFT | TA_TOP, 0, 0, 0},
        {"right top", TA_RIGHT | TA_TOP, -2, 0, 0},
        {"center baseline", TA_CENTER | TA_BASELINE, -1, -1, 0},
        {"left bottom", TA_LEFT | TA_BOTTOM, 0, 0, -1},
    };
    for (const Case& c : cases) {
        ArialCanvas canvas(200, 60);
        canvas.dc.SetBkColor(RGB(0, 0, 128));
        canvas.dc.SetTextAlign(c.align);
        canvas.dc.TextOut(100, 30, "Hello");
        const CSize extent = canvas.dc.GetTextExtent("Hello");
        TEXTMETRIC metrics;
        canvas.dc.GetTextMetrics(&metrics);
        // The product is formed before the halving, and integer division drops the fraction toward
        // zero. For a centred text 41 wide, -41 / 2 is -20 and left is 80; halving first would
        // lose the offset's meaning for -1.
        const int left = 100 + c.dx * extent.cx / 2;
        // Baseline alignment lifts the cell by the ascent so that the baseline falls on y = 30.
        // Bottom alignment lifts it by the full height, so the cell ends at 30.
        const int top = 30 + c.dyAscent * metrics.tmAscent + c.dyHeight * metrics.tmHeight;
        EXPECT_EQ(RectText(canvas.Inked()), RectText(CRect(left, top, left + extent.cx, top + extent.cy)))
            << c.name;
    }
}

TEST(GdiText, UpdatingTheCurrentPositionChainsRuns) {
    ArialCanvas canvas(200, 40);
    // In this mode TextOut ignores its coordinates, starts at the current position and moves that
    // position on by the width it drew. The zeros passed below therefore have no effect, and the
    // runs start at 5.
    canvas.dc.SetTextAlign(TA_UPDATECP);
    canvas.dc.MoveTo(5, 5);
    canvas.dc.TextOut(0, 0, "Hel");
    canvas.dc.TextOut(0, 0, "lo");
    EXPECT_EQ(canvas.dc.GetCurrentPosition().x,
              5 + canvas.dc.GetTextExtent("Hel").cx + canvas.dc.GetTextExtent("lo").cx);
}

TEST(GdiText, ExtTextOutOpaqueAndClipped) {
    ArialCanvas canvas(200, 40);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetBkColor(RGB(0, 128, 0));
    CRect box(10, 5, 30, 30);
    // ETO_OPAQUE fills the box even though the background mode is transparent, and ETO_CLIPPED
    // cuts the longer text at its edge. The ink is thus exactly the box, whose last row is 29
    // because the bottom of 30 is exclusive.
    ASSERT_TRUE(canvas.dc.ExtTextOut(10, 5, ETO_OPAQUE | ETO_CLIPPED, &box, "Hello world", 11));
    EXPECT_EQ(RectText(canvas.Inked()), RectText(box));
    EXPECT_EQ(canvas.At(10, 29), RGB(0, 128, 0));

    // Given advances place each character.
    ArialCanvas spaced(200, 40);
    spaced.dc.SetBkMode(TRANSPARENT);
    const int dx[] = {30, 30};
    // The first advance of 30 puts the second "l" at x = 30, so ink must reach at least that far.
    // At natural spacing two such narrow letters would end well before it.
    spaced.dc.ExtTextOut(0, 0, 0, nullptr, "ll", 2, dx);
    EXPECT_GE(spaced.Inked().right, 30);
}

TEST(GdiText, CalcRectAgreesWithTheExtent) {
    ArialCanvas canvas(10, 10);
    const char* text = "Sending a file";
    const CSize extent = canvas.dc.GetTextExtent(text);
    CRect rect(5, 7, 500, 500);
    // DT_CALCRECT only measures: it keeps the left and top corner, moves right and bottom to fit
    // the text, and draws nothing, which the white pixel inside the measured area confirms below.
    const int height = canvas.dc.DrawText(text, -1, &rect, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(height, extent.cy);
    EXPECT_EQ(RectText(rect), RectText(CRect(5, 7, 5 + extent.cx, 7 + extent.cy)));
    EXPECT_EQ(canvas.At(6, 8), WHITE);

    // Line ends make lines; the widest line gives the width.
    CRect lines(0, 0, 500, 0);
    EXPECT_EQ(canvas.dc.DrawText("a\r\nlonger line\nb", -1, &lines, DT_CALCRECT), 3 * extent.cy);
    EXPECT_EQ(lines.Width(), canvas.dc.GetTextExtent("longer line").cx);
    // DT_SINGLELINE stops line ends from breaking, so the same kind of text is one line high.
    CRect single(0, 0, 500, 0);
    EXPECT_EQ(canvas.dc.DrawText("a\r\nb", -1, &single, DT_CALCRECT | DT_SINGLELINE), extent.cy);
}

TEST(GdiText, WordBreakWrapsBetweenWords) {
    ArialCanvas canvas(10, 10);
    const char* text = "one two three four five six";
    // A box as wide as "three four" cannot take the six words on fewer than three lines. The
    // height must also be a whole number of lines, and the measured width may not exceed the box.
    const int word = canvas.dc.GetTextExtent("three four").cx;
    CRect rect(0, 0, word, 0);
    const int height = canvas.dc.DrawText(text, -1, &rect, DT_WORDBREAK | DT_CALCRECT);
    const int line = canvas.dc.GetTextExtent("x").cy;
    EXPECT_EQ(height % line, 0);
    EXPECT_GE(height / line, 3);
    EXPECT_LE(rect.Width(), word);
    // A word wider than the box keeps a line of its own.
    CRect narrow(0, 0, 5, 0);
    // Both words are wider than 5 pixels, so each takes a line and the rectangle grows past the
    // box to the wider of them.
    EXPECT_EQ(canvas.dc.DrawText("wide words", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 2 * line);
    EXPECT_EQ(narrow.Width(), canvas.dc.GetTextExtent("words").cx);
}

TEST(GdiText, PrefixesAndEllipses) {
    ArialCanvas canvas(10, 10);
    CRect prefixed(0, 0, 500, 0);
    // A single ampersand marks the next letter and takes no width itself. DT_NOPREFIX turns that
    // off, and a doubled ampersand counts as one literal character.
    canvas.dc.DrawText("&File", -1, &prefixed, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(prefixed.Width(), canvas.dc.GetTextExtent("File").cx);
    CRect literal(0, 0, 500, 0);
    canvas.dc.DrawText("&File", -1, &literal, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(literal.Width(), canvas.dc.GetTextExtent("&File").cx);
    CRect doubled(0, 0, 500, 0);
    canvas.dc.DrawText("a&&b", -1, &doubled, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(doubled.Width(), canvas.dc.GetTextExtent("a&b").cx);

    const int box = canvas.dc.GetTextExtent("Receiving pic").cx;
    // The three modes shorten a text in different places, so only the limits they share are
    // checked: the result fits the box and is not empty.
    for (UINT ellipsis : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS}) {
        CRect rect(0, 0, box, 0);
        canvas.dc.DrawText("Receiving picture.gif from somebody", -1, &rect,
                           DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX | ellipsis);
        EXPECT_LE(rect.Width(), box) << ellipsis;
        EXPECT_GT(rect.Width(), 0) << ellipsis;
    }
}

TEST(GdiText, DrawTextAlignsAndClipsToItsRectangle) {
    ArialCanvas canvas(300, 60);
    canvas.dc.SetBkColor(RGB(0, 0, 128));
    CRect box(20, 10, 280, 50);
    const CSize extent = canvas.dc.GetTextExtent("Idle transfer.");
    // The return value runs from the top of the rectangle to the bottom of the text. With a text
    // 20 high in this box of 40, top is 20 and the result is 30.
    const int offset = canvas.dc.DrawText("Idle transfer.", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const int top = 10 + (40 - extent.cy) / 2;
    EXPECT_EQ(offset, top - 10 + extent.cy);
    const int left = 20 + (260 - extent.cx) / 2;
    EXPECT_EQ(RectText(canvas.Inked()), RectText(CRect(left, top, left + extent.cx, top + extent.cy)));

    ArialCanvas right(300, 60);
    right.dc.SetBkColor(RGB(0, 0, 128));
    right.dc.DrawText("Idle transfer.", -1, &box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    EXPECT_EQ(RectText(right.Inked()), RectText(CRect(280 - extent.cx, 50 - extent.cy, 280, 50)));

    // Text longer than the rectangle is cut at its edge, unless DT_NOCLIP.
    ArialCanvas clipped(300, 60);
    clipped.dc.SetBkColor(RGB(0, 0, 128));
    CRect small(10, 10, 30, 50);
    // Both draws share one canvas. The first ends exactly at the box's exclusive right edge of 30,
    // so any ink beyond it afterwards comes from the DT_NOCLIP draw.
    clipped.dc.DrawText("A long status text", -1, &small, DT_SINGLELINE);
    EXPECT_EQ(clipped.Inked().right, 30);
    clipped.dc.DrawText("A long status text", -1, &small, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(clipped.Inked().right, 30);
}
