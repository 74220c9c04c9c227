#pragma once
// What a sorted owner-drawn list without strings asks its parent: WM_COMPAREITEM with two items.

#include <cstdint>

#include "platform/wnd/win_types.h"

enum : UINT { WM_COMPAREITEM = 0x0039 };

/// What WM_COMPAREITEM carries (lParam): two items of a sorted owner-drawn list without
/// strings; the answer is -1, 0 or 1.
struct COMPAREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    HWND hwndItem = nullptr;
    UINT itemID1 = 0;
    std::uintptr_t itemData1 = 0;
    UINT itemID2 = 0;
    std::uintptr_t itemData2 = 0;
};
