#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: what a metafile handle stands for. A metafile is a list of pictures
// placed in logical coordinates; playing it maps its extent onto a target rectangle (the
// anisotropic mapping), so it can be drawn at any size.

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

#include "platform/gdi/meta_file_dc.h"

class QPainter;

class MetaFileRecord {
public:
    /// One recorded copy: the picture and where it went, in logical coordinates.
    struct Copy {
        QRect target;
        QImage picture;
    };

    /// The record of a handle, or NULL for NULL or a handle that is not alive.
    static MetaFileRecord* FromHandle(HMETAFILE handle);
    /// A new record; its handle is alive until Delete.
    static MetaFileRecord* Create();
    /// Frees the record of a handle; FALSE for a handle that is not alive.
    static bool Delete(HMETAFILE handle);

    HMETAFILE Handle() const;

    void Add(const QRect& target, const QImage& picture);
    /// The logical extent: the window extent when one was set, else the bounds of what was drawn
    /// (from the origin).
    QSize Extent() const;
    void SetWindowExtent(const QSize& extent) { m_windowExtent = extent; }

    /// Draws every copy scaled from the extent onto the target rectangle.
    void Play(QPainter& painter, const QRect& target) const;
    /// The metafile drawn into a transparent picture of a size.
    QImage Render(const QSize& size) const;

private:
    MetaFileRecord() = default;

    std::vector<Copy> m_copies;
    QSize m_windowExtent;
};
