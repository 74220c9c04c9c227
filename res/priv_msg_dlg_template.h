#pragma once
// The private-message dialog's template (its numbers are in res/resource_ids.h).

#include "res/resource_ids.h"

/// Registers template 130 with the platform (RegisterChatResources calls it).
void RegisterPrivMsgDlgTemplate();
