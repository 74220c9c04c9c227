/*
 * Keeps a palette's colours in the entries of its handle. The free CreatePalette checks and copies
 * the caller's record, the member attaches the result, and the readers look the handle up again on
 * each call, returning 0 if it is not a live palette.
 */
#include "platform/gdi/palette.h"

#include <algorithm>

#include "platform/internal/gdi_handle.h"

CPalette* CPalette::FromHandle(HPALETTE palette) {
    return GdiHandle::From(palette, GdiHandle::Kind::Palette)
               ? static_cast<CPalette*>(CGdiObject::FromHandle(palette))
               : nullptr;
}

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette) {
    return AttachNew(::CreatePalette(logPalette));
}

int CPalette::GetEntryCount() const {
    GdiHandle* h = GdiHandle::From(m_hObject, GdiHandle::Kind::Palette);
    return h ? static_cast<int>(h->entries.size()) : 0;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
    GdiHandle* h = GdiHandle::From(m_hObject, GdiHandle::Kind::Palette);
    if (!h || !entries || start >= h->entries.size()) return 0;
    // The check above keeps start below the size, so this cannot wrap. With 16 entries, start 10
    // and count 20 yield 6.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(h->entries.size()) - start);
    std::copy_n(h->entries.begin() + start, n, entries);
    return n;
}

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette || logPalette->palNumEntries == 0 || logPalette->palNumEntries > PALETTE_MAX_ENTRIES) {
        return nullptr;
    }
    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Palette);
    // The entries run on past the one-element array, so the caller's block must hold palNumEntries
    // of them.
    handle->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    return static_cast<HPALETTE>(handle->Handle());
}
