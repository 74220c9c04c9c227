#pragma once
// The list of the people in the room. For now a plain list of names; the marks, the row drawing,
// the menu and the user commands come with the full user list.

#include "platform/list_box.h"

class CUserListBox : public CListBox {
public:
    CUserListBox();
    ~CUserListBox() override;
};
