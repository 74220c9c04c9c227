// Drawing objects: handles, ownership, temporaries, stock objects, descriptions, system colours,
// fonts and palettes.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/internal/gdi_handle.h"
#include "tests/platform/gdi_fixture.h"

// Checks the life of drawing objects and what they report about themselves. A C++ object such as
// CPen owns a handle, FromHandle leads from the handle back to an object, and GdiHandle::From
// tells whether the handle still exists. The first tests follow a handle through creation,
// detaching, selection and deletion; the later ones read descriptions, system colours, fonts and
// palettes back through calls such as GetLogPen and GetObject. Fonts are also turned into a QFont
// to see what Qt makes of them.
TEST(GdiObjects, ObjectOwnsItsHandleAndDeletesIt) {
    HGDIOBJ handle = nullptr;
    {
        CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
        handle = pen.GetSafeHandle();
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(CGdiObject::FromHandle(handle), &pen);
        EXPECT_EQ(pen.GetObjectType(), static_cast<UINT>(OBJ_PEN));
        // A second create on the same object is refused and leaks nothing.
        EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0));
    }
    EXPECT_EQ(CGdiObject::FromHandle(handle), nullptr);
    EXPECT_FALSE(DeleteObject(handle));
}

TEST(GdiObjects, DetachedHandleSurvivesAndGetsATemporaryObject) {
    CBrush brush(RGB(10, 20, 30));
    // After Detach the brush no longer owns the handle, so the test has to delete it itself
    // further down.
    HGDIOBJ handle = brush.Detach();
    EXPECT_EQ(brush.GetSafeHandle(), nullptr);
    // With no owner left, the lookup supplies a temporary object and gives the same one again on
    // the next call. Deleting the handle ends that too, so the pointer must not be used
    // afterwards.
    CBrush* temporary = CBrush::FromHandle(static_cast<HBRUSH>(handle));
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CBrush::FromHandle(static_cast<HBRUSH>(handle)), temporary);
    LOGBRUSH logBrush;
    ASSERT_EQ(temporary->GetLogBrush(&logBrush), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(logBrush.lbColor, RGB(10, 20, 30));
    // A handle of one kind is not an object of another.
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(handle)), nullptr);
    EXPECT_TRUE(DeleteObject(handle));
    EXPECT_EQ(CGdiObject::FromHandle(handle), nullptr);
}

TEST(GdiObjects, DeletingASelectedObjectWaitsUntilTheDeviceContextLetsItGo) {
    GdiCanvas canvas(4, 4);
    auto* pen = new CPen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ handle = pen->GetSafeHandle();
    CPen* previous = canvas.dc.SelectObject(pen);
    ASSERT_NE(previous, nullptr);
    // The C++ object goes at once, but the handle lives on while the context has it selected.
    delete pen;
    // Still selected: the device context still draws with it.
    ASSERT_NE(GdiHandle::From(handle), nullptr);
    canvas.dc.MoveTo(0, 1);
    canvas.dc.LineTo(4, 1);
    EXPECT_EQ(canvas.At(2, 1), RGB(255, 0, 0));
    // Selecting another pen ends the last use and completes the delayed deletion, so the handle is
    // no longer found.
    canvas.dc.SelectObject(previous);
    EXPECT_EQ(GdiHandle::From(handle), nullptr);
}

TEST(GdiObjects, StockObjectsAreSharedAndNeverFreed) {
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
    // Deleting a stock object reports success yet frees nothing, so code that deletes whatever it
    // was given does no harm to other users of the shared handle.
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_NE(GdiHandle::From(white), nullptr);
    {
        CBrush brush;
        // The brush object wraps the shared handle here; its destructor must leave the handle
        // alive for everyone else.
        EXPECT_TRUE(brush.CreateStockObject(BLACK_BRUSH));
    }
    EXPECT_NE(GdiHandle::From(GetStockObject(BLACK_BRUSH)), nullptr);
    // An index without a stock object gives null.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST(GdiObjects, DescriptionsOfEachKind) {
    CPen pen(PS_DOT, 3, RGB(1, 2, 3));
    LOGPEN logPen;
    // The descriptions return the number of bytes written, which is the full structure size on
    // success.
    ASSERT_EQ(pen.GetLogPen(&logPen), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(logPen.lopnWidth.x, 3);
    EXPECT_EQ(logPen.lopnColor, RGB(1, 2, 3));

    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial"));
    LOGFONT logFont;
    ASSERT_EQ(font.GetLogFont(&logFont), static_cast<int>(sizeof(LOGFONT)));
    // The negative height comes back as it was given, not converted to a cell height.
    EXPECT_EQ(logFont.lfHeight, -12);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_EQ(logFont.lfItalic, 1);
    EXPECT_STREQ(logFont.lfFaceName, "Arial");

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(5, 3, 1, 1, nullptr));
    BITMAP info;
    ASSERT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Five pixels of one bit need one byte, and rows are rounded up to 16 bits, so a row takes 2
    // bytes.
    EXPECT_EQ(info.bmWidthBytes, 2);
    // The description does not hand out a pointer to the pixels.
    EXPECT_EQ(info.bmBits, nullptr);

    // A short buffer gets what fits.
    char partial[4] = {};
    EXPECT_EQ(pen.GetObject(sizeof(partial), partial), 4);
    // A null handle writes nothing and reports 0 bytes.
    EXPECT_EQ(GetObject(nullptr, sizeof(logPen), &logPen), 0);
}

