#pragma once
// The transfer engine's callback into the chat window: what the engine reports about a transfer
// (offers, progress, the end). For now it takes every report and answers 0.

#include <cstdint>

/// The engine's report of event with its two values; the answer goes back to the engine.
int TransferNotify(int event, std::intptr_t n, std::intptr_t arg);
