// CMetaFileDC: records into a metafile record.
#include "platform/meta_file_dc.h"

#include "platform/meta_file_record.h"

// Holds one metafile recording from Create until Close gives its handle away, and deletes it if
// Close never came; the map mode and both extents are remembered, but only the window extent is
// passed on to the record.
CMetaFileDC::~CMetaFileDC() {
    if (m_recording) MetaFileRecord::Delete(m_recording->Handle());
}

BOOL CMetaFileDC::Create(const char* fileName) {
    if (m_recording || fileName) return FALSE;
    m_recording = MetaFileRecord::Create();
    m_mapMode = MM_TEXT;
    m_windowExt = CSize();
    m_viewportExt = CSize();
    return TRUE;
}

HMETAFILE CMetaFileDC::Close() {
    if (!m_recording) return nullptr;
    HMETAFILE handle = m_recording->Handle();
    // Ownership leaves with the handle: with the pointer cleared, the destructor has nothing to
    // delete and Create can start again.
    m_recording = nullptr;
    return handle;
}

int CMetaFileDC::SetMapMode(int mode) {
    const int previous = m_mapMode;
    m_mapMode = mode;
    return previous;
}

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
