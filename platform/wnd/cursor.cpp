// Cursor handles over QCursor: the standard shapes, resource cursors, the cursor shown over the
// window under the pointer, and the confinement of the pointer (ClipCursor).
#include "platform/wnd/cursor.h"

#include <QCursor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

#include "platform/internal/qt_cursor.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/resource_data.h"
#include "platform/wnd/wnd.h"

namespace {

struct StandardCursor {
    UINT id;
    Qt::CursorShape shape;
};

constexpr StandardCursor kStandardCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
    {IDC_WAIT, Qt::WaitCursor},          {IDC_CROSS, Qt::CrossCursor},
    {IDC_UPARROW, Qt::UpArrowCursor},    {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
    {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZEALL, Qt::SizeAllCursor},
    {IDC_NO, Qt::ForbiddenCursor},       {IDC_HAND, Qt::PointingHandCursor},
    {IDC_APPSTARTING, Qt::BusyCursor},
};

/// What a widget showed before the platform put a cursor on it.
struct SavedCursor {
    QPointer<QWidget> widget;
    std::optional<QCursor> own;
};

QHash<QWidget*, SavedCursor>& SavedCursors() {
    static QHash<QWidget*, SavedCursor> saved;
    return saved;
}

// Cursor handles live as long as the program; the tables are never destroyed, so no handle is
// left to a cursor torn down after the application object.
std::map<UINT, HCURSOR>& ResourceCursors() {
    static auto* cursors = new std::map<UINT, HCURSOR>;
    return *cursors;
}

QHash<int, HCURSOR>& ShapeCursors() {
    static auto* cursors = new QHash<int, HCURSOR>;
    return *cursors;
}

std::vector<HCURSOR>& OtherCursors() {
    static auto* cursors = new std::vector<HCURSOR>;
    return *cursors;
}

HCURSOR g_current = nullptr;
QPointer<QWidget> g_target;
std::optional<QRect> g_clip;

/// A cursor resource's hot spot: its companion file "<number>.hotspot" holds "x y"; without one
/// it is the top-left corner.
QPoint ResourceHotSpot(UINT id) {
    for (const QString& path : FindResourceFiles("cursor", QString::number(id))) {
        if (!path.endsWith(QStringLiteral(".hotspot"), Qt::CaseInsensitive)) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) break;
        const QList<QByteArray> words = file.readAll().simplified().split(' ');
        if (words.size() >= 2) return QPoint(words[0].toInt(), words[1].toInt());
    }
    return QPoint(0, 0);
}

QWidget* WidgetUnderPointer() {
    if (g_target) return g_target.data();
    return nullptr;
}

}  // namespace

HCURSOR CursorFromQCursor(const QCursor& cursor) {
    const Qt::CursorShape shape = cursor.shape();
    if (shape != Qt::BitmapCursor) {
        HCURSOR& handle = ShapeCursors()[shape];
        if (!handle) handle = new HCURSOR__{cursor};
        return handle;
    }
    OtherCursors().push_back(new HCURSOR__{cursor});
    return OtherCursors().back();
}

HCURSOR LoadStandardCursor(UINT id) {
    for (const StandardCursor& standard : kStandardCursors) {
        if (standard.id == id) return CursorFromQCursor(QCursor(standard.shape));
    }
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE instance, UINT id) {
    if (!instance) return LoadStandardCursor(id);
    auto found = ResourceCursors().find(id);
    if (found != ResourceCursors().end()) return found->second;
    QImage image = LoadResourceImage("cursor", id);
    if (image.isNull()) return LoadStandardCursor(id);
    QPoint hotSpot = ResourceHotSpot(id);
    HCURSOR cursor = CursorFromQCursor(QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y()));
    ResourceCursors()[id] = cursor;
    return cursor;
}

void ShowCursorOn(QWidget* widget, HCURSOR cursor) {
    if (!widget) return;
    auto& saved = SavedCursors();
    auto it = saved.find(widget);
    if (it == saved.end() || it->widget.isNull()) {
        SavedCursor entry;
        entry.widget = widget;
        if (widget->testAttribute(Qt::WA_SetCursor)) entry.own = widget->cursor();
        saved.insert(widget, entry);
    }
    widget->setCursor(cursor ? cursor->cursor : QCursor(Qt::BlankCursor));
}

void RestoreCursorOn(QWidget* widget) {
    auto& saved = SavedCursors();
    auto it = saved.find(widget);
    if (it == saved.end()) return;
    SavedCursor entry = *it;
    saved.erase(it);
    if (entry.widget.isNull()) return;
    if (entry.own)
        widget->setCursor(*entry.own);
    else
        widget->unsetCursor();
}

void SetCursorTarget(QWidget* widget) {
    g_target = widget;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_current;
    g_current = cursor;
    if (QWidget* widget = WidgetUnderPointer()) ShowCursorOn(widget, cursor);
    return previous;
}

BOOL ClipCursor(const RECT* rect) {
    if (!rect) {
        g_clip.reset();
        return TRUE;
    }
    g_clip = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    ApplyCursorClip();
    return TRUE;
}

void ApplyCursorClip() {
    if (!g_clip || g_clip->isEmpty()) return;
    QPoint pos = QCursor::pos();
    QPoint kept(std::clamp(pos.x(), g_clip->left(), g_clip->right()),
                std::clamp(pos.y(), g_clip->top(), g_clip->bottom()));
    if (kept != pos) QCursor::setPos(kept);
}
