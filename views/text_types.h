#pragma once
// The display text type passed with every text handed to the chat display: the low 8 bits choose a
// look, the next three add a style on top of it.

#include "platform/win_types.h"

enum : DWORD {
    /// Default colour and style: plain chat text and status lines.
    TEXT_NORMAL = 1,
    /// Bold.
    TEXT_PERSONAL = 2,
    /// Olive.
    TEXT_LISTING = 4,
    /// Teal and underlined, like a link.
    TEXT_LINKLIKE = 8,
    /// Bold red.
    TEXT_ERROR = 16,
    /// Grey.
    TEXT_SYSTEM = 32,
    /// Green.
    TEXT_DEBUG = 64,
    /// Olive, the look of TEXT_LISTING.
    TEXT_LISTING_ALT = 128,
};

enum : DWORD {
    TEXT_BOLD = 0x100,
    TEXT_ITALIC = 0x200,
    TEXT_UNDERLINE = 0x400,
};

/// The bits of a text type that choose its look.
inline constexpr DWORD TEXT_LOOK_MASK = 0xFF;
