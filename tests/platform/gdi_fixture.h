#pragma once
// A colour bitmap in a memory device context, filled with one colour, whose pixels the drawing
// tests read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/pen.h"

class GdiCanvas {
public:
    GdiCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height) {
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, fill);
        dc.SetBkColor(RGB(255, 255, 255));
    }

    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }

    /// The smallest rectangle holding every pixel that is not the background colour (empty if none).
    CRect Inked(COLORREF background = RGB(255, 255, 255)) const {
        CRect box(m_width, m_height, 0, 0);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (At(x, y) == background) continue;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
        return box.IsRectEmpty() ? CRect() : box;
    }

    /// How many pixels of a rectangle have a colour.
    int Count(COLORREF color, const CRect& area) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) n += At(x, y) == color;
        }
        return n;
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Declared first so that the device context lets it go before it is deleted.
    CBitmap bitmap;
    CDC dc;

private:
    int m_width;
    int m_height;
};

/// A rectangle as text, for comparisons whose failures say what the rectangle was.
inline std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

/// The chat window's sunken frame from (l, t) to (r, b) drawn with move-to and line-to: white bottom
/// and right, grey top and left, black inside them. The black pen stays selected.
inline void DrawSunkenFrame(CDC& dc, int l, int t, int r, int b, CPen& white, CPen& grey, CPen& black) {
    dc.SelectObject(&white);
    dc.MoveTo(l, b);
    dc.LineTo(r + 1, b);
    dc.MoveTo(r, t);
    dc.LineTo(r, b);
    dc.SelectObject(&grey);
    dc.MoveTo(l, t);
    dc.LineTo(r, t);
    dc.MoveTo(l, t);
    dc.LineTo(l, b);
    dc.SelectObject(&black);
    dc.MoveTo(l + 1, t + 1);
    dc.LineTo(r - 1, t + 1);
    dc.MoveTo(l + 1, t + 1);
    dc.LineTo(l + 1, b - 1);
}

inline constexpr COLORREF WHITE = RGB(255, 255, 255);
inline constexpr COLORREF BLACK = RGB(0, 0, 0);
