#pragma once
// The module's resource data, one unit per table; RegisterChatResources hands them on.

#include <cstddef>

#include "platform/app/string_table.h"
#include "platform/wnd/dialog_template.h"

extern const StringEntry kChatStrings[];
extern const std::size_t kChatStringCount;

extern const DialogTemplate kChatDlgTemplate;
