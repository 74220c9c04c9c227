#pragma once
// CDC: a device context, drawing with the selected pen, brush and font into a bitmap (a memory
// device context) or into a window (CPaintDC, CClientDC, CWnd::GetDC). Coordinates are pixels
// (logical = device + the window origin - the viewport origin); COLORREF values are 0x00BBGGRR.
// Text is 8-bit Latin-1.

#include <cstddef>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/pen.h"

/// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

/// Binary raster operations of lines and shapes (SetROP2).
enum : int {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

/// Ternary raster operations of BitBlt, StretchBlt and PatBlt (P pattern, S source, D destination);
/// any of the 256 is carried out from its truth table (bits 16-23).
enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328,
    NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6,
    MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};

/// Text alignment (SetTextAlign): horizontal, vertical, and moving the current position.
enum : UINT {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

/// ExtTextOut options.
enum : UINT { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };

/// DrawText formats.
enum : UINT {
    DT_TOP = 0x00000000,
    DT_LEFT = 0x00000000,
    DT_CENTER = 0x00000001,
    DT_RIGHT = 0x00000002,
    DT_VCENTER = 0x00000004,
    DT_BOTTOM = 0x00000008,
    DT_WORDBREAK = 0x00000010,
    DT_SINGLELINE = 0x00000020,
    DT_EXPANDTABS = 0x00000040,
    DT_NOCLIP = 0x00000100,
    DT_EXTERNALLEADING = 0x00000200,
    DT_CALCRECT = 0x00000400,
    DT_NOPREFIX = 0x00000800,
    DT_PATH_ELLIPSIS = 0x00004000,
    DT_END_ELLIPSIS = 0x00008000,
    DT_WORD_ELLIPSIS = 0x00040000,
    DT_HIDEPREFIX = 0x00100000,
};

/// DrawEdge: border kinds, edges and flags.
enum : UINT {
    BDR_RAISEDOUTER = 0x0001,
    BDR_SUNKENOUTER = 0x0002,
    BDR_RAISEDINNER = 0x0004,
    BDR_SUNKENINNER = 0x0008,
    BDR_OUTER = 0x0003,
    BDR_INNER = 0x000C,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
};
enum : UINT {
    BF_LEFT = 0x0001,
    BF_TOP = 0x0002,
    BF_RIGHT = 0x0004,
    BF_BOTTOM = 0x0008,
    BF_TOPLEFT = BF_TOP | BF_LEFT,
    BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
    BF_MIDDLE = 0x0800,
    BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000,
    BF_MONO = 0x8000,
};

/// Clipping results.
enum : int { REGION_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

/// StretchBlt modes (all shrink by dropping pixels).
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

/// GetDeviceCaps indexes.
enum : int {
    TECHNOLOGY = 2,
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    RASTERCAPS = 38,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    SIZEPALETTE = 104,
};
enum : int { DT_RASDISPLAY = 1 };
enum : int { RC_BITBLT = 0x0001, RC_BITMAP64 = 0x0008, RC_DI_BITMAP = 0x0080, RC_STRETCHBLT = 0x0800 };

/// The colour returned for a pixel outside the device context.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

/// A device context. An object deletes the device context it created (CreateCompatibleDC, or the
/// window device contexts of CPaintDC and CClientDC) when it is destroyed.
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    /// The object that created or attached a handle, or a temporary object (owned by the platform,
    /// valid until the device context is deleted). NULL for NULL or a handle that is not alive.
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();

    /// A memory device context (compatible with the display whatever dc is) holding a 1 x 1
    /// monochrome bitmap until a bitmap is selected into it.
    BOOL CreateCompatibleDC(CDC* dc);
    /// Deletes the device context; the objects selected into it are let go.
    BOOL DeleteDC();

    // ---- drawing objects ----

    /// Selects an object and returns the one it replaces (a temporary object when it belonged to no
    /// object), NULL on failure. Selecting a bitmap works only in a memory device context.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;
    /// Selects a palette (kept, not applied: see platform/gdi/palette.h); returns the previous one.
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    /// The number of entries of the selected palette.
    UINT RealizePalette();

    // ---- attributes ----

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int mode);
    UINT SetTextAlign(UINT flags);
    int GetDeviceCaps(int index) const;

    // ---- coordinates and clipping ----

    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;

