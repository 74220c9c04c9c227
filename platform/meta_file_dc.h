#pragma once
// CMetaFileDC: a recording device context. What is copied into it is kept as a metafile, which
// Close hands out as a handle; whoever takes the handle plays it into a rectangle of any size (the
// styled-text control does for its picture items) and deletes it with DeleteMetaFile.

#include "platform/win_types.h"

/// A recorded metafile.
struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;

/// Mapping modes: MM_TEXT maps one logical unit to a pixel; MM_ANISOTROPIC scales the window
/// extent to the viewport extent on each axis.
enum : int { MM_TEXT = 1, MM_ANISOTROPIC = 8 };

/// Frees a metafile; FALSE for a handle that is not alive.
BOOL DeleteMetaFile(HMETAFILE metafile);

class CMetaFileDC {
public:
    CMetaFileDC() = default;
    /// Deletes a recording that was never closed.
    virtual ~CMetaFileDC();
    CMetaFileDC(const CMetaFileDC&) = delete;
    CMetaFileDC& operator=(const CMetaFileDC&) = delete;

    /// Starts a memory metafile (fileName must be NULL: only memory metafiles are kept).
    BOOL Create(const char* fileName = nullptr);
    /// Ends the recording and hands out its metafile; NULL when nothing is being recorded.
    HMETAFILE Close();

    /// The mode is kept for the player, which always scales the extent onto its rectangle.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_mapMode; }
    /// The logical size of the picture; without one, the bounds of what was drawn.
    CSize SetWindowExt(int cx, int cy);
    /// Kept for the player; the rectangle it plays into takes its place.
    CSize SetViewportExt(int cx, int cy);

protected:
    /// The recording in progress, or NULL.
    class MetaFileRecord* Recording() const { return m_recording; }

private:
    class MetaFileRecord* m_recording = nullptr;
    int m_mapMode = MM_TEXT;
    CSize m_windowExt;
    CSize m_viewportExt;
};
