// Icon handles: each names one icon resource, read once and kept for the program's life.
#include "platform/wnd/icon.h"

#include <QImage>
#include <map>

#include "platform/internal/qt_icon.h"
#include "platform/internal/resource_data.h"

struct HICON__ {
    UINT id;
    QImage image;
};

namespace {

// Never destroyed, so no handle outlives its icon.
std::map<UINT, HICON>& Icons() {
    static auto* icons = new std::map<UINT, HICON>;
    return *icons;
}

}  // namespace

HICON LoadIcon(HINSTANCE, UINT id) {
    auto found = Icons().find(id);
    if (found != Icons().end()) return found->second;
    QImage image = LoadResourceImage("icon", id);
    if (image.isNull()) return nullptr;
    auto* icon = new HICON__{id, image.convertToFormat(QImage::Format_ARGB32)};
    Icons()[id] = icon;
    return icon;
}

UINT IconResourceId(HICON icon) {
    return icon ? icon->id : 0;
}

QImage IconImage(HICON icon) {
    return icon ? icon->image : QImage();
}
