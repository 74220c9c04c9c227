#pragma once
// CGdiObject: the base of the drawing objects (pens, brushes, fonts, bitmaps, palettes). An object
// owns the handle attached to it and deletes it when it is destroyed.

#include "platform/wnd/win_types.h"

/// Any drawing-object handle.
using HGDIOBJ = void*;
struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;

/// Object types (GetObjectType).
enum : UINT { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7 };

/// Stock objects (GetStockObject, CGdiObject::CreateStockObject, CDC::SelectStockObject).
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17,
};

/// A drawing object. Objects are not copyable; a handle belongs to at most one permanent object.
class CGdiObject {
public:
    CGdiObject() = default;
    /// Deletes the attached handle (DeleteObject).
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    /// The object attached to a handle, or a temporary object of the handle's kind (owned by the
    /// platform, valid until the handle is deleted). NULL for NULL or a handle that is not alive.
    static CGdiObject* FromHandle(HGDIOBJ handle);

    /// Attaches a handle; FALSE when the object already has one or the handle is not alive.
    BOOL Attach(HGDIOBJ handle);
    /// Gives up the handle without deleting it; returns it.
    HGDIOBJ Detach();
    /// Deletes the handle. A handle still selected into a device context is freed once the device
    /// context lets it go; stock objects are never freed. FALSE without a handle.
    BOOL DeleteObject();
    /// Attaches one of the stock objects (never deleted).
    BOOL CreateStockObject(int index);
    /// Copies the object's description (LOGPEN, LOGBRUSH, LOGFONT, BITMAP, or the WORD entry count
    /// of a palette) into buffer; returns the bytes copied, 0 on failure.
    int GetObject(int count, void* buffer) const;
    /// OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL, or 0.
    UINT GetObjectType() const;

protected:
    /// Attaches a handle just made by a Create function; FALSE (and the handle freed) when the
    /// object already holds one.
    BOOL AttachNew(HGDIOBJ handle);
};

// ---- handle-level functions ----

/// Deletes a drawing object (see CGdiObject::DeleteObject).
BOOL DeleteObject(HGDIOBJ handle);
/// One of the stock objects.
HGDIOBJ GetStockObject(int index);
/// See CGdiObject::GetObject.
int GetObject(HGDIOBJ handle, int count, void* buffer);
/// See CGdiObject::GetObjectType.
DWORD GetObjectType(HGDIOBJ handle);
