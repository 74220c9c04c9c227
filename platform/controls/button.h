#pragma once
// CButton: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.

#include "platform/wnd/wnd.h"

// Button styles (the low four bits are the kind).
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
inline constexpr DWORD BS_ICON = 0x0040;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;

// Button messages beyond the check and state messages.
enum : UINT { BM_SETSTYLE = 0x00F4, BM_GETIMAGE = 0x00F6, BM_SETIMAGE = 0x00F7 };
/// The kind of picture BM_SETIMAGE and BM_GETIMAGE take (wParam).
enum : WPARAM { IMAGE_BITMAP = 0, IMAGE_ICON = 1 };

/// A button control ("BUTTON"). Clicks reach the parent as WM_COMMAND with BN_CLICKED. An
/// owner-drawn button (BS_OWNERDRAW) paints nothing itself: the parent gets WM_DRAWITEM, which
/// is reflected to the button's DrawItem, whenever it must be drawn: the whole button when it is
/// painted (ODA_DRAWENTIRE), the pressed state when it changes (ODA_SELECT, ODS_SELECTED while
/// held down), the focus when it changes (ODA_FOCUS). A push button with BS_ICON shows its icon
/// (SetIcon) centred instead of its text; the text is still its window text.
class CButton : public CWnd {
public:
    CButton() = default;
    ~CButton() override;

    using CWnd::Create;
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    /// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int check);
    /// The check state and BST_PUSHED (0x0004) while the button is held down, BST_FOCUS (0x0008).
    UINT GetState() const;

    /// Shows an icon (NULL: none); returns the icon shown before.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;

    /// Draws an owner-drawn button; the default draws nothing.
    virtual void DrawItem(DRAWITEMSTRUCT* drawItem);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
