#include "shell/chat_state.h"

#include <iterator>

namespace {

// Constant-initialised: the record holds its load-time values before any constructor of the
// module runs, and it has nothing to destroy.
constinit ChatState g_chatState;

// Colour codes 1..8 in order.
constexpr COLORREF kColorTable[] = {
    RGB(0xFF, 0xFF, 0xFF),  // white
    RGB(0x00, 0x00, 0x00),  // black
    RGB(0xFF, 0x00, 0x00),  // red
    RGB(0x00, 0xFF, 0x00),  // green
    RGB(0xFF, 0xFF, 0x00),  // yellow
    RGB(0x00, 0x00, 0xFF),  // blue
    RGB(0xFF, 0x00, 0xFF),  // magenta
    RGB(0x00, 0xFF, 0xFF),  // cyan
};
constexpr unsigned kFirstColorCode = 1;

}  // namespace

ChatState* GetChatState() {
    return &g_chatState;
}

void ColorFromIndex(unsigned index, COLORREF* out) {
    if (index < kFirstColorCode || index - kFirstColorCode >= std::size(kColorTable)) return;
    *out = kColorTable[index - kFirstColorCode];
}
