/*
 * Links raw drawing handles to the C++ objects that wrap them. Attach enters an object in the
 * permanent table; FromHandle looks there first, then among the temporaries, and builds a
 * temporary only when both miss. Deleting through a wrapper first detaches it, so neither its
 * member nor the permanent table still names the handle when GdiHandle::Delete runs. The free
 * GetObject and GetObjectType read the handle's own record, and the members of the same name
 * forward to them.
 */
#include "platform/gdi/gdi_object.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/pen.h"
#include "platform/internal/gdi_handle.h"

namespace {

// The registries are never destroyed: static objects may still delete their handles at exit.
std::unordered_map<HGDIOBJ, CGdiObject*>& PermanentObjects() {
    static auto* objects = new std::unordered_map<HGDIOBJ, CGdiObject*>;
    return *objects;
}

// This table owns its objects. Destroying one that still holds its handle would delete that handle
// through ~CGdiObject, so an entry is moved out and its handle cleared before the object goes.
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& TemporaryObjects() {
    static auto* objects = new std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>;
    return *objects;
}

// Temporary objects of freed handles stay valid until the event loop is next idle, as a caller may
// still hold the pointer it was given (or be inside one of its member functions).
std::vector<std::unique_ptr<CGdiObject>>& DeadTemporaries() {
    static auto* dead = new std::vector<std::unique_ptr<CGdiObject>>;
    return *dead;
}

void BuryTemporary(std::unique_ptr<CGdiObject> object) {
    // With no handle left, the destructor's DeleteObject returns at once instead of deleting the
    // handle a second time.
    object->m_hObject = nullptr;
    DeadTemporaries().push_back(std::move(object));
    // Only the first burial after a clear starts the timer; later ones join the same batch. A
    // zero-delay timer needs the event loop, hence the check for an application.
    if (DeadTemporaries().size() == 1 && QCoreApplication::instance()) {
        QTimer::singleShot(0, [] { DeadTemporaries().clear(); });
    }
}

// Builds the wrapper class that matches the handle's kind, so the downcasts in CPen::FromHandle
// and CPalette::FromHandle hold. Call it only when the handle has no temporary yet: storing over
// an existing entry would destroy the old object together with its handle.
CGdiObject* MakeTemporary(GdiHandle* handle) {
    std::unique_ptr<CGdiObject> object;
    switch (handle->kind) {
        case GdiHandle::Kind::Pen:
            object = std::make_unique<CPen>();
            break;
        case GdiHandle::Kind::Brush:
            object = std::make_unique<CBrush>();
            break;
        case GdiHandle::Kind::Font:
            object = std::make_unique<CFont>();
            break;
        case GdiHandle::Kind::Bitmap:
            object = std::make_unique<CBitmap>();
            break;
        case GdiHandle::Kind::Palette:
            object = std::make_unique<CPalette>();
            break;
    }
    // Set directly, because Attach would enter the object in the permanent table.
    object->m_hObject = handle->Handle();
    CGdiObject* result = object.get();
    TemporaryObjects()[handle->Handle()] = std::move(object);
    return result;
}

// Follows the GetObject convention: a null buffer asks for the size needed, otherwise at most
// count bytes are copied. For a two-byte WORD, a count of 10 copies 2 bytes, a count of 1 copies
// 1, and zero or a negative count copies nothing.
template <typename T>
int CopyOut(const T& value, int count, void* buffer) {
    if (!buffer) return static_cast<int>(sizeof(T));
    const int n = std::min(count, static_cast<int>(sizeof(T)));
    if (n <= 0) return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}

}  // namespace

// Removes the handle from both tables, so that a later handle with the same value cannot find an
// old wrapper. The temporary is moved out before its entry is erased, which keeps it alive for
// BuryTemporary.
void ForgetTemporaryGdiObject(HGDIOBJ handle) {
    PermanentObjects().erase(handle);
    auto it = TemporaryObjects().find(handle);
    if (it == TemporaryObjects().end()) return;
    std::unique_ptr<CGdiObject> object = std::move(it->second);
    TemporaryObjects().erase(it);
    BuryTemporary(std::move(object));
}

