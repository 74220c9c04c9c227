#pragma once
// The module's resource data, one unit per table; RegisterChatResources hands them on.

#include <cstddef>

#include "platform/dialog_template.h"
#include "platform/string_table.h"

extern const StringEntry kChatStrings[];
extern const std::size_t kChatStringCount;

extern const DialogTemplate kChatDlgTemplate;
