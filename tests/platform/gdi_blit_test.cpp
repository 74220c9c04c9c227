// Copies between device contexts: raster operations, strip cells, monochrome conversions, the
// transparent-icon technique, stretching, clipping, origins and saved states.
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "tests/platform/gdi_fixture.h"

namespace {

// Checks, mostly pixel by pixel, what copies between memory device contexts do to the destination.
// The tests set up GdiCanvas surfaces of known colours, change brushes, colours, clipping or
// origins on their dc, run BitBlt, StretchBlt or PatBlt, and read the outcome back through At,
// Count and Inked. Those readers call GetPixel on the same dc, so a test that moved an origin or
// narrowed the clipping has to undo it before it reads device pixels. The last tests turn to saved
// states, handle lookup and the bitmap a new context starts with.
constexpr COLORREF SOURCE = RGB(0xF0, 0x0F, 0x55);
constexpr COLORREF DEST = RGB(0x3C, 0xC3, 0xAA);
constexpr COLORREF PATTERN = RGB(0x81, 0x18, 0x24);

// A strip of 14 cells of 24 x 24, each filled with a colour of its own.
COLORREF CellColor(int cell) {
    // Every channel stays within a byte for the 14 cells: cell 2 is RGB(20, 235, 14) and cell 13
    // is RGB(130, 125, 91).
    return RGB(10 * cell, 255 - 10 * cell, 7 * cell);
}

}  // namespace

