#pragma once
// The chat font's profile values, shared by the display and the input line (the display's font
// command writes them).

/// The section of the chat font's values.
inline constexpr char kChatFontSection[] = "Main";
/// The font size in twentieths of a point, as text.
inline constexpr char kChatFontSizeEntry[] = "Font Size";
inline constexpr char kChatFontFamilyEntry[] = "Font Family";
/// Twentieths of a point: 10 points.
inline constexpr char kDefaultChatFontSize[] = "200";
inline constexpr char kDefaultChatFontFamily[] = "Arial";
