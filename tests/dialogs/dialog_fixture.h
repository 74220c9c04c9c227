#pragma once
// The small dialogs run modally as the chat window runs them, answered from inside their own loop:
// a zero-delay timer finds the dialog once it is the active modal window, looks at it and presses
// its buttons. The chat state holds an input line, a user list, a current protocol and a room
// protocol that keep what they are given, and a browser that records the pages it is asked for.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/np_plugin.h"
#include "platform/app/win_app.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/wnd/dialog.h"
#include "protocol/chat_protocol.h"
#include "protocol/room_protocol.h"
#include "res/chat_resources.h"
#include "res/small_dialog_templates.h"
#include "shell/browser_services.h"
#include "shell/chat_state.h"
#include "tests/support/event_wait.h"
#include "tests/support/modal_answerer.h"
#include "tests/support/recording_protocol.h"
#include "tests/support/temp_home.h"
#include "views/chat_input.h"
#include "views/user_list_box.h"

namespace dialog_test {

using testsupport::RecordingProtocol;
using testsupport::RecordingRoomProtocol;

struct PageRequest {
    std::string url;
    std::string target;
};

inline std::vector<PageRequest>& PageRequests() {
    static std::vector<PageRequest> requests;
    return requests;
}

inline NPError RecordGetUrl(NPP, const char* url, const char* target) {
    PageRequests().push_back({url ? url : "(null)", target ? target : "(null)"});
    return NPERR_NO_ERROR;
}

inline QWidget* WidgetOf(const CWnd& wnd) {
    return reinterpret_cast<QWidget*>(wnd.GetSafeHwnd());
}
inline QWidget* ControlOf(const CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    return control ? WidgetOf(*control) : nullptr;
}

/// Saves a grab of a window when ZELTO_SCREENSHOT_DIR names a directory.
inline void SaveShot(QWidget* widget, const char* name) {
    const char* dir = std::getenv("ZELTO_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0' || widget == nullptr) return;
    widget->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

/// The widget is the modal window, shown and active (so that its focus is the application's).
inline bool IsActiveModal(QWidget* widget) {
    return widget && QApplication::activeModalWidget() == widget && QApplication::activeWindow() == widget;
}

/// Clicks the dialog's button with the id.
inline void Press(CDialog& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(ControlOf(dialog, id));
    ASSERT_NE(button, nullptr) << "button " << id;
    button->click();
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        RegisterChatResources();
        PageRequests().clear();
        browser.geturl = RecordGetUrl;
        SetBrowserFunctions(&browser);
        ASSERT_TRUE(
            window.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
        ASSERT_TRUE(input.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 160, 300, 185),
                                 &window, 1000));
        input.LimitText(1000);
        ASSERT_TRUE(userList.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
                                    CRect(300, 0, 400, 150), &window, 1001));
        ChatState* state = GetChatState();
        state->m_protocol = &protocol;
        state->m_roomProtocol = &room;
        state->m_input = &input;
        state->m_userList = &userList;
        WidgetOf(window)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(window)));
    }
    void TearDown() override {
        ChatState* state = GetChatState();
        state->m_protocol = nullptr;
        state->m_roomProtocol = nullptr;
        state->m_input = nullptr;
        state->m_userList = nullptr;
        SetBrowserFunctions(nullptr);
    }

    /// Runs the dialog modally; answer acts on it once its window is the active modal one.
    /// Returns the dialog's result; an answer that never ran fails the test.
    int Run(CDialog& dialog, const std::function<void(CDialog&)>& answer) {
        bool answered = false;
        modal_test::AnswerNextModal(
            [&](QWidget*) {
                answered = true;
                answer(dialog);
            },
            [&dialog] { return dialog.GetSafeHwnd() && IsActiveModal(WidgetOf(dialog)); });
        const int result = dialog.DoModal();
        EXPECT_TRUE(answered) << "the dialog was not answered";
        return result;
    }

    /// Posts a command to the input line as the keyboard hook does, with the focus elsewhere; the
    /// dialog it runs is filled by answer and closed with OK. Returns once the line has changed
    /// (or a bound has passed), with the chat window active again.
    void RunInputCommand(UINT command, const std::function<void(CWnd*)>& answer) {
        userList.SetFocus();
        ASSERT_EQ(::GetFocus(), userList.GetSafeHwnd());
        input.SetWindowText("");
        bool answered = false;
        modal_test::AnswerNextModal(
            [&](QWidget* modal) {
                answered = true;
                CWnd* dialog = CWnd::FromHandle(reinterpret_cast<HWND>(modal));
                answer(dialog);
                dialog->SendMessage(WM_COMMAND, IDOK, 0);
            },
            [] { return IsActiveModal(QApplication::activeModalWidget()); });
        input.PostMessage(WM_COMMAND, MAKEWPARAM(command, 1), 0);
        EXPECT_TRUE(testsupport::WaitUntil([this] { return !input.GetWindowText().empty(); })) << command;
        EXPECT_TRUE(answered) << command;
        // the box took the focus; it shows once the window is active again
        WidgetOf(window)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(window)));
    }

    /// The text of a dialog's control.
    static std::string TextOf(const CDialog& dialog, int id) {
        return dialog.GetDlgItem(id)->GetWindowText();
    }
    static void SetText(CDialog& dialog, int id, const char* text) {
        dialog.GetDlgItem(id)->SetWindowText(text);
    }

    TempHome home;
    CWinApp app{"zelto Netscape Plugin"};
    NPNetscapeFuncs browser{};
    CWnd window;
    CChatInput input;
    CUserListBox userList;
    RecordingProtocol protocol;
    RecordingRoomProtocol room;
};

}  // namespace dialog_test
