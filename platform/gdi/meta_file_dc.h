#pragma once
// CMetaFileDC: a recording device context. Pictures copied into it with BitBlt are kept as a
// metafile, which Close hands out as a handle; whoever takes the handle plays it into a rectangle
// of any size (the styled-text control does for its picture items) and frees it with
// DeleteMetaFile. Attributes and selections (palettes included) work as in any device context;
// only BitBlt through this class records.

#include "platform/gdi/dc.h"

/// A recorded metafile.
struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;

/// Mapping modes: MM_TEXT maps one logical unit to a pixel; MM_ANISOTROPIC scales the window
/// extent to the viewport extent on each axis.
enum : int { MM_TEXT = 1, MM_ANISOTROPIC = 8 };

/// Frees a metafile; FALSE for a handle that is not alive.
BOOL DeleteMetaFile(HMETAFILE metafile);

class CMetaFileDC : public CDC {
public:
    CMetaFileDC() = default;
    /// Frees a recording that was never closed.
    ~CMetaFileDC() override;

    /// Starts a memory metafile (fileName must be NULL: only memory metafiles are kept).
    BOOL Create(const char* fileName = nullptr);
    /// Ends the recording and hands out its metafile; NULL when nothing is being recorded.
    HMETAFILE Close();

    /// The mode is kept; the player always scales the extent onto its rectangle.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_mapMode; }
    /// The logical size of the picture; without one, the bounds of what was copied in.
    CSize SetWindowExt(int cx, int cy);
    /// Kept; the rectangle the metafile is played into takes its place.
    CSize SetViewportExt(int cx, int cy);

    /// Records a copy of the source's rectangle at (x, y) in logical units. Only SRCCOPY is
    /// recorded; FALSE for other operations, a source without a picture or no recording.
    BOOL BitBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, DWORD rop);

protected:
    /// The recording in progress, or NULL.
    class MetaFileRecord* Recording() const {
        return m_recording;
    }

private:
    class MetaFileRecord* m_recording = nullptr;
    int m_mapMode = MM_TEXT;
    CSize m_windowExt;
    CSize m_viewportExt;
};
