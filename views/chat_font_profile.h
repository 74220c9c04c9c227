#pragma once
// The chat font's profile values, shared by the display and the input line (the display's font
// command writes them).

#include "shell/settings_names.h"

/// The section of the chat font's values.
inline constexpr const char* kChatFontSection = kMainSection;
/// The font size in twentieths of a point, as text.
inline constexpr char kChatFontSizeEntry[] = "Font Size";
inline constexpr char kChatFontFamilyEntry[] = "Font Family";
/// Twentieths of a point: 10 points.
inline constexpr char kDefaultChatFontSize[] = "200";
inline constexpr char kDefaultChatFontFamily[] = "Arial";
