#pragma once
// CPen: the pen lines and the outlines of shapes are drawn with.

#include "platform/gdi/gdi_object.h"

/// Pen styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
};

/// A pen's description (GetObject); only lopnWidth.x is used.
struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};

/// A pen: style, width in pixels (0 counts as 1) and colour.
class CPen : public CGdiObject {
public:
    CPen() = default;
    /// Constructs and creates the pen (CreatePen).
    CPen(int style, int width, COLORREF color);

    static CPen* FromHandle(HPEN pen);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }

    BOOL CreatePen(int style, int width, COLORREF color);
    int GetLogPen(LOGPEN* logPen) const;
};

HPEN CreatePen(int style, int width, COLORREF color);
