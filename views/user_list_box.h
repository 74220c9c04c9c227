#pragma once
// The list of the people in the room. For now each row shows its name, highlighted while
// selected; the marks, the menu and the user commands come with the full user list.

#include "platform/controls/list_box.h"

class CUserListBox : public CListBox {
public:
    CUserListBox();
    ~CUserListBox() override;

    /// Draws a row: its name, on the highlight while it is selected.
    void DrawItem(DRAWITEMSTRUCT* drawItem) override;
};