TEST(GdiBlit, RasterOperationsPixelExact) {
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    // The complement of a COLORREF also sets its unused top byte, hence the masks with 0xFFFFFF.
    // The fifteen results already differ in the red byte, so no operation can pass for another:
    // with source 0xF0 and destination 0x3C, SRCAND gives 0x30, SRCPAINT 0xFC, SRCINVERT 0xCC and
    // SRCERASE 0xC0.
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, SOURCE},
        {"SRCAND", SRCAND, SOURCE & DEST},
        {"SRCPAINT", SRCPAINT, SOURCE | DEST},
        {"SRCINVERT", SRCINVERT, SOURCE ^ DEST},
        {"SRCERASE", SRCERASE, SOURCE & (~DEST & 0xFFFFFF)},
        {"NOTSRCCOPY", NOTSRCCOPY, ~SOURCE & 0xFFFFFF},
        {"NOTSRCERASE", NOTSRCERASE, ~(SOURCE | DEST) & 0xFFFFFF},
        {"MERGECOPY", MERGECOPY, SOURCE & PATTERN},
        {"MERGEPAINT", MERGEPAINT, (~SOURCE & 0xFFFFFF) | DEST},
        {"PATCOPY", PATCOPY, PATTERN},
        {"PATINVERT", PATINVERT, PATTERN ^ DEST},
        {"PATPAINT", PATPAINT, PATTERN | (~SOURCE & 0xFFFFFF) | DEST},
        {"DSTINVERT", DSTINVERT, ~DEST & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, BLACK},
        {"WHITENESS", WHITENESS, WHITE},
    };
    GdiCanvas source(3, 3, SOURCE);
    for (const Case& c : cases) {
        // A new destination for each case, because many of the operations combine with the pixels
        // already there.
        GdiCanvas dest(5, 5, DEST);
        CBrush brush(PATTERN);
        dest.dc.SelectObject(&brush);
        ASSERT_TRUE(dest.dc.BitBlt(1, 1, 3, 3, &source.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(dest.At(2, 2), c.expected) << c.name;
        // The copy covers 3 x 3 pixels from (1, 1), so all 9 must have the result, while the
        // corners checked next belong to the one-pixel border that must keep its colour.
        EXPECT_EQ(dest.Count(c.expected, CRect(1, 1, 4, 4)), 9) << c.name;
        EXPECT_EQ(dest.At(0, 0), DEST) << c.name;
        EXPECT_EQ(dest.At(4, 4), DEST) << c.name;
        // The brush is declared after dest and so is destroyed first; selecting a stock brush
        // takes it out of the device context before that.
        dest.dc.SelectStockObject(WHITE_BRUSH);
    }
}

TEST(GdiBlit, PatBltTakesNoSource) {
    GdiCanvas canvas(4, 4, DEST);
    CBrush brush(PATTERN);
    canvas.dc.SelectObject(&brush);
    EXPECT_TRUE(canvas.dc.PatBlt(0, 0, 2, 4, PATCOPY));
    // A negative width extends to the left of the starting x: from 4 with -2 this inverts columns
    // 2 and 3, next to the patterned columns 0 and 1.
    EXPECT_TRUE(canvas.dc.PatBlt(4, 0, -2, 4, DSTINVERT));
    EXPECT_EQ(canvas.At(1, 3), PATTERN);
    EXPECT_EQ(canvas.At(2, 0), ~DEST & 0xFFFFFF);
    EXPECT_EQ(canvas.At(3, 3), ~DEST & 0xFFFFFF);
    // A hollow brush paints nothing.
    canvas.dc.SelectStockObject(NULL_BRUSH);
    canvas.dc.PatBlt(0, 0, 4, 4, PATCOPY);
    EXPECT_EQ(canvas.At(1, 3), PATTERN);
    canvas.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiBlit, OneCellOfAStripGoesToTheButton) {
    // 336 is 14 cells of 24 pixels.
    GdiCanvas strip(336, 24);
    for (int cell = 0; cell < 14; ++cell) strip.dc.FillSolidRect(cell * 24, 0, 24, 24, CellColor(cell));
    struct Case {
        int offset;
        int width;
    };
    // MENU, MSG, the logo's three cells.
    for (const Case& c : {Case{0, 24}, Case{48, 24}, Case{264, 72}}) {
        GdiCanvas button(c.width, 24, BLACK);
        ASSERT_TRUE(button.dc.BitBlt(0, 0, c.width, 24, &strip.dc, c.offset, 0, SRCCOPY));
        for (int x = 0; x < c.width; ++x) {
            // Maps a button column back to its strip cell: offset 264 and x 30 give 294 / 24 = 12.
            // Only the top and bottom rows are compared.
            EXPECT_EQ(button.At(x, 0), CellColor((c.offset + x) / 24)) << c.offset << " x " << x;
            EXPECT_EQ(button.At(x, 23), CellColor((c.offset + x) / 24)) << c.offset << " x " << x;
        }
    }
}

TEST(GdiBlit, MonochromeAndColourConvert) {
    // A 2 x 1 monochrome source: white, black.
    const unsigned char rows[] = {0x80, 0x00};
    CBitmap mono;
    mono.CreateBitmap(2, 1, 1, 1, rows);
    CDC monoDC;
    monoDC.CreateCompatibleDC(nullptr);
    monoDC.SelectObject(&mono);

    // Into colour: white becomes the destination's background colour, black its text colour.
    GdiCanvas colour(2, 1);
    // The conversion takes these two colours from the destination context, not from monoDC.
    colour.dc.SetBkColor(RGB(1, 2, 3));
    colour.dc.SetTextColor(RGB(4, 5, 6));
    colour.dc.BitBlt(0, 0, 2, 1, &monoDC, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(colour.At(1, 0), RGB(4, 5, 6));

    // From colour: the source's background colour becomes white, every other colour black.
    GdiCanvas picture(2, 1, RGB(9, 9, 9));
    picture.dc.SetPixel(1, 0, RGB(250, 250, 250));
    // In this direction the background colour of the source context decides. The match is exact:
    // RGB(250, 250, 250) is nearly white but still becomes black, as it is not RGB(9, 9, 9).
    picture.dc.SetBkColor(RGB(9, 9, 9));
    monoDC.BitBlt(0, 0, 2, 1, &picture.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(monoDC.GetPixel(0, 0), WHITE);
    EXPECT_EQ(monoDC.GetPixel(1, 0), BLACK);
}

// Builds a mask from the icon, blacks out the transparent pixels in a copy, blacks out the opaque
// pixels in the target, and ORs the two. Each pixel then has a contribution from one side only,
// the other being zero.
TEST(GdiBlit, TransparentColourThroughAMonochromeMask) {
    // An icon with a white transparent colour drawn over a coloured row, the way owner-drawn lists
    // draw their icons.
    const COLORREF row = RGB(0, 0, 128);
    const COLORREF body = RGB(0, 128, 128);
    GdiCanvas icon(3, 1, WHITE);
    icon.dc.SetPixel(1, 0, body);
    GdiCanvas target(3, 1, row);

    CBitmap mask;
    mask.CreateBitmap(3, 1, 1, 1, nullptr);
    CDC maskDC;
    maskDC.CreateCompatibleDC(&target.dc);
    maskDC.SelectObject(&mask);
    // Has to be set before the copy into the mask, which comes out white, black, white: white
    // where the icon is transparent.
    icon.dc.SetBkColor(WHITE);
    maskDC.BitBlt(0, 0, 3, 1, &icon.dc, 0, 0, SRCCOPY);

    // Copy of the icon with its transparent pixels blacked out.
    GdiCanvas copy(3, 1);
    copy.dc.BitBlt(0, 0, 3, 1, &icon.dc, 0, 0, SRCCOPY);
    // These colours turn the mask round as it is expanded: its white pixels become black and its
    // black one white. The AND then leaves black, body, black in the copy.
    copy.dc.SetBkColor(BLACK);
    copy.dc.SetTextColor(WHITE);
    copy.dc.BitBlt(0, 0, 3, 1, &maskDC, 0, 0, SRCAND);

    // Here the mask keeps its sense, so the AND leaves the row colour at both ends and black in
    // the middle, the hole into which SRCPAINT puts the body colour.
    target.dc.SetBkColor(WHITE);
    target.dc.SetTextColor(BLACK);
    target.dc.BitBlt(0, 0, 3, 1, &maskDC, 0, 0, SRCAND);
    target.dc.BitBlt(0, 0, 3, 1, &copy.dc, 0, 0, SRCPAINT);

    EXPECT_EQ(target.At(0, 0), row);
    EXPECT_EQ(target.At(1, 0), body);
    EXPECT_EQ(target.At(2, 0), row);
    // Only the copy was blacked out; the icon itself must come through unchanged so that it can be
    // drawn again.
    EXPECT_EQ(icon.At(0, 0), WHITE);
}

TEST(GdiBlit, StretchingAndMirroring) {
    GdiCanvas source(2, 1);
    source.dc.SetPixel(0, 0, RGB(255, 0, 0));
    source.dc.SetPixel(1, 0, RGB(0, 0, 255));
    GdiCanvas dest(4, 2);
    // Each source pixel becomes a block of 2 x 2.
    ASSERT_TRUE(dest.dc.StretchBlt(0, 0, 4, 2, &source.dc, 0, 0, 2, 1, SRCCOPY));
    const COLORREF doubled[] = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255)};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(dest.At(x, 0), doubled[x]) << x;
        EXPECT_EQ(dest.At(x, 1), doubled[x]) << x;
    }
    GdiCanvas mirrored(2, 1);
    // Starting at x 2 with width -2 covers columns 1 and 0, and the source is laid down from right
    // to left.
    ASSERT_TRUE(mirrored.dc.StretchBlt(2, 0, -2, 1, &source.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(mirrored.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(mirrored.At(1, 0), RGB(255, 0, 0));
    GdiCanvas shrunk(1, 1);
    shrunk.dc.StretchBlt(0, 0, 1, 1, &source.dc, 0, 0, 2, 1, SRCCOPY);
    // Shrinking two pixels to one keeps the left one and does not blend red with blue.
    EXPECT_EQ(shrunk.At(0, 0), RGB(255, 0, 0));
}

TEST(GdiBlit, PartsOutsideTheSourceLeaveTheDestination) {
    GdiCanvas source(2, 2, RGB(1, 1, 1));
    GdiCanvas dest(4, 4, DEST);
    // Destination (x, y) reads source (x - 1, y - 1). Coordinates 1 and 2 therefore hit the
    // source, while 0 and 3 would read -1 and 2, outside it, and are skipped instead of being
    // filled.
    dest.dc.BitBlt(0, 0, 4, 4, &source.dc, -1, -1, SRCCOPY);
    EXPECT_EQ(dest.At(0, 0), DEST);
    EXPECT_EQ(dest.At(1, 1), RGB(1, 1, 1));
    EXPECT_EQ(dest.At(2, 2), RGB(1, 1, 1));
    EXPECT_EQ(dest.At(3, 3), DEST);
    // Copying within one device context works on the pixels as they were.
    GdiCanvas self(3, 1);
    self.dc.SetPixel(0, 0, RGB(7, 7, 7));
    // Source and destination overlap. Pixel 2 must receive the old white of pixel 1; a plain
    // left-to-right copy in place would carry the 7s on into it.
    self.dc.BitBlt(1, 0, 2, 1, &self.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(self.At(1, 0), RGB(7, 7, 7));
    EXPECT_EQ(self.At(2, 0), WHITE);
    EXPECT_FALSE(dest.dc.BitBlt(0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(GdiBlit, ClippingLimitsEveryOperation) {
    GdiCanvas canvas(10, 10);
    // The two calls add up: a 6 x 6 square, then a 2 x 2 hole in its middle, which no longer fits
    // one rectangle and so is reported as complex.
    EXPECT_EQ(canvas.dc.IntersectClipRect(2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(canvas.dc.ExcludeClipRect(4, 4, 6, 6), COMPLEXREGION);
    canvas.dc.FillSolidRect(0, 0, 10, 10, BLACK);
    EXPECT_EQ(canvas.dc.SetPixel(0, 0, BLACK), CLR_INVALID);
    // Pixels outside the clipping cannot be read either.
    EXPECT_EQ(canvas.dc.GetPixel(4, 4), CLR_INVALID);
    CRect box;
    // The box is the bounding rectangle of the region, so it does not show the hole.
    EXPECT_EQ(canvas.dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(RectText(box), RectText(CRect(2, 2, 8, 8)));
    EXPECT_FALSE(canvas.dc.PtVisible(5, 5));
    EXPECT_TRUE(canvas.dc.PtVisible(2, 2));
    // Removes the clipping before the pixels are counted. With it in place GetPixel returns
    // CLR_INVALID outside the region, which Inked would take for ink.
    EXPECT_EQ(canvas.dc.SelectClipRgn(nullptr), SIMPLEREGION);
    EXPECT_EQ(RectText(canvas.Inked()), RectText(CRect(2, 2, 8, 8)));
    EXPECT_EQ(canvas.At(4, 4), WHITE);
    EXPECT_EQ(canvas.Count(BLACK, CRect(0, 0, 10, 10)), 36 - 4);
    canvas.dc.SetPixel(0, 0, BLACK);
    EXPECT_EQ(canvas.At(0, 0), BLACK);
    // The rectangle lies wholly outside the 10 x 10 bitmap, so nothing remains to draw on.
    EXPECT_EQ(canvas.dc.IntersectClipRect(20, 20, 30, 30), NULLREGION);
}

TEST(GdiBlit, OriginsMoveLogicalCoordinates) {
    GdiCanvas canvas(10, 10);
    EXPECT_EQ(canvas.dc.SetViewportOrg(3, 4), CPoint(0, 0));
    canvas.dc.SetPixel(0, 0, BLACK);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), BLACK);
    // At reads in logical coordinates too, so the origin goes back to zero before the device pixel
    // (3, 4) is checked.
    canvas.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(canvas.At(3, 4), BLACK);
    canvas.dc.OffsetViewportOrg(1, 1);
    // Device position is logical minus window origin plus viewport origin, so 5 - 1 + 1 = 5: equal
    // origins cancel out.
    canvas.dc.SetWindowOrg(1, 1);
    canvas.dc.SetPixel(5, 5, BLACK);
    canvas.dc.SetWindowOrg(0, 0);
    canvas.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(canvas.At(5, 5), BLACK);
    POINT p{2, 2};
    canvas.dc.SetViewportOrg(10, 20);
    // 2 + 10 = 12 and 2 + 20 = 22; DPtoLP subtracts the same origin again.
    canvas.dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 22);
    canvas.dc.DPtoLP(&p);
    EXPECT_EQ(p.x, 2);
}

TEST(GdiBlit, SavedStatesComeBack) {
    GdiCanvas canvas(4, 4);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    canvas.dc.SetTextColor(RGB(1, 1, 1));
    const int level = canvas.dc.SaveDC();
    EXPECT_EQ(level, 1);
    canvas.dc.SelectObject(&red);
    canvas.dc.SetTextColor(RGB(2, 2, 2));
    canvas.dc.IntersectClipRect(0, 0, 1, 1);
    canvas.dc.SetViewportOrg(1, 1);
    EXPECT_EQ(canvas.dc.SaveDC(), 2);
    canvas.dc.SetTextColor(RGB(3, 3, 3));
    // A negative level counts back from the newest state, so this takes off level 2, which was
    // saved with the red pen and RGB(2, 2, 2) already set.
    EXPECT_TRUE(canvas.dc.RestoreDC(-1));
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(2, 2, 2));
    EXPECT_EQ(canvas.dc.GetCurrentPen(), &red);
    // A positive level is the number SaveDC returned. Restoring it also takes the red pen out of
    // the context before the pen is destroyed.
    EXPECT_TRUE(canvas.dc.RestoreDC(level));
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_NE(canvas.dc.GetCurrentPen(), &red);
    EXPECT_EQ(canvas.dc.GetViewportOrg(), CPoint(0, 0));
    // (3, 3) lies outside the 1 x 1 clipping set after the first save, so drawing there shows that
    // the clipping was restored as well.
    canvas.dc.SetPixel(3, 3, BLACK);
    EXPECT_EQ(canvas.At(3, 3), BLACK);
    // Restoring a state uses it up: level 1 is gone, and 0 names no level.
    EXPECT_FALSE(canvas.dc.RestoreDC(1));
    EXPECT_FALSE(canvas.dc.RestoreDC(0));
}

TEST(GdiBlit, DeviceContextsByHandle) {
    GdiCanvas canvas(2, 2);
    HDC handle = canvas.dc.GetSafeHdc();
    EXPECT_EQ(CDC::FromHandle(handle), &canvas.dc);
    {
        // Wrapping the handle of an owner-drawn item and giving it back.
        CDC item;
        // While attached, the newer object is the one found for the handle; after Detach the
        // lookup gives canvas.dc again. Detach has to come before the end of the block, so that
        // item no longer holds the canvas's handle when it is destroyed.
        ASSERT_TRUE(item.Attach(handle));
        EXPECT_EQ(CDC::FromHandle(handle), &item);
        item.SetPixel(0, 0, BLACK);
        EXPECT_EQ(item.Detach(), handle);
    }
    EXPECT_EQ(CDC::FromHandle(handle), &canvas.dc);
    EXPECT_EQ(canvas.At(0, 0), BLACK);

    HDC loose = CreateCompatibleDC(nullptr);
    // No CDC owns this handle, so the lookup supplies a temporary object and gives the same one on
    // a repeated call. The pointer must not be used after DeleteDC.
    CDC* temporary = CDC::FromHandle(loose);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CDC::FromHandle(loose), temporary);
    EXPECT_EQ(GetDeviceCaps(loose, BITSPIXEL), 32);
    EXPECT_TRUE(DeleteDC(loose));
    EXPECT_EQ(CDC::FromHandle(loose), nullptr);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
}

TEST(GdiBlit, BitmapsGoOnlyIntoMemoryDeviceContexts) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(2, 2, 1, 32, nullptr);
    CBitmap* initial = dc.SelectObject(&bitmap);
    ASSERT_NE(initial, nullptr);
    BITMAP info;
    // A new memory context holds a 1 x 1 monochrome bitmap, which is why GdiCanvas selects a
    // colour bitmap before it draws.
    initial->GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(dc.GetCurrentBitmap(), &bitmap);
    // Putting the first bitmap back also releases ours, which is destroyed before dc.
    EXPECT_EQ(dc.SelectObject(initial), &bitmap);
}
