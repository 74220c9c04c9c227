// The picture buttons' commands: the boxes they show while not connected, the private-message
// dialog made once, the world-map request on the wire, and the pages opened in the browser.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>
#include <vector>

#include "platform/wnd/menu.h"
#include "platform/wnd/message_pump.h"
#include "shell/browser_services.h"
#include "tests/shell/chat_dlg_fixture.h"

namespace chat_dlg_test {
namespace {

// Presses the picture buttons by sending the window the WM_COMMAND of a click, then checks the
// result: a modal box, the private-message dialog and its open flag, bytes at a loopback server,
// or the page calls recorded in a global list. Tests that need a live socket call Connect() first;
// the others exercise the window without a connection. Received() collects what the server's end
// gets, so requests are compared byte for byte.
constexpr char kNotConnectedText[] =
    "No current connection. Please select the connect button before using this option.";

std::vector<std::pair<std::string, std::string>> g_openedPages;

NPError RecordGetUrl(NPP, const char* url, const char* target) {
    // A null target is stored as the text "(null)", since a std::string cannot be built from a
    // null pointer. It also stays distinct from an empty target.
    g_openedPages.emplace_back(url, target ? target : "(null)");
    return NPERR_NO_ERROR;
}

class ChatWindowButtons : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }
    void TearDown() override {
        CloseWindow();
        SetBrowserFunctions(nullptr);
        g_openedPages.clear();
    }

    // A fatal assertion leaves only this helper and not the test that called it, so callers wrap
    // it in ASSERT_NO_FATAL_FAILURE.
    void Click(UINT id) {
        CWnd* button = dlg()->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr);
        dlg()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    }

    /// Connects the chat socket to a loopback server; the server's end is kept in peer.
    void Connect() {
        // Port 0 lets the system pick a free port, which is then read back from the server, so
        // parallel runs do not collide.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        const std::string port = std::to_string(server.serverPort());
        ASSERT_EQ(dlg()->m_chatSocket.OpenConnection("127.0.0.1", port.c_str()), 0);
        // The client's connect can complete before the Qt server has noticed the connection, so
        // its arrival is waited for.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return server.hasPendingConnections(); }));
        // The returned socket is a child of the server and is deleted with it, so peer is not
        // freed here.
        peer = server.nextPendingConnection();
        ASSERT_NE(peer, nullptr);
    }

    /// Everything the server receives until it holds at least size bytes (bounded wait).
    QByteArray Received(int size) {
        // TCP may deliver one request in several pieces, so the reads are joined. If the wait runs
        // out the data is returned short, and the caller's comparison then fails and shows what
        // came.
        QByteArray data;
        (void)testsupport::WaitUntil([&] {
            data += peer->readAll();
            return data.size() >= size;
        });
        return data;
    }

    QTcpServer server;
    QTcpSocket* peer = nullptr;
};

TEST_F(ChatWindowButtons, MessageAndAskButtonsWantAConnection) {
    for (UINT id : {CChatDlg::ID_MESSAGE_BUTTON, CChatDlg::ID_ASK_BUTTON}) {
        AnsweredBox answer;
        // The answer has to be arranged before the click, because a modal box keeps the click from
        // returning until something closes it.
        AnswerNextModal(&answer);
        ASSERT_NO_FATAL_FAILURE(Click(id));
        ASSERT_TRUE(answer.seen) << "command " << id;
        EXPECT_EQ(answer.title.toStdString(), "Not Connected");
        EXPECT_EQ(answer.text.toStdString(), kNotConnectedText);
        EXPECT_EQ(answer.icon, QMessageBox::Warning);
        EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 0);
        EXPECT_EQ(dlg()->m_privMsgDlg.GetSafeHwnd(), nullptr);
    }
}

TEST_F(ChatWindowButtons, MessageButtonMakesOneDialog) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_MESSAGE_BUTTON));
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 1);
    const HWND dialog = dlg()->m_privMsgDlg.GetSafeHwnd();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_EQ(dlg()->m_privMsgDlg.GetWindowText(), "Send Private Message");

    // the menu and Alt+M reach the same handler with no control window
    dlg()->SendMessage(WM_COMMAND, MAKEWPARAM(CChatDlg::ID_MESSAGE_BUTTON, 1), 0);
    EXPECT_EQ(dlg()->m_privMsgDlg.GetSafeHwnd(), dialog) << "no second dialog";
    MSG msg;
    // A second press shows up as a WM_SETFOCUS waiting in the open dialog's queue. The equal lower
    // and upper bounds pick out just that message, and PM_NOREMOVE leaves it there.
    ASSERT_TRUE(PeekMessage(&msg, dialog, WM_SETFOCUS, WM_SETFOCUS, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(dlg()->m_messageButton.GetSafeHwnd()));

    // closing it lets the next press make it again
    dlg()->m_privMsgDlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 0);
    EXPECT_EQ(dlg()->m_privMsgDlg.GetSafeHwnd(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_MESSAGE_BUTTON));
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 1);
    EXPECT_NE(dlg()->m_privMsgDlg.GetSafeHwnd(), nullptr);
}

