#pragma once
// CPalette: a logical palette. The display is a true-colour device, so a palette only carries its
// colours: selecting and realising one changes no drawing.

#include "platform/gdi/gdi_object.h"

/// Palette entry flags.
enum : BYTE { PC_RESERVED = 0x01, PC_EXPLICIT = 0x02, PC_NOCOLLAPSE = 0x04 };

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

/// A logical palette record: palNumEntries entries follow in palPalEntry (allocate
/// sizeof(LOGPALETTE) + (n - 1) * sizeof(PALETTEENTRY) bytes for n entries).
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[1];
};

/// Most entries a palette holds.
inline constexpr UINT PALETTE_MAX_ENTRIES = 256;

class CPalette : public CGdiObject {
public:
    CPalette() = default;

    static CPalette* FromHandle(HPALETTE palette);
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }

    /// A palette of the record's entries (1 to 256); FALSE for none or more.
    BOOL CreatePalette(const LOGPALETTE* logPalette);
    int GetEntryCount() const;
    /// Copies up to count entries from start; returns the number copied.
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
};

HPALETTE CreatePalette(const LOGPALETTE* logPalette);