    /// Narrows the clipping region to a rectangle (logical coordinates); returns the region kind.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const RECT* rect);
    /// SelectClipRgn(NULL): removes the clipping the code set (a paint device context stays
    /// limited to the region being painted).
    int SelectClipRgn(std::nullptr_t);
    /// The bounding rectangle of what can be drawn, in logical coordinates.
    int GetClipBox(RECT* rect) const;
    BOOL PtVisible(int x, int y) const;

    /// Saves the attributes, objects, origins and clipping; returns the saved level (1, 2, ...), 0
    /// on failure.
    int SaveDC();
    /// Restores a saved level (> 0), or the level that many saves back (< 0).
    BOOL RestoreDC(int savedDC);

    // ---- text ----

    /// Text at a point placed by the text alignment, in the text colour, on the background colour
    /// when the background mode is OPAQUE. count < 0: up to the NUL.
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const char* text) { return TextOut(x, y, text, -1); }
    BOOL TextOut(int x, int y, const std::string& text);
    /// TextOut with an opaque rectangle (ETO_OPAQUE: filled with the background colour), clipping
    /// to it (ETO_CLIPPED) and character advances (dx, one per character, or NULL).
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, int count,
                    const int* dx = nullptr);
    /// Formatted text in a rectangle; returns the text's height (with DT_VCENTER or DT_BOTTOM in a
    /// single line: the offset from the rectangle's top to the text's bottom), 0 on failure.
    /// DT_CALCRECT only measures: it sets the rectangle's right (and bottom) to fit the text.
    int DrawText(const char* text, int count, RECT* rect, UINT format);
    int DrawText(const std::string& text, RECT* rect, UINT format);
    /// The width and height of a line of text in the selected font; count < 0: up to the NUL.
    CSize GetTextExtent(const char* text, int count = -1) const;
    CSize GetTextExtent(const std::string& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    /// The selected font's face as it was asked for; returns its length.
    int GetTextFace(int count, char* face) const;

    // ---- filling and frames ----

    /// Fills the rectangle (right and bottom excluded) with the brush.
    void FillRect(const RECT* rect, CBrush* brush);
    /// Fills with a colour; like the class library, leaves the background colour set to it.
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    /// A one-pixel frame inside the rectangle drawn with the brush.
    void FrameRect(const RECT* rect, CBrush* brush);
    /// Inverts the rectangle's pixels.
    void InvertRect(const RECT* rect);
    /// A one-pixel frame: top and left in topLeft, right and bottom (with the top-right and
    /// bottom-left corners) in bottomRight. Leaves the background colour set to bottomRight.
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    /// A 3-D edge of up to two one-pixel borders (outer, then inner) on the sides given by flags;
    /// BF_MIDDLE fills the inside with the button face, BF_ADJUST shrinks rect to the inside.
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
    /// Inverts every other pixel of a one-pixel frame; drawing it again removes it.
    void DrawFocusRect(const RECT* rect);
    /// Inverts a frame size.cx wide on the sides and size.cy high at top and bottom with a halftone
    /// pattern, and inverts the last one again (lastRect may be NULL), so a moving frame is erased
    /// and drawn in one call.
    void DrawDragRect(const RECT* rect, SIZE size, const RECT* lastRect, SIZE lastSize,
                      CBrush* brush = nullptr, CBrush* lastBrush = nullptr);
    /// A brush of an 8 x 8 checkerboard (black and white pixels alternating), owned by the platform.
    static CBrush* GetHalftoneBrush();

    // ---- shapes and lines ----

    /// A rectangle outlined with the pen and filled with the brush; right and bottom excluded.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    /// The ellipse inside the rectangle, outlined with the pen and filled with the brush.
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT* rect);
    /// Moves the current position; returns the previous one.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    /// A line from the current position to the point, the point itself not drawn; the point becomes
    /// the current position.
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);

    // ---- pixels and copies ----

    /// Sets a pixel; returns the colour set, CLR_INVALID outside the clipping.
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color);
    /// The colour of a pixel; CLR_INVALID outside the device context or the clipping.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    /// Combines the rectangle with a source rectangle of the same size and the brush by rop. From a
    /// monochrome source into colour, white pixels become the background colour and black ones
    /// the text colour of this device context; from colour into monochrome, the pixels of the
    /// source's background colour become white and the others black.
    BOOL BitBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, DWORD rop);
    /// BitBlt with the source rectangle scaled to the destination's size (nearest pixel); negative
    /// sizes mirror.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);
    /// Combines the rectangle with the brush by a raster operation that takes no source.
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
};

// ---- handle-level functions ----

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
int GetDeviceCaps(HDC dc, int index);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
