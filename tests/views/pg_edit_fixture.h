/*
 * Builds a live chat display inside a recording parent window and gives tests short ways to drive
 * it and read it back. Mouse input goes into the Qt control, the control's item notifications go
 * to the parent, and the parent logs them and calls the display's own handler. Text, formats and
 * positions are read from the control, lengths from the cached document, and the selection from
 * the display. The chat state is shared between tests, so the settings used here are reset before
 * and after each one.
 */
#pragma once
// Test helper: a chat-window stand-in holding the chat display (control 1002) set up the way the
// chat window sets it up, passing the display's item notifications to it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/app/win_app.h"
#include "platform/gdi/dc.h"
#include "platform/internal/styled_text_ctrl.h"
#include "shell/chat_state.h"
#include "tests/support/temp_home.h"
#include "tests/support/text_edit_probe.h"
#include "tests/support/wnd_recorder.h"
#include "views/pg_edit.h"

// The display is created with this id and its notifications carry it in wParam, which is how the
// parent recognises them.
inline constexpr UINT kDisplayId = 1002;
inline constexpr DWORD kNotifyItemEvents = 0x20000;
inline constexpr DWORD kControlFlags = 0x2410;
/// The engine's window style bits.
inline constexpr DWORD kEngineStyles = 0x44;

/// The chat window's part: it hands the display's item notifications to the display.
class ChatWindowStandIn : public RecorderWnd {
public:
    // Null until the window exists, so messages that arrive during its creation take the ordinary
    // path.
    CPGEdit* display = nullptr;
    // An item notification bypasses the base recorder, so it is logged here by hand to keep Count
    // and Last working; the onMessage callback and the handled set do not see it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == STCN_ITEM_EVENT && display && wParam == kDisplayId) {
            messages.push_back({message, wParam, lParam});
            // The reason is copied now, because the logged lParam is only a pointer to a record
            // that need not outlive the message.
            reasons.push_back(reinterpret_cast<const StcItemEventRecord*>(lParam)->reason);
            return display->OnItemEvent(static_cast<UINT>(wParam),
                                        reinterpret_cast<const StcItemEventRecord*>(lParam), TRUE);
        }
        return RecorderWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<WORD> reasons;
};

class PGEditTest : public TempHomeTest {
protected:
    void SetUp() override {
        state = GetChatState();
        // These may hold values from an earlier test, and smart scroll and its lock change how the
        // display scrolls.
        state->m_monitor = 0;
        state->m_smartScroll = 0;
        state->m_scrollSuspended = 0;
        ASSERT_TRUE(window.CreateEx(0, nullptr, "chat", WS_OVERLAPPED | WS_VISIBLE,
                                    TestRect(30, 30, 460, 300), nullptr, 0));
        // Linked before the display is created, so the parent can already forward whatever the new
        // control sends.
        window.display = &display;
        display.m_chatState = state;
        ASSERT_TRUE(display.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kEngineStyles,
                                   TestRect(2, 2, 440, 220), &window, kDisplayId));
        display.SetNotifyFlags(kNotifyItemEvents);
        display.SetControlFlags(kControlFlags, TRUE);
        // Fills the document pointer that Length and several tests use, so it has to follow
        // Create.
        display.CacheDocument();
        display.SetTextInsets(CRect(10, 0, 10, 0));
        display.ApplyProfileFont();
        control = qobject_cast<CStyledTextCtrl*>(WidgetFromHwnd(display.m_hWnd));
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override {
        // The child goes before its parent, while both objects are still alive.
        display.DestroyWindow();
        window.DestroyWindow();
        state->m_smartScroll = 0;
        state->m_scrollSuspended = 0;
    }

    QString Text() const { return control->toPlainText(); }
    // A line end counts as one position here, even when it was appended as "\r\n".
    LONG Length() { return StcTextLength(display.m_document); }

    QTextCharFormat FormatAt(int position) const { return CharFormatAt(control, position); }

    /// The display's client point at the middle of a character.
    QPoint PointOf(int position) const { return ClientPointOf(control, position); }

    void SendMouse(QEvent::Type type, QPoint client, Qt::MouseButton button, Qt::MouseButtons buttons) {
        SendViewMouse(control, type, client, button, buttons);
    }

    /// The user presses and drags over old text: a selection from one position to another.
    void UserSelects(int from, int to) {
        // The last argument lists the buttons held after the event, so the left button is in it
        // for the press and the drag but not for the release.
        SendMouse(QEvent::MouseButtonPress, PointOf(from), Qt::LeftButton, Qt::LeftButton);
        SendMouse(QEvent::MouseMove, PointOf(to), Qt::NoButton, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, PointOf(to), Qt::LeftButton, Qt::NoButton);
    }

    std::pair<LONG, LONG> Selection() {
        // Starting from -1 makes a call that fills in nothing show up as an impossible selection.
        LONG start = -1;
        LONG end = -1;
        display.GetSelection(&start, &end);
        return {start, end};
    }

    void FillLines(int count) {
        // Numbering starts at 0 on every call, so repeated calls add lines with the same text.
        for (int i = 0; i < count; ++i) display.AppendText(("line " + std::to_string(i) + "\r\n").c_str(), 1);
    }

    QScrollBar* Bar() const { return control->verticalScrollBar(); }

    /// A solid-colour 32-bit bitmap, like a decoded avatar.
    static HBITMAP MakeBitmap(CBitmap& bitmap, int width, int height, COLORREF color) {
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, width, height, color);
        // The bitmap has to leave the memory context before that context is destroyed, as a GDI
        // bitmap can be selected into only one context at a time.
        memory.SelectObject(old);
        // The handle still belongs to the caller's bitmap object, which must outlive its use.
        return static_cast<HBITMAP>(bitmap.GetSafeHandle());
    }

    ChatState* state = nullptr;
    // Declared before the display, so the display object is destroyed first and the parent it was
    // created in last.
    ChatWindowStandIn window;
    CPGEdit display;
    CStyledTextCtrl* control = nullptr;
};
