// A sample of the chat window's chrome drawn into a bitmap: the white band with a strip of cells,
// the etched line under it, a sunken frame, a status text and a progress-like bar. With
// ZELTO_GRAB_DIR set, the picture is saved there as gdi_sample.png to be looked at.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "platform/gdi/dc.h"
#include "platform/internal/gdi_handle.h"
#include "tests/platform/gdi_fixture.h"

namespace {

constexpr int WIDTH = 420;
constexpr int HEIGHT = 140;
constexpr int BAND_HEIGHT = 24;
constexpr int CELL = 24;
constexpr COLORREF GREY = RGB(128, 128, 128);
constexpr UINT BAND_STRIP_BITMAP = 219;

// A band strip of 14 cells: a few drawn buttons and empty cells.
void DrawStrip(CDC& dc) {
    dc.FillSolidRect(0, 0, 14 * CELL, BAND_HEIGHT, RGB(255, 255, 255));
    CBrush face(GetSysColor(COLOR_BTNFACE));
    for (int cell = 0; cell < 6; ++cell) {
        CRect button(cell * CELL + 1, 1, cell * CELL + CELL - 1, BAND_HEIGHT - 1);
        dc.FillRect(&button, &face);
        dc.DrawEdge(&button, EDGE_RAISED, BF_RECT);
        CBrush mark(RGB(40 * cell, 90, 200 - 30 * cell));
        CBrush* old = dc.SelectObject(&mark);
        dc.Ellipse(button.left + 5, button.top + 5, button.right - 5, button.bottom - 5);
        dc.SelectObject(old);
    }
    CRect logo(11 * CELL, 0, 14 * CELL, BAND_HEIGHT);
    dc.FillSolidRect(&logo, RGB(0, 0, 128));
    dc.SetTextColor(RGB(255, 255, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText("zelto", -1, &logo, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

}  // namespace

TEST(GdiSample, ChatWindowChrome) {
    GdiCanvas window(WIDTH, HEIGHT, GetSysColor(COLOR_BTNFACE));
    GdiCanvas strip(14 * CELL, BAND_HEIGHT);
    DrawStrip(strip.dc);
    // The module's own band strip when its resources are there.
    CBitmap band;
    CBitmap* drawn = nullptr;
    if (band.LoadBitmap(BAND_STRIP_BITMAP)) drawn = strip.dc.SelectObject(&band);

    // Band, strip and status text.
    window.dc.FillSolidRect(0, 0, WIDTH, BAND_HEIGHT, RGB(255, 255, 255));
    window.dc.BitBlt(0, 0, 14 * CELL, BAND_HEIGHT, &strip.dc, 0, 0, SRCCOPY);
    if (drawn) strip.dc.SelectObject(drawn);
    const char* status = "Connected";
    const CSize extent = window.dc.GetTextExtent(status);
    window.dc.SetTextColor(RGB(0, 0, 0));
    window.dc.SetBkColor(RGB(255, 255, 255));
    window.dc.TextOut(WIDTH - extent.cx - 4, 12 - extent.cy / 2, status);

    // Etched line under the band.
    CPen white(PS_SOLID, 1, RGB(255, 255, 255)), grey(PS_SOLID, 1, GREY), black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = window.dc.SelectObject(&grey);
    window.dc.MoveTo(0, BAND_HEIGHT);
    window.dc.LineTo(WIDTH, BAND_HEIGHT);
    window.dc.SelectObject(&white);
    window.dc.MoveTo(0, BAND_HEIGHT + 1);
    window.dc.LineTo(WIDTH, BAND_HEIGHT + 1);

    // The display inside a sunken frame, with a line of text.
    CRect display(4, 28, 300, 120);
    window.dc.FillSolidRect(&display, RGB(255, 255, 255));
    const int l = display.left - 2, t = display.top - 2, r = display.right + 1, b = display.bottom + 1;
    DrawSunkenFrame(window.dc, l, t, r, b, white, grey, black);
    window.dc.SelectObject(old);
    CFont arial;
    arial.CreatePointFont(100, "Arial");
    CFont* oldFont = window.dc.SelectObject(&arial);
    window.dc.SetTextColor(RGB(128, 0, 0));
    CRect text(display.left + 10, display.top + 4, display.right - 10, display.bottom);
    window.dc.DrawText("<Vesk> Welcome to the zelto Plugin version 2.2. This line wraps in the display.", -1,
                       &text, DT_WORDBREAK | DT_NOPREFIX);
    window.dc.SelectObject(oldFont);

    // A user-list row: highlighted, with a focus rectangle.
    CRect row(310, 30, 410, 46);
    window.dc.FillSolidRect(&row, GetSysColor(COLOR_HIGHLIGHT));
    window.dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    window.dc.SetBkMode(TRANSPARENT);
    window.dc.TextOut(row.left + 17, row.top + 1, "Wyst");
    window.dc.DrawFocusRect(&row);

    EXPECT_EQ(window.At(WIDTH - 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(window.At(5, BAND_HEIGHT), GREY);
    EXPECT_EQ(window.At(5, BAND_HEIGHT + 1), RGB(255, 255, 255));
    EXPECT_EQ(window.At(l, t + 5), GREY);
    EXPECT_EQ(window.At(r, t + 5), RGB(255, 255, 255));

    if (const char* dir = std::getenv("ZELTO_GRAB_DIR")) {
        const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("gdi_sample.png"));
        EXPECT_TRUE(QImageFromHbitmap(window.bitmap.GetSafeHandle()).save(path));
    }
}
