/*
 * Creates pens as handles that carry style, width and colour. The free CreatePen validates and
 * fills the handle; the class attaches it through AttachNew.
 */
#include "platform/gdi/pen.h"

#include "platform/internal/gdi_handle.h"

CPen::CPen(int style, int width, COLORREF color) {
    // The result is dropped: a style out of range leaves the pen without a handle.
    CreatePen(style, width, color);
}

CPen* CPen::FromHandle(HPEN pen) {
    return GdiHandle::From(pen, GdiHandle::Kind::Pen) ? static_cast<CPen*>(CGdiObject::FromHandle(pen))
                                                      : nullptr;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return AttachNew(::CreatePen(style, width, color));
}

int CPen::GetLogPen(LOGPEN* logPen) const {
    return GetObject(sizeof(LOGPEN), logPen);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Pen);
    handle->style = style;
    handle->width = width < 1 ? 1 : width;
    // Keeps the three colour bytes: 0x020000FF becomes 0x0000FF.
    handle->color = color & 0xFFFFFF;
    return static_cast<HPEN>(handle->Handle());
}
