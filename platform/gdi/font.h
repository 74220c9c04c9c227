#pragma once
// CFont: a font described like a Windows logical font. The faces the module names map to the
// metric-compatible Liberation fonts: "MS Sans Serif", "Arial", "System" and "Helvetica" to
// Liberation Sans, "Times New Roman" to Liberation Serif, "Courier New" to Liberation Mono.

#include "platform/gdi/gdi_object.h"

class CDC;

/// Longest face name, with its NUL.
inline constexpr int LF_FACESIZE = 32;

/// Font weights.
enum : LONG {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_HEAVY = 900,
};
/// Character sets (kept, not used: text is 8-bit Latin-1).
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255 };
enum : BYTE { OUT_DEFAULT_PRECIS = 0, OUT_TT_PRECIS = 4 };
enum : BYTE { CLIP_DEFAULT_PRECIS = 0 };
/// Qualities: NONANTIALIASED_QUALITY draws without smoothing, the others smoothed.
enum : BYTE {
    DEFAULT_QUALITY = 0,
    DRAFT_QUALITY = 1,
    PROOF_QUALITY = 2,
    NONANTIALIASED_QUALITY = 3,
    ANTIALIASED_QUALITY = 4,
};
/// Pitch (low bits) and family (high bits) of lfPitchAndFamily; a face left empty is chosen by them.
enum : BYTE {
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
    FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50,
};

/// A logical font. lfHeight < 0: the character height (em) in pixels; > 0: the cell height
/// (ascent + descent) in pixels; 0: the default size. lfWidth, lfEscapement and lfOrientation are
/// kept but not used.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_DONTCARE;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = ANSI_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    char lfFaceName[LF_FACESIZE] = {};
};

/// The metrics of a device context's font (CDC::GetTextMetrics), in pixels.
struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    BYTE tmFirstChar = 0x20;
    BYTE tmLastChar = 0xFF;
    BYTE tmDefaultChar = '?';
    BYTE tmBreakChar = ' ';
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = ANSI_CHARSET;
};

class CFont : public CGdiObject {
public:
    CFont() = default;

    static CFont* FromHandle(HFONT font);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    BOOL CreateFontIndirect(const LOGFONT* logFont);
    /// The fields of a LOGFONT in their order; face is copied bounded (at most 31 characters).
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* face);
    /// A font of pointSize tenths of a point (120 is 12 points) on a 96-dpi display.
    BOOL CreatePointFont(int pointSize, const char* face, CDC* dc = nullptr);
    /// As CreatePointFont, lfHeight of the record read as tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* logFont) const;
};

HFONT CreateFontIndirect(const LOGFONT* logFont);
/// Pixels per logical inch of the display the fonts are sized for.
inline constexpr int LOGICAL_DPI = 96;
