#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: what a device context handle stands for, and the drawing it does. All
// coordinates here are device coordinates (pixels of the target); CDC converts logical ones.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <memory>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/internal/gdi_handle.h"

class DcImpl {
public:
    enum class Kind { Memory, Window, Screen };

    /// A drawing-object handle held by the device context: while held, it is not freed.
    class Held {
    public:
        Held() = default;
        explicit Held(GdiHandle* handle) : m_handle(handle) { GdiHandle::AddSelection(m_handle); }
        Held(const Held& other) : Held(other.m_handle) {}
        Held& operator=(const Held& other) {
            Held copy(other);
            std::swap(m_handle, copy.m_handle);
            return *this;
        }
        ~Held() { GdiHandle::RemoveSelection(m_handle); }
        GdiHandle* get() const { return m_handle; }
        GdiHandle* operator->() const { return m_handle; }

    private:
        GdiHandle* m_handle = nullptr;
    };

    /// Everything SaveDC keeps.
    struct State {
        Held pen;
        Held brush;
        Held font;
        Held bitmap;
        Held palette;
        COLORREF textColor = 0x000000;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        UINT textAlign = TA_LEFT | TA_TOP;
        int stretchMode = BLACKONWHITE;
        QPoint viewportOrg;
        QPoint windowOrg;
        QPoint currentPosition;
        /// The clipping the code set, in device coordinates, when clipped.
        bool clipped = false;
        QRegion clip;
    };

    /// How a window device context reaches the window's backing image.
    struct WindowAccess {
        QImage* (*surface)(HWND hWnd) = nullptr;
        void (*changed)(HWND hWnd, const QRect& rect) = nullptr;
    };

    static DcImpl* From(HDC dc);
    HDC Handle() { return reinterpret_cast<HDC>(this); }

    static DcImpl* CreateMemory();
    /// A device context on a window's backing image; limit (when not empty) bounds what is drawn.
    static DcImpl* CreateWindow(HWND hWnd, const WindowAccess& access, const QRect& limit);
    /// A device context of the display: it measures, but drawing goes nowhere.
    static DcImpl* CreateScreen();
    static void Destroy(DcImpl* dc);

    Kind kind = Kind::Memory;
    /// The objects that created or attached the handle, the latest last (FromHandle gives it).
    std::vector<CDC*> owners;
    /// The object FromHandle made when no object had the handle.
    std::unique_ptr<CDC> temporary;
    State state;
    std::vector<State> saved;
    HWND window = nullptr;
    WindowAccess access;
    QRect limit;

    // ---- target ----

    bool IsMonochrome() const;
    /// The image drawn into (an indexed bitmap becomes RGB32), or NULL when there is none.
    QImage* TargetForDrawing();
    /// The image as it is, for reading, or NULL.
    const QImage* TargetForReading();
    /// The target's rectangle (empty without a target).
    QRect Bounds();
    /// What may be drawn: the target, the limit and the clipping the code set.
    QRegion Clip();
    /// Reports a drawn rectangle (a window shows it).
    void Changed(const QRect& rect);

    /// A rectangle of a corner and signed sizes (negative ones extend left or up), normalised.
    static QRect FromSigned(int x, int y, int width, int height);

    QPoint ToDevice(const QPoint& logical) const;
    QRect ToDevice(const RECT& logical) const;
    QPoint ToLogical(const QPoint& device) const;

    // ---- drawing ----

    /// rop with the brush (and no source) over a rectangle.
    void PatBlt(const QRect& rect, DWORD rop);
    /// Plain fill with a colour; extra (when not null) narrows the clipping.
    void FillColor(const QRect& rect, COLORREF color, const QRegion* extra = nullptr);
    /// rop over a rectangle with the brush and the source; a source rectangle of another size (or
    /// mirrored, by negative sizes) is scaled to the destination's. FALSE without a source image.
    bool Blt(int x, int y, int width, int height, DcImpl* source, int xSrc, int ySrc, int srcWidth,
             int srcHeight, DWORD rop);
    /// Inverts the pixels of a region where (x + y) is even (checkered) or all of them.
    void Invert(const QRegion& region, bool checkered);
    /// A line in the pen from..to, to excluded.
    void Line(const QPoint& from, const QPoint& to);
    /// A shape outlined with the pen and, but for a polyline, filled with the brush, both by the
    /// binary raster operation. Rectangles and ellipses fill rect less its right column and bottom
    /// row; polygons and polylines take points.
    enum class Shape { Rectangle, Ellipse, Polygon, Polyline };
    void DrawShape(Shape shape, const QRect& rect, const std::vector<QPoint>& points);
    COLORREF SetPixel(const QPoint& point, COLORREF color);
    COLORREF GetPixel(const QPoint& point);
    /// A run of text with its cell's top-left at origin; dx: the advances, or NULL. clip (when not
    /// null) narrows the clipping; opaque fills the cell with the background colour. underline: the
    /// index of a character to underline, or -1. Returns the run's width.
    int TextRun(const QPoint& origin, const QString& text, const int* dx, const QRegion* clip, bool opaque,
                int underline = -1);

    QFont Font() const;

private:
    QRgb PatternAt(int x, int y, bool monoTarget) const;
    bool HasPattern() const;
    QRgb ToTarget(COLORREF color, bool monoTarget) const;
    void ApplyRop2(const QImage& mask, const QPoint& origin);
};
