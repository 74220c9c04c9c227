// The chat window in a room of the scripted server: a block fills the name list and shows the
// who-is answer from inside the receive loop; the emotions and buddy dialogs the room asks for,
// a second block while one is shown; a file dropped on the window; and the window closed while a
// box or dialog of the receive loop is up.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

#include "dialogs/buddy_dlg.h"
#include "dialogs/emotions_dlg.h"
#include "dialogs/priv_msg_dlg.h"
#include "platform/controls/list_box.h"
#include "tests/shell/chat_connection_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/modal_answerer.h"
#include "tests/support/param_name.h"
#include "views/user_list_box.h"

namespace chat_dlg_test {
namespace {

std::string Block(const std::string& lines) {
    return "\x01<begin>\n" + lines + "<end>\n";
}

HWND ItemOf(QWidget* dialog, int id) {
    return ::GetDlgItem(HandleOf(dialog), id);
}

void Click(QWidget* dialog, int id) {
    ::SendMessage(HandleOf(dialog), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(ItemOf(dialog, id)));
}

std::vector<std::string> ListRows(HWND list) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.emplace_back(text);
    }
    return rows;
}

/// Drags local files over the widget and drops them in its middle.
void DropFiles(QWidget* widget, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint pos(widget->width() / 2, widget->height() / 2);
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(widget, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(widget, &drop);
}

class ChatWindowRoom : public ChatConnectionTest {
protected:
    void SetUp() override {
        ChatConnectionTest::SetUp();
        ASSERT_TRUE(server.isListening());
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
        // the login block's end: the room starts talking after it
        server.expect("<end>\n");
    }
    std::vector<std::string> Names() const { return testsupport::ListRows(dlg()->m_nameListBox); }
    /// Everything the client sent after the marker line it is made to send now.
    std::string SentSince(std::size_t* from) {
        static int serial = 0;
        const std::string marker = "#mark" + std::to_string(++serial) + "\n";
        EXPECT_EQ(dlg()->m_chatSocket.SendString(marker.c_str()), 0);
        EXPECT_TRUE(server.waitForReceived(QByteArray::fromStdString(marker), kWaitMs));
        const std::string all = server.received().toStdString();
        const std::size_t at = all.find(marker);
        const std::string fresh = all.substr(*from, at - *from);
        *from = at + marker.size();
        return fresh;
    }
};

TEST_F(ChatWindowRoom, BlockFillsTheNameListAndTheWhoisPageOpens) {
    server.send(
        QByteArray::fromStdString(Block("<newroom>\n<user> bob\n<user> carl waves\n<exit> Garden\n"
                                        "<iamignoring> carl\n<whois> bob\n"
                                        "<whois homepage> http://bob.example/\n")));
    std::vector<std::string> namesWhileShown;
    bool shown = false;
    modal_test::AnswerNextModal([&](QWidget* modal) {
        shown = modal->windowTitle() == "Who is...";
        namesWhileShown = Names();
        Click(modal, 1026);
    });
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return shown && !g_urlRequests.empty(); }));
    EXPECT_EQ(namesWhileShown, (std::vector<std::string>{"Ada", "bob", "carl"}));
    EXPECT_EQ(dlg()->m_nameListBox.GetItemData(0), USERFLAG_SELF);
    EXPECT_EQ(dlg()->m_nameListBox.GetItemData(2), USERFLAG_IGNORED);
    EXPECT_EQ(g_urlRequests.back().url, "http://bob.example/");
    EXPECT_EQ(g_urlRequests.back().target, "zeltodisplay");
    char** exits = dlg()->m_roomEngine.GetMenuList(MENU_ROOM_EXITS);
    ASSERT_NE(exits, nullptr);
    ASSERT_NE(exits[0], nullptr);
    EXPECT_STREQ(exits[0], "Garden");
}

struct ClosedInBoxCase {
    const char* name;
    std::string block;
};

void PrintTo(const ClosedInBoxCase& c, std::ostream* out) {
    *out << c.name;
}

class ChatWindowClosedInBox : public ChatWindowRoom, public ::testing::WithParamInterface<ClosedInBoxCase> {};

