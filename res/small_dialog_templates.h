#pragma once
// The small dialogs of the chat window: the registration of their templates (their numbers are in
// res/resource_ids.h).

#include "res/resource_ids.h"

/// Registers the seven templates with the platform (RegisterChatResources calls it).
void RegisterSmallDialogTemplates();
