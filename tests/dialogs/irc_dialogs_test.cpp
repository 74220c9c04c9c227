// The IRC mode's dialogs: the connect dialog with the "IRC" settings, the channel password dialog
// (whose key never reaches the settings), the nickname dialog, and the two of them run before a
// connection.
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include "dialogs/channel_password_dlg.h"
#include "dialogs/irc_connect_dlg.h"
#include "dialogs/nickname_dlg.h"
#include "platform/app/string_table.h"
#include "protocol/irc_protocol.h"
#include "res/irc_dialog_templates.h"
#include "res/resource_ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

// The tests fill in each dialog from a callback while it is up, then check the global ChatState
// and the IRC section of the settings for what was kept and what was not. Settings are read with
// (none) as the default, which tells an entry that was never written from one written as empty
// text. The fixture blanks the names and password in the chat state before each test and restores
// them afterwards. The last test lets PrepareConnect run the dialogs itself and answers them from
// a timer.
std::string IrcSetting(const char* entry) {
    return AfxGetApp()->GetProfileString("IRC", entry, "(none)");
}

/// The settings file's whole text, to look for what must not be in it.
std::string SettingsText() {
    QFile file(QString::fromStdString(AfxGetApp()->GetProfilePath()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

constexpr int kAnswerTickMs = 10;

class IrcDialogTest : public DialogTest {
protected:
    // The base fixture goes first, so the saved copy holds the state as that fixture left it. The
    // names and the password are then emptied at their first character, so that nothing from an
    // earlier test turns up in a dialog.
    void SetUp() override {
        DialogTest::SetUp();
        ChatState* state = GetChatState();
        saved = *state;
        state->m_nickname[0] = state->m_userId[0] = state->m_realName[0] = state->m_password[0] = '\0';
        state->m_askPassword = 0;
    }
    // The four members copied into the saved state keep their present values, so that assigning
    // the whole struct puts back everything else without bringing back old values of those four.
    void TearDown() override {
        ChatState* state = GetChatState();
        saved.m_protocol = state->m_protocol;
        saved.m_roomProtocol = state->m_roomProtocol;
        saved.m_input = state->m_input;
        saved.m_userList = state->m_userList;
        *state = saved;
        DialogTest::TearDown();
    }

    /// Presses OK while the "Nickname Required" box is expected: reads the box, closes it, and
    /// tells whether the dialog was still open afterwards.
    void PressOkExpectingTheNicknameBox(CDialog& dialog, std::string* boxTitle, std::string* boxText) {
        // The answer is arranged before OK is pressed, because Press returns only once the box is
        // closed. The condition asks for a QMessageBox, since the dialog below it is modal too and
        // must not be taken for the box.
        modal_test::AnswerNextModal(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (box == nullptr) return;
                *boxTitle = box->windowTitle().toStdString();
                *boxText = box->text().toStdString();
                box->accept();
            },
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
        Press(dialog, IDOK);
    }

    ChatState saved;
};

TEST_F(IrcDialogTest, ConnectShowsTheDefaultsOnFirstUse) {
    CIrcConnectDlg dialog;
    std::string user, nick, description, status, caption;
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      user = TextOf(d, IDC_IRC_USER_EDIT);
                      nick = TextOf(d, IDC_IRC_NICK_EDIT);
                      description = TextOf(d, IDC_IRC_DESCRIPTION_EDIT);
                      status = TextOf(d, IDC_IRC_STATUS);
                      caption = WidgetOf(d)->windowTitle().toStdString();
                      SaveShot(WidgetOf(d), "irc_connect_dlg.png");
                      Press(d, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(caption, "Connect to IRC Chat");
    EXPECT_EQ(user, "MyUserName");
    EXPECT_EQ(nick, "MyNick");
    EXPECT_EQ(description, "Any Description");
    EXPECT_EQ(status, LoadStringText(IDS_FULL_NAME));
    // cancelled: nothing written
    EXPECT_EQ(IrcSetting("Nick"), "(none)");
    EXPECT_STREQ(GetChatState()->m_nickname, "");
}

TEST_F(IrcDialogTest, ConnectKeepsWhatIsAcceptedAndShowsItNextTime) {
    {
        // The inner scope destroys this dialog, so the name that the second one shows has to come
        // from what was stored, not from the object.
        CIrcConnectDlg dialog;
        EXPECT_EQ(Run(dialog,
                      [](CDialog& d) {
                          SetText(d, IDC_IRC_USER_EDIT, "lovelace");
                          SetText(d, IDC_IRC_NICK_EDIT, "ada");
                          SetText(d, IDC_IRC_DESCRIPTION_EDIT, "");
                          Press(d, IDOK);
                      }),
                  IDOK);
    }
    const ChatState* state = GetChatState();
    EXPECT_STREQ(state->m_userId, "lovelace");
    EXPECT_STREQ(state->m_nickname, "ada");
    EXPECT_STREQ(state->m_realName, "");
    EXPECT_EQ(IrcSetting("UserId"), "lovelace");
    EXPECT_EQ(IrcSetting("Nick"), "ada");
    // An empty description is accepted and written as an empty entry; had it been skipped, this
    // would read (none).
    EXPECT_EQ(IrcSetting("Description"), "");
    CIrcConnectDlg again;
    std::string nick;
    Run(again, [&](CDialog& d) {
        nick = TextOf(d, IDC_IRC_NICK_EDIT);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(nick, "ada");
}

TEST_F(IrcDialogTest, ConnectRefusesAnEmptyNicknameAndStaysOpen) {
    CIrcConnectDlg dialog;
    std::string title, text;
    bool stillOpen = false;
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      SetText(d, IDC_IRC_NICK_EDIT, "");
                      SetText(d, IDC_IRC_USER_EDIT, "someone");
                      PressOkExpectingTheNicknameBox(d, &title, &text);
                      stillOpen = d.IsWindow() && WidgetOf(d)->isVisible();
                      Press(d, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(title, "Nickname Required");
    EXPECT_EQ(text, "You must specify a nickname to continue");
    EXPECT_TRUE(stillOpen);
    // The refused OK does not store the user name either, although that field was filled in.
    EXPECT_EQ(IrcSetting("UserId"), "(none)");
}

TEST_F(IrcDialogTest, NamesAreCutToWhatTheChatStateKeeps) {
    CIrcConnectDlg dialog;
    const std::string longName(150, 'n');
    Run(dialog, [&](CDialog& d) {
        SetText(d, IDC_IRC_NICK_EDIT, longName.c_str());
        Press(d, IDOK);
    });
    // One element of the field is left for the terminating null, so CHAT_FIELD_SIZE - 1 of the 150
    // characters remain. The setting has to hold the same cut name as the chat state, not the text
    // as typed.
    EXPECT_EQ(std::string(GetChatState()->m_nickname), longName.substr(0, CHAT_FIELD_SIZE - 1));
    EXPECT_EQ(IrcSetting("Nick"), std::string(GetChatState()->m_nickname));
}

TEST_F(IrcDialogTest, ThePasswordKeepsNinetyNineCharactersAndIsNeverStored) {
    // The letter changes halfway through the 120 characters, so a cut that kept the end instead of
    // the beginning would show in the comparison.
    const std::string key = std::string(60, 'k') + std::string(60, 'K');
    CChannelPasswordDlg dialog;
    bool focused = false;
    bool masked = false;
    std::string caption;
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      caption = WidgetOf(d)->windowTitle().toStdString();
                      focused = ::GetFocus() == d.GetDlgItem(IDC_CHANNEL_PASSWORD_EDIT)->GetSafeHwnd();
                      masked = (d.GetDlgItem(IDC_CHANNEL_PASSWORD_EDIT)->GetStyle() & ES_PASSWORD) != 0;
                      SetText(d, IDC_CHANNEL_PASSWORD_EDIT, key.c_str());
                      Press(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(caption, "Password Required");
    EXPECT_TRUE(focused);
    EXPECT_TRUE(masked);
    EXPECT_EQ(std::string(GetChatState()->m_password), key.substr(0, CHAT_FIELD_SIZE - 1));
    // Six letters are enough to find the key even if only a piece of its beginning had been
    // written.
    EXPECT_EQ(SettingsText().find("kkkkkk"), std::string::npos);
}

TEST_F(IrcDialogTest, TheNicknameDialogStartsSelectedAndStoresTheNewName) {
    // SetUp has emptied the nickname in the chat state, so the name that the dialog offers comes
    // from this setting.
    AfxGetApp()->WriteProfileString("IRC", "Nick", "ada");
    CNicknameDlg dialog;
    std::string shown;
    int start = -1;
    int end = -1;
    bool focused = false;
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      shown = TextOf(d, IDC_NEW_NICK_EDIT);
                      SaveShot(WidgetOf(d), "nickname_dlg.png");
                      auto* edit = static_cast<CEdit*>(d.GetDlgItem(IDC_NEW_NICK_EDIT));
                      // The selection is read before SetText replaces the text. From 0 to 3 it
                      // covers all of "ada", so typing would replace the old name.
                      edit->GetSel(start, end);
                      focused = ::GetFocus() == edit->GetSafeHwnd();
                      SetText(d, IDC_NEW_NICK_EDIT, "adele");
                      Press(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(shown, "ada");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    EXPECT_TRUE(focused);
    EXPECT_EQ(IrcSetting("Nick"), "adele");
    EXPECT_STREQ(GetChatState()->m_nickname, "adele");
}

TEST_F(IrcDialogTest, TheNicknameDialogRefusesAnEmptyName) {
    CNicknameDlg dialog;
    std::string title, text;
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      SetText(d, IDC_NEW_NICK_EDIT, "");
                      PressOkExpectingTheNicknameBox(d, &title, &text);
                      Press(d, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(title, "Nickname Required");
    EXPECT_EQ(IrcSetting("Nick"), "(none)");
}

TEST_F(IrcDialogTest, PrepareConnectRunsTheDialogsAndStopsAtACancel) {
    CIrcProtocol client;
    struct Row {
        const char* name;
        int askPassword;
        int connectAnswer;
        int passwordAnswer;
        int result;
    };
    // A passwordAnswer of 0 means that the password dialog must not come up, either because the
    // connect dialog is cancelled or because askPassword is 0. The result is 1 only if each dialog
    // that comes up is accepted.
    const Row rows[] = {
        {"connect cancelled", 0, IDCANCEL, 0, 0},
        {"connect accepted", 0, IDOK, 0, 1},
        {"password cancelled", 1, IDOK, IDCANCEL, 0},
        {"password given", 1, IDOK, IDOK, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GetChatState()->m_askPassword = row.askPassword;
        // each dialog that comes up is answered once, by its caption
        std::vector<std::string> captions;
        QTimer answerer;
        // PrepareConnect does not return while a dialog is up, so the answers come from a timer
        // that fires inside the dialogs' own modal loops.
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!IsActiveModal(modal)) return;
            const std::string caption = modal->windowTitle().toStdString();
            // The answer is posted, so another tick can come before the dialog has closed; the
            // caption noted last keeps it from being answered twice. This works because the two
            // dialogs have different captions.
            if (!captions.empty() && captions.back() == caption) return;
            captions.push_back(caption);
            const int button = caption == "Password Required" ? row.passwordAnswer : row.connectAnswer;
            ::PostMessage(reinterpret_cast<HWND>(modal), WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        answerer.start(kAnswerTickMs);
        EXPECT_EQ(client.PrepareConnect(), row.result);
        // The captions are compared in order, so the connect dialog has to come before the
        // password dialog.
        const std::vector<std::string> expected =
            row.passwordAnswer != 0 ? std::vector<std::string>{"Connect to IRC Chat", "Password Required"}
                                    : std::vector<std::string>{"Connect to IRC Chat"};
        EXPECT_EQ(captions, expected);
    }
}

}  // namespace
}  // namespace dialog_test
