/*
 * Makes brushes as GdiHandle records and supplies the system colours they can take. The creating
 * methods of CBrush fill in a handle and pass it to AttachNew, whose result they return, while the
 * free functions return bare handles. System colours come from one fixed table, and
 * IsSysColorIndex guards the lookups into it. GetSysColorBrush differs from the creating
 * functions: it keeps one shared brush for each index and gives out the same handle again.
 */
#include "platform/gdi/brush.h"

#include <array>

#include "platform/gdi/bitmap.h"
#include "platform/internal/gdi_handle.h"

namespace {

// The classic Windows colour scheme.
constexpr std::array<COLORREF, COLOR_INFOBK + 1> SYSTEM_COLORS = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
};

// The table has COLOR_INFOBK + 1 = 25 entries, so 0 to 24 pass. The size is cast to int so that a
// negative index is compared as negative.
bool IsSysColorIndex(int index) {
    return index >= 0 && index < static_cast<int>(SYSTEM_COLORS.size());
}

}  // namespace

CBrush::CBrush(COLORREF color) {
    CreateSolidBrush(color);
}

// The kind is checked before the cast, so the handle of a pen or font gives NULL and not a CBrush
// pointer to some other object.
CBrush* CBrush::FromHandle(HBRUSH brush) {
    return GdiHandle::From(brush, GdiHandle::Kind::Brush)
               ? static_cast<CBrush*>(CGdiObject::FromHandle(brush))
               : nullptr;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    // The :: picks the free function, which makes the handle; without it the name would find this
    // member.
    return AttachNew(::CreateSolidBrush(color));
}

BOOL CBrush::CreateSysColorBrush(int index) {
    // Checked here because GetSysColor answers 0 for an unknown index, which would quietly make a
    // black brush.
    if (!IsSysColorIndex(index)) return FALSE;
    return CreateSolidBrush(GetSysColor(index));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    GdiHandle* source = bitmap ? GdiHandle::From(bitmap->m_hObject, GdiHandle::Kind::Bitmap) : nullptr;
    // Tested before the new handle is created, so a failure leaves no unattached brush behind.
    if (!source || source->image.isNull()) return FALSE;
    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Brush);
    handle->style = BS_PATTERN;
    handle->pattern = source->Pixels().convertToFormat(QImage::Format_RGB32);
    // Kept apart from the picture: once converted to 32 bits, its format no longer tells that it
    // was monochrome.
    handle->patternMono = source->monochrome;
    return AttachNew(handle->Handle());
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
    return GetObject(sizeof(LOGBRUSH), logBrush);
}

DWORD GetSysColor(int index) {
    return IsSysColorIndex(index) ? SYSTEM_COLORS[static_cast<size_t>(index)] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    // Starts out all NULL; each slot is filled on the first request for its index and kept for the
    // rest of the run.
    static std::array<GdiHandle*, SYSTEM_COLORS.size()> brushes{};
    if (!IsSysColorIndex(index)) return nullptr;
    GdiHandle*& brush = brushes[static_cast<size_t>(index)];
    if (!brush) {
        brush = GdiHandle::Create(GdiHandle::Kind::Brush);
        brush->stock = true;
        brush->color = GetSysColor(index);
    }
    return static_cast<HBRUSH>(brush->Handle());
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Brush);
    handle->style = BS_SOLID;
    // Keeps the three colour bytes and drops the top one: 0x02FFFFFF becomes 0xFFFFFF.
    handle->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(handle->Handle());
}
