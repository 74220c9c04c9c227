// CMetaFileDC: a memory device context for the attributes, recording into a metafile record.
#include "platform/gdi/meta_file_dc.h"

#include <cstring>

#include "platform/internal/dc_impl.h"
#include "platform/internal/meta_file_record.h"

CMetaFileDC::~CMetaFileDC() {
    // Close sets m_recording to null, so a metafile already handed out is not freed here.
    if (m_recording) MetaFileRecord::Delete(m_recording->Handle());
}

BOOL CMetaFileDC::Create(const char* fileName) {
    if (m_recording || fileName || m_hDC) return FALSE;
    // The device context comes first, so a failure here leaves no record behind.
    if (!CreateCompatibleDC(nullptr)) return FALSE;
    m_recording = MetaFileRecord::Create();
    m_mapMode = MM_TEXT;
    m_windowExt = CSize();
    m_viewportExt = CSize();
    return TRUE;
}

HMETAFILE CMetaFileDC::Close() {
    if (!m_recording) return nullptr;
    HMETAFILE handle = m_recording->Handle();
    // From here the caller owns the record, and the destructor will leave it alone.
    m_recording = nullptr;
    DeleteDC();
    return handle;
}

int CMetaFileDC::SetMapMode(int mode) {
    const int previous = m_mapMode;
    m_mapMode = mode;
    return previous;
}

// The extent reaches the record only while recording. One set before Create is lost, as Create
// resets it.
CSize CMetaFileDC::SetWindowExt(int cx, int cy) {
    const CSize previous = m_windowExt;
    m_windowExt = CSize(cx, cy);
    if (m_recording) m_recording->SetWindowExtent(QSize(cx, cy));
    return previous;
}

CSize CMetaFileDC::SetViewportExt(int cx, int cy) {
    const CSize previous = m_viewportExt;
    m_viewportExt = CSize(cx, cy);
    return previous;
}

BOOL CMetaFileDC::BitBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, DWORD rop) {
    if (!m_recording || rop != SRCCOPY || !srcDC || width <= 0 || height <= 0) return FALSE;
    DcImpl* source = DcImpl::From(srcDC->GetSafeHdc());
    const QImage* pixels = source ? source->TargetForReading() : nullptr;
    if (!pixels || pixels->isNull()) return FALSE;
    const QPoint from = source->ToDevice(QPoint(xSrc, ySrc));
    // Outside the source there is nothing to copy: those pixels stay empty.
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QRect wanted(from, QSize(width, height));
    // Clips the request to the source. With from at (-5, 0) and a width of 10, a source at least 5
    // wide supplies columns 0 to 4, which land at columns 5 to 9 of the picture.
    const QRect available = wanted & pixels->rect();
    if (!available.isEmpty()) {
        // The copy is independent of the source, so drawing there later does not change the
        // recording. Both images share one format of 4 bytes a pixel, which the row copy below
        // relies on.
        const QImage part = pixels->copy(available).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int row = 0; row < part.height(); ++row) {
            const QPoint at = available.topLeft() - from + QPoint(0, row);
            std::memcpy(picture.scanLine(at.y()) + at.x() * 4, part.constScanLine(row),
                        static_cast<size_t>(part.width()) * 4);
        }
    }
    m_recording->Add(QRect(x, y, width, height), picture);
    return TRUE;
}
