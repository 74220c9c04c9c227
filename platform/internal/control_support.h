#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: small helpers the control classes share: texts in and out of the
// callers' buffers, notifications to the parent, the window's style and id.

#include <QDialog>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/app/bounded_copy.h"
#include "platform/gdi/font.h"
#include "platform/internal/gdi_handle.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/window_record.h"
#include "platform/wnd/win_types.h"
#include "platform/wnd/wnd.h"

namespace control_support {

/// Copies text into a caller's buffer of `size` bytes (at most size - 1 characters and a NUL);
/// returns the number of characters copied.
inline LRESULT CopyTextOut(const std::string& text, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    CopyBounded(out, size, text.data(), text.size());
    return static_cast<LRESULT>(std::min<std::size_t>(text.size(), size - 1));
}

/// Copies text into a caller's buffer that the message's contract says is large enough
/// (LB_GETTEXT, CB_GETLBTEXT: the caller asked for the length first).
inline LRESULT CopyTextUnbounded(const std::string& text, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out) return -1;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

inline std::string TextArg(LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    return text ? std::string(text) : std::string();
}

/// Answers the three text messages (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH) for a control
/// widget with Text() and SetText(); false for any other message.
template <class TextWidget>
bool AnswerTextMessage(TextWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_SETTEXT:
            widget->SetText(TextArg(lParam));
            *result = TRUE;
            return true;
        case WM_GETTEXT:
            *result = CopyTextOut(widget->Text(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            *result = static_cast<LRESULT>(widget->Text().size());
            return true;
        default:
            return false;
    }
}

inline HWND Hwnd(const QWidget* widget) {
    return HwndFromWidget(const_cast<QWidget*>(widget));
}

/// The window's style as the window system keeps it (changed by ModifyStyle too).
inline DWORD StyleOf(const QWidget* widget) {
    CWnd* wnd = CWnd::FromHandle(Hwnd(widget));
    return wnd ? wnd->GetStyle() : 0;
}

inline int IdOf(const QWidget* widget) {
    CWnd* wnd = CWnd::FromHandle(Hwnd(widget));
    return wnd ? wnd->GetDlgCtrlID() : 0;
}

/// The first control of a dialog or page that takes the focus with Tab: WS_TABSTOP, visible,
/// enabled; NULL when none does.
inline HWND FirstTabStop(HWND window) {
    QWidget* widget = WidgetFromHwnd(window);
    if (!widget) return nullptr;
    for (QObject* child : widget->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || !WindowRecord::Find(control)) continue;
        if ((StyleOf(control) & WS_TABSTOP) && !control->isHidden() && control->isEnabled())
            return Hwnd(control);
    }
    return nullptr;
}

/// Sends the parent WM_COMMAND with the control's id and a notification code.
inline void NotifyParent(const QWidget* widget, UINT code) {
    HWND self = Hwnd(widget);
    HWND parent = ::GetParent(self);
    if (!parent) return;
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(IdOf(widget), static_cast<int>(code)),
                  reinterpret_cast<LPARAM>(self));
}

/// WM_SETFONT (wParam: the CFont*): the control shows its text in that font. The generic
/// processing records the font for GetFont.
inline bool SetFontMessage(QWidget* widget, UINT message, WPARAM wParam, LRESULT* result) {
    if (message != WM_SETFONT) return false;
    if (auto* font = reinterpret_cast<CFont*>(wParam)) widget->setFont(QFontFromHfont(font->GetSafeHandle()));
    *result = 0;
    return true;
}

/// Tab moves the focus between controls only inside a top-level dialog (the dialog manager's
/// job); elsewhere a control leaves Tab to its window's own handling of WM_CHAR.
inline bool TabMovesFocus(const QWidget* widget) {
    return qobject_cast<const QDialog*>(widget->window()) != nullptr;
}

/// Case-insensitive comparison of two 8-bit texts as the list controls sort them.
inline int CompareNoCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

/// Whether text begins with prefix, ignoring case.
inline bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace control_support
