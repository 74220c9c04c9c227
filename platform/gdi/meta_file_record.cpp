// Metafile records and their handles.
#include "platform/internal/meta_file_record.h"

#include <QPainter>
#include <set>

namespace {

// A handle is the record's address, so this set is what tells a live handle from a stale one.
// FromHandle looks the address up without reading through it.
std::set<const MetaFileRecord*>& LiveRecords() {
    static std::set<const MetaFileRecord*> records;
    return records;
}

}  // namespace

MetaFileRecord* MetaFileRecord::FromHandle(HMETAFILE handle) {
    auto* record = reinterpret_cast<MetaFileRecord*>(handle);
    return record && LiveRecords().count(record) ? record : nullptr;
}

MetaFileRecord* MetaFileRecord::Create() {
    auto* record = new MetaFileRecord;
    LiveRecords().insert(record);
    return record;
}

bool MetaFileRecord::Delete(HMETAFILE handle) {
    MetaFileRecord* record = FromHandle(handle);
    if (!record) return false;
    // Once the entry is gone, a second Delete of the same handle returns false instead of freeing
    // twice.
    LiveRecords().erase(record);
    delete record;
    return true;
}

HMETAFILE MetaFileRecord::Handle() const {
    return reinterpret_cast<HMETAFILE>(const_cast<MetaFileRecord*>(this));
}

void MetaFileRecord::Add(const QRect& target, const QImage& picture) {
    if (target.isEmpty() || picture.isNull()) return;
    m_copies.push_back({target, picture});
}

// Without a window extent the size runs from the origin, not from the leftmost copy.
// QRect::right() is left + width - 1, hence the + 1: a single 20 x 30 copy at (10, 10) gives 30 x
// 40. With no copies the result is 0 x 0, and Play draws nothing.
QSize MetaFileRecord::Extent() const {
    if (m_windowExtent.width() > 0 && m_windowExtent.height() > 0) return m_windowExtent;
    QRect bounds;
    for (const Copy& copy : m_copies) bounds |= copy.target;
    return QSize(std::max(bounds.right() + 1, 0), std::max(bounds.bottom() + 1, 0));
}

void MetaFileRecord::Play(QPainter& painter, const QRect& target) const {
    const QSize extent = Extent();
    if (extent.isEmpty() || target.isEmpty()) return;
    const qreal sx = qreal(target.width()) / extent.width();
    const qreal sy = qreal(target.height()) / extent.height();
    painter.save();
    // Translating before scaling keeps the target's corner unscaled. An extent of 100 x 50 played
    // into 200 x 200 is scaled by 2 across and 4 down.
    painter.translate(target.topLeft());
    painter.scale(sx, sy);
    // Copies are drawn in the order recorded, so later ones cover earlier ones.
    for (const Copy& copy : m_copies) painter.drawImage(copy.target, copy.picture);
    painter.restore();
}

QImage MetaFileRecord::Render(const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An empty size makes a null image, which a QPainter cannot paint on.
    if (size.isEmpty()) return image;
    QPainter painter(&image);
    Play(painter, QRect(QPoint(0, 0), size));
    return image;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
    return MetaFileRecord::Delete(metafile) ? TRUE : FALSE;
}
