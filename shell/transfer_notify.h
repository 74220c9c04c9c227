#pragma once
// The transfer engine's callback into the chat window: asks about offered files and where to save
// them, moves the progress bar, shows the transfer's status texts and reports its failures.

#include <cstdint>

/// The engine's report of event with its two values: 1 accepts an offer (event 11), else 0.
int TransferNotify(int event, std::intptr_t n, std::intptr_t arg);