TEST_F(ChatWindowButtons, OpenPrivateMessageDialogGoesWithTheChatWindow) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_MESSAGE_BUTTON));
    // The handle is copied before the chat window closes, since the dialog object belongs to that
    // window and must not be asked afterwards.
    const HWND dialog = dlg()->m_privMsgDlg.GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(dialog));
    CloseWindow();
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 0);
}

TEST_F(ChatWindowButtons, AskButtonRunsTheQuestionDialogWhenConnected) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    AnsweredBox answer;
    AnswerNextModal(&answer);
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_ASK_BUTTON));
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.title.toStdString(), "Ask A Question");
}

TEST_F(ChatWindowButtons, MapButtonSendsTheWorldMapRequest) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_MAP_BUTTON));
    // The escape ends at "<", which is no hex digit, so the block starts with the single byte 1.
    // The whole request is 26 bytes: 9 for the opening line, 11 for the request and 6 for the end.
    const QByteArray expected("\x01<begin>\n<worldmap>\n<end>\n");
    EXPECT_EQ(Received(expected.size()), expected);
}

TEST_F(ChatWindowButtons, MapButtonWithoutConnectionSaysNothing) {
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_MAP_BUTTON));
    // Unlike the message and ask buttons, this one brings up no box when there is no connection.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ChatWindowButtons, LogoAndHelpOpenTheirPages) {
    NPNetscapeFuncs functions{};
    functions.geturl = RecordGetUrl;
    SetBrowserFunctions(&functions);
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_LOGO_BUTTON));
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_HELP_BUTTON));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"http://www.zelto.com/", "zeltodisplay"},
        {"http://www.zelto.com/help/", "zeltohelp"},
    };
    EXPECT_EQ(g_openedPages, expected);
    EXPECT_TRUE(dlg()->IsInputFocused());
}

TEST_F(ChatWindowButtons, MenuAndMapButtonsGiveTheFocusBackToTheInputLine) {
    // a real click leaves the focus on the button, where typed text would be lost
    SetTrackPopupMenuHook([](CMenu&, int, int) { return 0u; });
    for (UINT id : {CChatDlg::ID_MENU_BUTTON, CChatDlg::ID_MAP_BUTTON}) {
        SCOPED_TRACE(id);
        CWnd* button = dlg()->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr);
        button->ShowWindow(SW_SHOW);  // the map button shows once the server has told its version
        button->SetFocus();
        // The focus must really have left the input line first; otherwise the check after the
        // click would pass without the handler doing anything.
        ASSERT_FALSE(dlg()->IsInputFocused());
        ASSERT_NO_FATAL_FAILURE(Click(id));
        EXPECT_TRUE(dlg()->IsInputFocused());
    }
    SetTrackPopupMenuHook(nullptr);
}

TEST_F(ChatWindowButtons, OtherNotificationsOfAButtonAreNotClicks) {
    CWnd* button = dlg()->GetDlgItem(IDC_EVENTMAPBTN);
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Only the notification code in the high word differs from a click; the command number and the
    // control's handle are the same.
    dlg()->SendMessage(WM_COMMAND, MAKEWPARAM(CChatDlg::ID_MAP_BUTTON, BN_DOUBLECLICKED),
                       reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    // a mark on the wire: a request sent for the notification would come before it
    dlg()->m_chatSocket.SendString("mark\n");
    // The real click comes last, so that the 31 expected bytes, 5 for the mark and 26 for the
    // request, show the order on the wire. A request sent for the double click would stand before
    // the mark and break the comparison, so no timed wait for silence is needed.
    ASSERT_NO_FATAL_FAILURE(Click(CChatDlg::ID_MAP_BUTTON));
    const QByteArray expected("mark\n\x01<begin>\n<worldmap>\n<end>\n");
    EXPECT_EQ(Received(expected.size()), expected);
}

}  // namespace
}  // namespace chat_dlg_test
