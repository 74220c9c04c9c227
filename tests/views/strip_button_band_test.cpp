// The band of seven picture buttons drawn from the module's own strip pictures, as the chat window
// binds them; grabbed to a picture when ZELTO_SCREENSHOT_DIR names a directory.
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cstdlib>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "res/resource_ids.h"
#include "tests/views/strip_button_fixture.h"

namespace strip_test {
namespace {

// Builds the band from the module's bitmaps, puts one button into the hot state and one into the
// pressed state, and compares shown pixels with the pixels of the strip each should come from. The
// strips are shared through static pointers of CStripButton, so they are set before the buttons
// are created and reset at the end of the test. Saving a picture is optional: an unset or empty
// variable skips it, and the result of the save does not affect the test.
void SaveShot(QWidget* widget, const char* name) {
    const char* dir = std::getenv("ZELTO_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') return;
    widget->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

// Reads the pixel through a memory DC. The previous bitmap is selected back before the DC goes
// away, which leaves the strip free to be selected elsewhere.
COLORREF BitmapPixel(CBitmap& bitmap, int x, int y) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* previous = memory.SelectObject(&bitmap);
    const COLORREF colour = memory.GetPixel(x, y);
    memory.SelectObject(previous);
    return colour;
}

// Grabbing renders the widget into a picture, so this reads what the button paints in its present
// state.
COLORREF ShownPixel(const CWnd& wnd, int x, int y) {
    const QColor c = WidgetOf(wnd)->grab().toImage().pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

TEST(StripButtonBand, DrawsTheModulesStrips) {
    CBitmap normal, pressed, hot;
    ASSERT_TRUE(normal.LoadBitmap(IDB_NORMAL_STRIP));
    ASSERT_TRUE(pressed.LoadBitmap(IDB_PRESSED_STRIP));
    ASSERT_TRUE(hot.LoadBitmap(IDB_HOT_STRIP));
    CStripButton::s_normalStrip = &normal;
    CStripButton::s_pressedStrip = &pressed;
    CStripButton::s_hotStrip = &hot;

    CWnd band;
    ASSERT_TRUE(band.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, kStripWidth, kStripHeight),
                            nullptr, 0));
    // Each row holds id, x and width. The x serves both as the place in the band and as the offset
    // in the strip; columns 144 to 263 belong to no button here.
    const ButtonPlace places[] = {{1050, 0, 24},  {1047, 24, 24},  {1043, 48, 24}, {1049, 72, 24},
                                  {1048, 96, 24}, {1046, 120, 24}, {1040, 264, 72}};
    CStripButton buttons[std::size(places)];
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const ButtonPlace& place = places[i];
        ASSERT_TRUE(buttons[i].Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                      CRect(place.x, 0, place.x + place.width, kStripHeight), &band,
                                      place.id));
        buttons[i].m_stripX = place.x;
        buttons[i].m_width = place.width;
        buttons[i].m_height = kStripHeight;
    }
    // Pixels and mouse states are meaningful once the window is shown and its first paints are
    // done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(band)));
    FlushEvents();

    CStripButton& url = buttons[1];
    CStripButton& help = buttons[5];
    // The move makes this button hot and the press below makes the other one pressed. Both states
    // must hold at the same time, since they are checked together.
    url.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(12, 12));
    help.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
    FlushEvents();
    SaveShot(WidgetOf(band), "strip_band.png");

    const int x = 12, y = 12;
    // Button pixel 12 lies at strip column 24 + 12 = 36. For the pressed button it is 120 + 12 =
    // 132, and for the wide one 264 + 30 = 294.
    EXPECT_EQ(ShownPixel(url, x, y), BitmapPixel(hot, 24 + x, y));
    EXPECT_EQ(ShownPixel(help, x, y), BitmapPixel(pressed, 120 + x, y));
    EXPECT_EQ(ShownPixel(buttons[6], 30, y), BitmapPixel(normal, 264 + 30, y));

    // Ends the press before the buttons are destroyed.
    help.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
    // The strips are locals of this test, so the static pointers must not outlast it.
    CStripButton::s_normalStrip = nullptr;
    CStripButton::s_pressedStrip = nullptr;
    CStripButton::s_hotStrip = nullptr;
}

}  // namespace
}  // namespace strip_test
