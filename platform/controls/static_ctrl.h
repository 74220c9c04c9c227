#pragma once
// CStatic: labels, frames and placeholders.

#include "platform/wnd/wnd.h"

// Static styles (the low five bits are the kind).
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
inline constexpr DWORD SS_SIMPLE = 0x000B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_ETCHEDVERT = 0x0011;
inline constexpr DWORD SS_ETCHEDFRAME = 0x0012;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_SUNKEN = 0x1000;

// Notifications of SS_NOTIFY statics.
enum : UINT { STN_CLICKED = 0, STN_DBLCLK = 1 };

/// A static control ("STATIC"): a text aligned left, centred or right (wrapped at word breaks,
/// "&" marking a mnemonic unless SS_NOPREFIX), an icon from the resources (SS_ICON, the text
/// naming the icon's number), a filled rectangle or a frame (SS_ETCHEDFRAME, SS_BLACKFRAME ...),
/// optionally sunken (SS_SUNKEN). Without WS_VISIBLE it is a hidden placeholder whose rectangle
/// the code reads.
class CStatic : public CWnd {
public:
    CStatic() = default;
    ~CStatic() override;

    using CWnd::Create;
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};
