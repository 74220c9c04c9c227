// The chat display inside the chat window: a double click on another user's picture opens the
// private-message dialog for that user; on the own picture it does nothing.
#include <QMouseEvent>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/styled_text_ctrl.h"
#include "tests/shell/chat_dlg_fixture.h"
#include "tests/support/text_edit_probe.h"
#include "views/text_types.h"

namespace chat_dlg_test {
namespace {

// Puts an avatar picture at the start of the chat display in an open window and double-clicks it,
// then reads the outcome from the shared chat state and the private-message dialog. SetUp has to
// finish first, since it opens the window, names the own user and finds the control that receives
// the mouse events. A test then calls Picture before DoubleClickAt(0).
class ChatDisplayClicks : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
        std::snprintf(GetChatState()->m_userName, sizeof GetChatState()->m_userName, "Ada");
        // The own name is listed too, so the own-picture test cannot pass merely because that name
        // is missing.
        for (const char* name : {"Ada", "carol"}) dlg()->m_nameListBox.AddName(name);
        control = qobject_cast<CStyledTextCtrl*>(WidgetFromHwnd(dlg()->m_chatDisplay.GetSafeHwnd()));
        ASSERT_NE(control, nullptr);
    }
    void Picture(const char* name) {
        bitmap.CreateBitmap(24, 24, 1, 32, nullptr);
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 24, 24, RGB(0, 128, 0));
        memory.SelectObject(old);
        dlg()->m_chatDisplay.InsertAvatar(static_cast<HBITMAP>(bitmap.GetSafeHandle()), nullptr, name);
        dlg()->m_chatDisplay.AppendText(" said hello\r\n", TEXT_NORMAL);
    }
    void DoubleClickAt(int position) {
        SendViewMouse(control, QEvent::MouseButtonPress, ClientPointOf(control, position), Qt::LeftButton,
                      Qt::LeftButton);
        SendViewMouse(control, QEvent::MouseButtonRelease, ClientPointOf(control, position), Qt::LeftButton,
                      Qt::NoButton);
        // Press and release come before the double click, the order in which Qt delivers them to a
        // widget.
        SendViewMouse(control, QEvent::MouseButtonDblClick, ClientPointOf(control, position), Qt::LeftButton,
                      Qt::LeftButton);
    }

    CStyledTextCtrl* control = nullptr;
    // A member, so the handle given to InsertAvatar outlives Picture and the clicks.
    CBitmap bitmap;
};

TEST_F(ChatDisplayClicks, ADoubleClickOnAnotherUsersPictureOpensAMessageToThem) {
    Picture("carol");
    DoubleClickAt(0);
    ASSERT_EQ(GetChatState()->m_privMsgDlgOpen, 1);
    EXPECT_EQ(dlg()->m_privMsgDlg.m_recipients.GetWindowText(), "carol");
    EXPECT_EQ(dlg()->m_nameListBox.GetSelCount(), 1);
}

TEST_F(ChatDisplayClicks, ADoubleClickOnTheOwnPictureDoesNothing) {
    // Lower case against the user name "Ada": the own name is recognised whatever its case.
    Picture("ada");
    DoubleClickAt(0);
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 0);
}

}  // namespace
}  // namespace chat_dlg_test