CGdiObject::~CGdiObject() {
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
    GdiHandle* h = GdiHandle::From(handle);
    if (!h) return nullptr;
    // The permanent object must win: Attach leaves a temporary made earlier for the same handle in
    // its table.
    auto permanent = PermanentObjects().find(handle);
    if (permanent != PermanentObjects().end()) return permanent->second;
    auto temporary = TemporaryObjects().find(handle);
    if (temporary != TemporaryObjects().end()) return temporary->second.get();
    return MakeTemporary(h);
}

BOOL CGdiObject::Attach(HGDIOBJ handle) {
    if (m_hObject || !GdiHandle::From(handle)) return FALSE;
    m_hObject = handle;
    PermanentObjects()[handle] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ handle = m_hObject;
    if (handle) {
        auto it = PermanentObjects().find(handle);
        // The entry may belong to another object by now. If A and then B attach the same stock
        // handle, the table names B, and detaching A must leave that entry alone.
        if (it != PermanentObjects().end() && it->second == this) PermanentObjects().erase(it);
    }
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach runs first, as the innermost argument, so this object is already empty when the
    // handle is deleted.
    return GdiHandle::Delete(GdiHandle::From(Detach()));
}

BOOL CGdiObject::CreateStockObject(int index) {
    GdiHandle* handle = GdiHandle::Stock(index);
    return handle ? Attach(handle->Handle()) : FALSE;
}

BOOL CGdiObject::AttachNew(HGDIOBJ handle) {
    if (!handle) return FALSE;
    if (Attach(handle)) return TRUE;
    // The object keeps the handle it already had; the new one has no other owner and would leak if
    // it were not deleted here.
    GdiHandle::Delete(GdiHandle::From(handle));
    return FALSE;
}

int CGdiObject::GetObject(int count, void* buffer) const {
    // The :: is required: without it the name would resolve to this member, which takes no handle.
    return ::GetObject(m_hObject, count, buffer);
}

UINT CGdiObject::GetObjectType() const {
    return ::GetObjectType(m_hObject);
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiHandle* h = GdiHandle::From(handle);
    if (!h) return FALSE;
    auto permanent = PermanentObjects().find(handle);
    // Going through the attached object clears its m_hObject too, so its destructor does not try
    // to delete the handle again. Handles without a permanent object are deleted directly below.
    if (permanent != PermanentObjects().end()) return permanent->second->DeleteObject();
    return GdiHandle::Delete(h);
}

HGDIOBJ GetStockObject(int index) {
    GdiHandle* handle = GdiHandle::Stock(index);
    return handle ? handle->Handle() : nullptr;
}

int GetObject(HGDIOBJ handle, int count, void* buffer) {
    GdiHandle* h = GdiHandle::From(handle);
    if (!h) return 0;
    switch (h->kind) {
        case GdiHandle::Kind::Pen: {
            LOGPEN pen;
            pen.lopnStyle = static_cast<UINT>(h->style);
            pen.lopnWidth.x = h->width;
            pen.lopnColor = h->color;
            return CopyOut(pen, count, buffer);
        }
        case GdiHandle::Kind::Brush: {
            LOGBRUSH brush;
            brush.lbStyle = static_cast<UINT>(h->style);
            brush.lbColor = h->color;
            return CopyOut(brush, count, buffer);
        }
        case GdiHandle::Kind::Font:
            return CopyOut(h->logFont, count, buffer);
        case GdiHandle::Kind::Bitmap:
            return CopyOut(h->Describe(), count, buffer);
        case GdiHandle::Kind::Palette:
            // A palette reports only its number of entries; the colours are read with
            // CPalette::GetPaletteEntries.
            return CopyOut(static_cast<WORD>(h->entries.size()), count, buffer);
    }
    return 0;
}

DWORD GetObjectType(HGDIOBJ handle) {
    GdiHandle* h = GdiHandle::From(handle);
    if (!h) return 0;
    switch (h->kind) {
        case GdiHandle::Kind::Pen:
            return OBJ_PEN;
        case GdiHandle::Kind::Brush:
            return OBJ_BRUSH;
        case GdiHandle::Kind::Font:
            return OBJ_FONT;
        case GdiHandle::Kind::Bitmap:
            return OBJ_BITMAP;
        case GdiHandle::Kind::Palette:
            return OBJ_PAL;
    }
    return 0;
}
