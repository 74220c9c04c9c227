#pragma once
// The display text type passed with every text handed to the chat display: the low 8 bits choose a
// look, the next three add a style on top of it.

#include "platform/wnd/win_types.h"

/// Plain chat text and status lines: the default colour and style.
inline constexpr DWORD TEXT_NORMAL = 1;
/// Bold.
inline constexpr DWORD TEXT_PERSONAL = 2;
/// Olive.
inline constexpr DWORD TEXT_LISTING = 4;
/// Teal and underlined, like a link.
inline constexpr DWORD TEXT_LINKLIKE = 8;
/// Bold red.
inline constexpr DWORD TEXT_ERROR = 16;
/// Grey.
inline constexpr DWORD TEXT_SYSTEM = 32;
/// Green.
inline constexpr DWORD TEXT_DEBUG = 64;
/// Olive, the look of TEXT_LISTING.
inline constexpr DWORD TEXT_LISTING_ALT = 128;

inline constexpr DWORD TEXT_BOLD = 0x100;
inline constexpr DWORD TEXT_ITALIC = 0x200;
inline constexpr DWORD TEXT_UNDERLINE = 0x400;

/// The bits of a text type that choose its look.
inline constexpr DWORD TEXT_LOOK_MASK = 0xFF;
