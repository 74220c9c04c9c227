#include "views/user_list_box.h"

#include <string>

#include "platform/gdi/dc.h"

namespace {
constexpr int kTextIndent = 2;
}  // namespace

CUserListBox::CUserListBox() = default;

CUserListBox::~CUserListBox() = default;

void CUserListBox::DrawItem(DRAWITEMSTRUCT* drawItem) {
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    if (dc == nullptr) return;
    const bool selected = (drawItem->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&drawItem->rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (static_cast<int>(drawItem->itemID) < 0 || static_cast<int>(drawItem->itemID) >= GetCount()) return;
    std::string name;
    GetText(static_cast<int>(drawItem->itemID), name);
    CGdiObject* previous = dc->SelectStockObject(DEFAULT_GUI_FONT);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->TextOut(drawItem->rcItem.left + kTextIndent, drawItem->rcItem.top, name);
    if (previous != nullptr) dc->SelectObject(previous);
}
