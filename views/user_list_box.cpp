#include "views/user_list_box.h"

CUserListBox::CUserListBox() = default;

CUserListBox::~CUserListBox() = default;
