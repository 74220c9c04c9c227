#pragma once
// CBrush: the brush shapes are filled with, and the system colours of the classic Windows scheme.

#include <cstdint>

#include "platform/gdi/gdi_object.h"

class CBitmap;

/// Brush styles.
enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_PATTERN = 3 };

/// A brush's description (GetObject). lbHatch is unused.
struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};

/// System colour indexes (GetSysColor).
enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_DESKTOP = COLOR_BACKGROUND,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_BTNSHADOW = 16,
    COLOR_3DSHADOW = COLOR_BTNSHADOW,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
};

/// A brush: a solid colour, nothing (hollow), or a pattern bitmap repeated from the device origin.
/// A pattern from a monochrome bitmap paints its white pixels in the device context's background
/// colour and its black pixels in its text colour.
class CBrush : public CGdiObject {
public:
    CBrush() = default;
    /// Constructs and creates a solid brush.
    explicit CBrush(COLORREF color);

    static CBrush* FromHandle(HBRUSH brush);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }

    BOOL CreateSolidBrush(COLORREF color);
    /// A solid brush of a system colour.
    BOOL CreateSysColorBrush(int index);
    /// A brush repeating a copy of the bitmap's picture (8 x 8 is the usual size).
    BOOL CreatePatternBrush(CBitmap* bitmap);
    int GetLogBrush(LOGBRUSH* logBrush) const;
};

/// The colour of a system colour index (the classic Windows scheme); 0 for an unknown index.
DWORD GetSysColor(int index);
/// A stock brush of a system colour (never deleted); NULL for an unknown index.
HBRUSH GetSysColorBrush(int index);
HBRUSH CreateSolidBrush(COLORREF color);
