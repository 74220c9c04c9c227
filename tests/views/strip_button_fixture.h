#pragma once
// Picture buttons on a test window, drawn from strips whose every column has a colour of its own,
// so that a button's pixels tell which strip and which columns were copied.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/controls/button.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/client_dc.h"
#include "platform/wnd/wnd.h"
#include "views/strip_button.h"

namespace strip_test {

inline constexpr int kStripWidth = 336;
inline constexpr int kStripHeight = 24;

enum Strip : int { kNormal = 1, kPressed = 2, kHot = 3 };

/// The colour of a strip's column: the strip in red, the column in green and blue.
inline COLORREF StripColour(int strip, int x) {
    return RGB(strip * 60, x & 0xFF, x >> 8);
}

/// A 32-bit strip bitmap painted with StripColour.
inline std::unique_ptr<CBitmap> MakeStrip(int strip) {
    std::vector<DWORD> bits(kStripWidth * kStripHeight);
    for (int y = 0; y < kStripHeight; ++y) {
        for (int x = 0; x < kStripWidth; ++x) {
            const COLORREF c = StripColour(strip, x);
            // 0x00RRGGBB words
            bits[y * kStripWidth + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->CreateBitmap(kStripWidth, kStripHeight, 1, 32, bits.data());
    return bitmap;
}

inline QWidget* WidgetOf(const CWnd& wnd) {
    return reinterpret_cast<QWidget*>(wnd.GetSafeHwnd());
}

/// A pixel of a window as drawn so far.
inline COLORREF PixelOf(CWnd& wnd, int x, int y) {
    CClientDC dc(&wnd);
    return dc.GetPixel(x, y);
}

/// Lets the pending paints of new windows happen, so that later draws are the test's own.
inline void FlushEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

struct ButtonPlace {
    UINT id;
    int x;
    int width;
};

// The band's buttons: strip offset = x.
inline constexpr ButtonPlace kMenu{1050, 0, 24};
inline constexpr ButtonPlace kUrl{1047, 24, 24};
inline constexpr ButtonPlace kMap{1049, 72, 24};
inline constexpr ButtonPlace kAsk{1048, 96, 24};
inline constexpr ButtonPlace kLogo{1040, 264, 72};

class StripButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        normal = MakeStrip(kNormal);
        pressed = MakeStrip(kPressed);
        hot = MakeStrip(kHot);
        CStripButton::s_normalStrip = normal.get();
        CStripButton::s_pressedStrip = pressed.get();
        CStripButton::s_hotStrip = hot.get();
        CStripButton::s_pHotButton = nullptr;
        ASSERT_TRUE(band.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 360, 60), nullptr, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(band)));
    }
    void TearDown() override {
        CStripButton::s_normalStrip = nullptr;
        CStripButton::s_pressedStrip = nullptr;
        CStripButton::s_hotStrip = nullptr;
    }

    /// A shown button at its band place, 24 pixels high.
    void Place(CStripButton& button, const ButtonPlace& place) {
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  CRect(place.x, 0, place.x + place.width, kStripHeight), &band, place.id));
        button.m_stripX = place.x;
        button.m_width = place.width;
        button.m_height = kStripHeight;
    }

    /// Whether the button shows the strip's cells from its offset, judged by three columns.
    ::testing::AssertionResult Shows(CStripButton& button, int strip) {
        for (int x : {0, button.m_width / 2, button.m_width - 1}) {
            const COLORREF want = StripColour(strip, button.m_stripX + x);
            const COLORREF got = PixelOf(button, x, kStripHeight / 2);
            if (got != want) {
                std::ostringstream text;
                text << "column " << x << ": 0x" << std::hex << got << ", want 0x" << want << std::dec
                     << " (strip " << strip << ")";
                return ::testing::AssertionFailure() << text.str();
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<CBitmap> normal, pressed, hot;
    CWnd band;
};

}  // namespace strip_test