TEST(GdiObjects, FaceNamesAreCutToTheirField) {
    const std::string longFace(80, 'x');
    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, longFace.c_str()));
    LOGFONT logFont;
    font.GetLogFont(&logFont);
    // The field includes the terminating zero, so one character less than LF_FACESIZE is left of
    // the 80, and strlen still finds an end.
    EXPECT_EQ(std::strlen(logFont.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
}

TEST(GdiObjects, SystemColoursOfTheClassicScheme) {
    struct Case {
        int index;
        COLORREF color;
    };
    const Case cases[] = {
        {COLOR_BTNFACE, RGB(192, 192, 192)},      {COLOR_BTNSHADOW, RGB(128, 128, 128)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_3DDKSHADOW, RGB(0, 0, 0)},
        {COLOR_WINDOW, RGB(255, 255, 255)},       {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(0, 0, 128)},        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_GRAYTEXT, RGB(128, 128, 128)},     {COLOR_INFOBK, RGB(255, 255, 225)},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.color) << "index " << c.index;
    // An index out of range gives 0, which is also the value of black, so the colour alone cannot
    // tell the two apart. GetSysColorBrush can, as it returns null.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(99), 0u);

    CBrush brush;
    ASSERT_TRUE(brush.CreateSysColorBrush(COLOR_HIGHLIGHT));
    LOGBRUSH logBrush;
    brush.GetLogBrush(&logBrush);
    EXPECT_EQ(logBrush.lbColor, RGB(0, 0, 128));
    // Repeated calls share one handle instead of creating a brush each time.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
}

TEST(GdiObjects, WindowsFacesMapToTheLiberationFonts) {
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},
        {"system", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const Case& c : cases) {
        CFont font;
        // The size is in tenths of a point, so 100 means 10 points.
        ASSERT_TRUE(font.CreatePointFont(100, c.face));
        // QFontInfo names the family that was really found, not the one asked for, so this passes
        // only where the Liberation fonts are installed. The lower-case "system" shows that the
        // face need not be capitalised.
        EXPECT_EQ(QFontInfo(QFontFromHfont(font.GetSafeHandle())).family().toStdString(), c.family) << c.face;
    }
}

TEST(GdiObjects, PointFontsAreSizedForNinetySixDotsAnInch) {
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(130, "Arial"));
    LOGFONT logFont;
    font.GetLogFont(&logFont);
    // 130 tenths are 13 points, and 13 * 96 / 72 = 17.33 is rounded to 17. The minus sign marks a
    // character height, which becomes the pixel size of the QFont directly.
    EXPECT_EQ(logFont.lfHeight, -17);
    EXPECT_EQ(QFontFromHfont(font.GetSafeHandle()).pixelSize(), 17);
}

TEST(GdiObjects, CellHeightFontsFitTheirCell) {
    GdiCanvas canvas(4, 4);
    for (LONG cell : {12, 16, 20, 30}) {
        LOGFONT logFont;
        // A positive height is that of the whole cell, ascent and descent together, so the
        // characters must be chosen smaller than the number. Up to two pixels may be lost: a cell
        // of 20 accepts a tmHeight of 18 to 20.
        logFont.lfHeight = cell;
        std::strcpy(logFont.lfFaceName, "Arial");
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&logFont));
        CFont* old = canvas.dc.SelectObject(&font);
        TEXTMETRIC metrics;
        ASSERT_TRUE(canvas.dc.GetTextMetrics(&metrics));
        EXPECT_LE(metrics.tmHeight, cell);
        EXPECT_GE(metrics.tmHeight, cell - 2);
        // The font is destroyed at the end of each round while canvas lives on, so the old font is
        // selected again first.
        canvas.dc.SelectObject(old);
    }
}

TEST(GdiObjects, PalettesCarryTheirEntries) {
    // LOGPALETTE already contains one entry, so four entries need room for three more.
    std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(storage.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = 4;
    PALETTEENTRY* entries = logPalette->palPalEntry;
    for (int i = 0; i < 4; ++i) entries[i] = PALETTEENTRY{BYTE(i), BYTE(10 * i), BYTE(20 * i), PC_NOCOLLAPSE};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(logPalette));
    EXPECT_EQ(palette.GetEntryCount(), 4);
    PALETTEENTRY out[8];
    // From index 2 only entries 2 and 3 remain, so 2 are copied although 8 were asked for. out[1]
    // is then entry 3, whose green is 10 * 3 = 30. A start at 4 is past the end and copies none.
    EXPECT_EQ(palette.GetPaletteEntries(2, 8, out), 2u);
    EXPECT_EQ(out[1].peGreen, 30);
    EXPECT_EQ(out[1].peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(palette.GetPaletteEntries(4, 1, out), 0u);
    WORD count = 0;
    // For a palette, GetObject gives only the number of entries, as a WORD.
    EXPECT_EQ(palette.GetObject(sizeof(count), &count), static_cast<int>(sizeof(WORD)));
    EXPECT_EQ(count, 4);

    // Selecting and realising a palette changes no drawing.
    GdiCanvas canvas(2, 2);
    CPalette* previous = canvas.dc.SelectPalette(&palette, FALSE);
    ASSERT_NE(previous, nullptr);
    // Returns the number of entries, although the bitmap has 32 bits a pixel and its colours do
    // not go through the palette.
    EXPECT_EQ(canvas.dc.RealizePalette(), 4u);
    canvas.dc.SetPixel(0, 0, RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(canvas.dc.SelectPalette(previous, TRUE), &palette);

    LOGPALETTE empty;
    empty.palNumEntries = 0;
    CPalette none;
    // A palette without entries is refused.
    EXPECT_FALSE(none.CreatePalette(&empty));
}
