#pragma once
// The input line as the chat window makes it, with a user list beside it, a protocol that keeps
// what it is given and a socket whose connected flag the test sets.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/win_app.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "protocol/chat_protocol.h"
#include "protocol/chat_socket.h"
#include "shell/chat_state.h"
#include "tests/support/event_wait.h"
#include "tests/support/recording_protocol.h"
#include "tests/support/temp_home.h"
#include "views/chat_input.h"
#include "views/user_list_box.h"

namespace input_test {

using testsupport::RecordingProtocol;

inline QWidget* WidgetOf(const CWnd& wnd) {
    return reinterpret_cast<QWidget*>(wnd.GetSafeHwnd());
}
/// Where the pointer's events land: a text box's viewport.
inline QWidget* MouseTargetOf(const CWnd& wnd) {
    QWidget* widget = WidgetOf(wnd);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
    return widget;
}

inline constexpr UINT kInputId = 1000;
inline constexpr UINT kUserListId = 1001;
inline constexpr int kInputLimit = 1000;

/// The chat state's protocol, socket, input line and user list, set for one test.
class ChatInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(
            window.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
        CreateInput();
        ASSERT_TRUE(userList.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
                                    CRect(300, 0, 400, 150), &window, kUserListId));
        ChatState* state = GetChatState();
        state->m_protocol = &protocol;
        state->m_roomProtocol = nullptr;
        state->m_socket = &socket;
        state->m_userList = &userList;
        state->m_input = input;
        socket.m_connected = 1;
        WidgetOf(window)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(window)));
        input->SetFocus();
    }
    void TearDown() override {
        ChatState* state = GetChatState();
        state->m_protocol = nullptr;
        state->m_socket = nullptr;
        state->m_userList = nullptr;
        state->m_input = nullptr;
        state->m_scrollSuspended = 0;
        socket.m_connected = 0;
        delete input;
    }

    /// The box as the chat window creates it: after the settings are in place.
    void CreateInput() {
        delete input;
        input = new CChatInput;
        ASSERT_TRUE(input->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 160, 300, 185),
                                  &window, kInputId));
        input->LimitText(kInputLimit);
        input->ApplyFont();
    }

    void CopyFace(const char* face) {
        std::snprintf(input->m_faceName, sizeof input->m_faceName, "%s", face);
    }

    void PressEnter() { QTest::keyClick(WidgetOf(*input), Qt::Key_Return); }

    TempHome home;
    CWinApp app{"zelto Netscape Plugin"};
    CWnd window;
    CChatInput* input = nullptr;
    CUserListBox userList;
    RecordingProtocol protocol;
    CChatSocket socket;
};

}  // namespace input_test
