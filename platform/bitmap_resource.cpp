// CBitmap::LoadBitmap, apart from the rest of CBitmap so that only programs that load bitmap
// resources need the resource lookup.
#include "platform/bitmap.h"
#include "platform/gdi_handle.h"
#include "platform/resource_data.h"

BOOL CBitmap::LoadBitmap(UINT id) {
    QImage picture = LoadResourceImage("bitmap", id);
    if (picture.isNull()) return FALSE;
    if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB) {
        picture = picture.convertToFormat(QImage::Format_Indexed8);
    } else if (picture.format() != QImage::Format_Indexed8) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Bitmap);
    handle->image = picture;
    return AttachNew(handle->Handle());
}