TEST_P(ChatWindowClosedInBox, NothingTouchesTheWindowAfterwards) {
    server.send(QByteArray::fromStdString(GetParam().block + "after the box\n" + Block("<user> later\n")));
    bool closed = false;
    modal_test::AnswerNextModal([&](QWidget* modal) {
        CloseWindow();
        closed = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->accept();
        else if (auto* files = qobject_cast<QFileDialog*>(modal))
            files->reject();
        else
            ::PostMessage(HandleOf(modal), WM_COMMAND, IDOK, 0);
    });
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return closed; }));
    EXPECT_TRUE(server.waitForDisconnect(kWaitMs));
    // what the box left behind is done with: nothing else comes up
    ASSERT_TRUE(testsupport::RunPendingEvents());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(GetChatState()->m_chatDlg, nullptr);
    EXPECT_EQ(GetChatState()->m_userList, nullptr);
    // a dialog prepared by the room was shown and deleted, or deleted with the window
    EXPECT_EQ(GetChatState()->m_emotionsDlg, nullptr);
    EXPECT_EQ(GetChatState()->m_buddyDlg, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ChatWindowClosedInBox,
    ::testing::Values(ClosedInBoxCase{"ErrorBox", Block("<error> Going down\n<user> late\n")},
                      ClosedInBoxCase{"WhoisDialog", Block("<whois> bob\n<tickermsg> hello\n")},
                      ClosedInBoxCase{"OpenFileDialog", Block("<ipaddress> bob 127.0.0.1\n<user> late\n")},
                      ClosedInBoxCase{"EmotionsDialog", Block("<emotions> smile\n")},
                      ClosedInBoxCase{"BuddyDialog", Block("<buddy> Ann\n")}),
    testsupport::PrintedName());

TEST_F(ChatWindowRoom, EmotionsDialogTakesASecondBlockWhileShown) {
    server.send(QByteArray::fromStdString(Block("<emotions> smile\n<emotions> wave\n")));
    // the second block comes once the first dialog is up and says so
    server.expect("#shown\n");
    server.send(QByteArray::fromStdString(Block("<emotions> nod\n")));
    int dialogs = 0;
    std::vector<std::string> globalAtFirst, globalAtEnd, local;
    modal_test::AnswerNextModal([&](QWidget* modal) {
        ++dialogs;
        globalAtFirst = ListRows(ItemOf(modal, 1096));
        local = ListRows(ItemOf(modal, 1097));
        dlg()->m_chatSocket.SendString("#shown\n");
        EXPECT_TRUE(testsupport::WaitUntil([&] { return ListRows(ItemOf(modal, 1096)).size() == 3; }));
        // the posted request of the second block finds this dialog shown and shows nothing more
        EXPECT_TRUE(testsupport::RunPendingEvents());
        globalAtEnd = ListRows(ItemOf(modal, 1096));
        Click(modal, IDOK);
    });
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return dialogs == 1 && GetChatState()->m_emotionsDlg == nullptr; }));
    ASSERT_TRUE(testsupport::RunPendingEvents());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(globalAtFirst, (std::vector<std::string>{"Smile", "Wave"}));
    EXPECT_EQ(globalAtEnd, (std::vector<std::string>{"Nod", "Smile", "Wave"}));
    // the first run's defaults, as the emotion list loaded them at the connection
    EXPECT_EQ(local, (std::vector<std::string>{"Bow", "Grin", "Laugh", "Nod", "Shake", "Smile", "Smirk"}));
}

TEST_F(ChatWindowRoom, BuddyDialogSendsItsChanges) {
    server.send(QByteArray::fromStdString(Block("<buddy> Ann\n<buddy> Bea\n")));
    bool done = false;
    modal_test::AnswerNextModal([&](QWidget* modal) {
        const HWND list = ItemOf(modal, 1086);
        EXPECT_EQ(ListRows(list), (std::vector<std::string>{"Ann", "Bea"}));
        ::SendMessage(list, LB_SETCURSEL, 0, 0);
        Click(modal, 1035);
        ::SetWindowText(ItemOf(modal, 1074), "Cid");
        Click(modal, 1049);
        Click(modal, IDOK);
        done = true;
    });
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done && GetChatState()->m_buddyDlg == nullptr; }));
    ASSERT_TRUE(server.waitForReceived("buddy remove Ann\n", kWaitMs));
    const std::string all = server.received().toStdString();
    EXPECT_NE(all.find("buddy add Cid\nbuddy remove Ann\n"), std::string::npos);
}

TEST_F(ChatWindowRoom, TickerStartsAfterTheWhoisDialogAndTheButtonsFollowTheRoom) {
    server.send(
        QByteArray::fromStdString(Block("<roomtype> Auditorium\n<serverversion> 2.2\n"
                                        "<tickermsg> First news\n<whois> bob\n<tickermsg> More news\n")));
    int periodWhileShown = -1;
    int messagesWhileShown = -1;
    bool askShown = false, mapShown = false;
    modal_test::AnswerNextModal([&](QWidget* modal) {
        periodWhileShown = dlg()->m_ticker->Period();
        messagesWhileShown = dlg()->m_ticker->MessageCount();
        askShown = dlg()->m_askButton.IsWindowVisible() && dlg()->m_askButton.IsWindowEnabled();
        mapShown = dlg()->m_mapButton.IsWindowVisible() && dlg()->m_mapButton.IsWindowEnabled();
        Click(modal, IDOK);
    });
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dlg()->m_ticker->Period() == 40; }));
    // the welcome started the ticker at its own pace; the block's start waits for the dialog
    EXPECT_EQ(periodWhileShown, 30);
    EXPECT_GE(messagesWhileShown, 3) << "the welcome and both lines are in already";
    EXPECT_TRUE(askShown);
    EXPECT_TRUE(mapShown);
    EXPECT_EQ(GetChatState()->m_isAuditorium, 1);
}

TEST_F(ChatWindowRoom, NameListOpensAndRefreshesThePrivateMessage) {
    server.send(QByteArray::fromStdString(Block("<newroom>\n<user> bob\n<user> carl\n")));
    server.expect("tell carl hi\r\n");
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    CUserListBox& names = dlg()->m_nameListBox;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return names.GetCount() == 3; }));
    QWidget* list = WidgetOf(names);
    auto middle = [&names](int row) {
        RECT rect;
        names.GetItemRect(row, &rect);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    // a double click on the own name opens nothing
    QTest::mouseClick(list, Qt::LeftButton, {}, middle(0));
    QTest::mouseDClick(list, Qt::LeftButton, {}, middle(0));
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 0);
    // the command opens the dialog for the selection
    names.SetSel(1, TRUE);
    names.SendMessage(WM_COMMAND, ID_USER_PRIVATE_MESSAGE, 0);
    ASSERT_EQ(GetChatState()->m_privMsgDlgOpen, 1);
    CPrivMsgDlg& dialog = dlg()->m_privMsgDlg;
    EXPECT_EQ(dialog.m_recipients.GetWindowText(), "bob");
    // a double click on another name refreshes the open dialog: each recipient listed once
    QTest::mouseClick(list, Qt::LeftButton, {}, middle(2));
    QTest::mouseDClick(list, Qt::LeftButton, {}, middle(2));
    EXPECT_EQ(dialog.m_recipients.GetWindowText(), "carl");
    EXPECT_EQ(dialog.m_recipients.GetCount(), 1);
    dialog.m_message.SetWindowText("hi");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(server.waitForReceived("tell carl hi\r\n", kWaitMs));
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 0);
}

TEST_F(ChatWindowRoom, DroppedFileAsksWhomAndRequestsTheAddress) {
    server.send(QByteArray::fromStdString(Block("<newroom>\n<user> bob\n")));
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dlg()->m_nameListBox.GetCount() == 2; }));
    std::size_t from = server.received().size();
    QWidget* display = WidgetOf(dlg()->m_chatDisplay);

    // two files at once: nothing is asked or sent
    DropFiles(display, {"/tmp/one.txt", "/tmp/two.txt"});
    EXPECT_EQ(SentSince(&from), "");

    // one file: the send-file dialog names it and the chosen user's address is asked for
    std::string caption;
    modal_test::AnswerNextModal([&](QWidget* modal) {
        caption = [&] {
            char text[400] = {};
            ::GetWindowText(ItemOf(modal, 1104), text, sizeof text);
            return std::string(text);
        }();
        const HWND users = ItemOf(modal, 1001);
        const int row = static_cast<int>(::SendMessage(users, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>("bob")));
        ::SendMessage(users, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        Click(modal, IDOK);
    });
    DropFiles(display, {"/tmp/picture.gif"});
    EXPECT_EQ(caption, "Send: /tmp/picture.gif to");
    EXPECT_EQ(SentSince(&from), "\x01<begin>\n<ipaddress> bob\n<end>\n");
    EXPECT_EQ(GetChatState()->m_sendFilePending, 1);
    EXPECT_STREQ(GetChatState()->m_sendFilePath, "/tmp/picture.gif");

    // a path of 256 characters or more is refused with its box
    GetChatState()->m_sendFilePending = 0;
    AnsweredBox box;
    AnswerNextModal(&box);
    DropFiles(display, {QString::fromStdString("/tmp/" + std::string(260, 'p'))});
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.text, "Filename Too Long.");
    EXPECT_EQ(SentSince(&from), "");
    EXPECT_EQ(GetChatState()->m_sendFilePending, 0);
}

}  // namespace
}  // namespace chat_dlg_test
