// The Avatars page: the server's limit on the submit button, the slider's bounds from the
// settings and the label, the showing switch with its block, and the upload of a custom avatar
// in Base64 pieces with its refusals.
#include "dialogs/avatar_tab.h"

#include <QFile>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <memory>

#include "platform/app/win_app.h"
#include "res/preferences_templates.h"
#include "tests/dialogs/preferences_fixture.h"

using namespace prefs_test;

namespace {

constexpr int kAvatarsPage = 3;

// The length is taken with strlen, so bytes cannot contain a zero byte.
struct Base64Case {
    const char* bytes;
    const char* text;
};

// The lengths cover each remainder modulo 3: "abc" needs no padding, "ab" ends in one "=", "a" in
// two. The bytes ff fe fd split into the six-bit values 63, 63, 59 and 61, giving "//79";
// sign-extended bytes would spoil this.
TEST(Base64Append, TheStandardFormWithPadding) {
    const Base64Case cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"abcd", "YWJjZA=="}, {"\xff\xfe\xfd", "//79"},
    };
    for (const Base64Case& c : cases) {
        char text[16] = "";
        EXPECT_EQ(Base64Append(reinterpret_cast<const unsigned char*>(c.bytes),
                               static_cast<int>(std::strlen(c.bytes)), text),
                  1);
        EXPECT_STREQ(text, c.text) << c.bytes;
    }
    // Text already there is kept: a length of 0 or below returns 0 and changes nothing, a positive
    // one appends. The call takes no buffer size, so the array must have room, here for 8
    // characters and the terminator.
    char text[16] = "keep";
    EXPECT_EQ(Base64Append(reinterpret_cast<const unsigned char*>("x"), 0, text), 0);
    EXPECT_EQ(Base64Append(reinterpret_cast<const unsigned char*>("x"), -1, text), 0);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(Base64Append(reinterpret_cast<const unsigned char*>("abc"), 3, text), 1);
    EXPECT_STREQ(text, "keepYWJj");
}

class AvatarPageTest : public PreferencesTest {
protected:
    /// A file of n bytes beginning with the signature (shorter files: its first bytes).
    std::string MakeFile(const char* name, std::size_t n, const char* signature = "GIF89a") {
        std::string bytes(n, '\0');
        // The step of 7 is odd, so the bytes run through all 256 values before they repeat, and a
        // misplaced piece shows in the encoded text.
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
        // Stops at the end of the file or of the signature: with n = 2 only "GI" is written.
        for (std::size_t i = 0; i < n && signature[i]; ++i) bytes[i] = signature[i];
        const std::string path = home.path(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    /// Submits the file on the running page; returns the text of the box it showed ("" for none).
    std::string Submit(CAvatarTab& page, const std::string& path) {
        // Shared by both callbacks and this function, so it stays alive even if the wait below
        // gives up first.
        struct Answer {
            bool submitted = false;
            bool finished = false;
            std::string text;
        };
        auto answer = std::make_shared<Answer>();
        QWidget* sheet = WidgetOf(*page.GetSheet());
        // The first callback acts once the second returns true. A box opened inside
        // SubmitAvatarFile makes the active modal differ from the sheet; it is read and accepted,
        // which lets the call return. Without a box, submitted ends the waiting afterwards: the
        // modal is then the sheet, the cast gives null and the text stays empty.
        modal_test::AnswerNextModal(
            [answer](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    answer->text = box->text().toStdString();
                    box->accept();
                }
                answer->finished = true;
            },
            [answer, sheet] {
                QWidget* modal = QApplication::activeModalWidget();
                return answer->submitted || (modal && modal != sheet);
            });
        // What the tests count afterwards belongs to this one submission.
        socket.sent.clear();
        page.SubmitAvatarFile(path.c_str());
        // Set only after the call: set earlier, the answer could run before the box opens and
        // leave it waiting.
        answer->submitted = true;
        // the answer has looked once more, so that it takes no later box
        EXPECT_TRUE(testsupport::WaitUntil([answer] { return answer->finished; }));
        return answer->text;
    }

    // Opens the sheet on the Avatars page and runs act inside its modal loop. act has to press OK
    // or Cancel, or the sheet stays open; the result tells which.
    int RunAvatars(const std::function<void(CAvatarTab&, CConfigDlg&)>& act) {
        CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, kAvatarsPage);
        return RunSheet(sheet, [&](CConfigDlg& dlg) { act(*dlg.m_pAvatarTab, dlg); });
    }
};

// A limit of 0 means no custom avatars: the refusal text replaces the hint. The limit is set
// before each sheet is built, so the second value needs a second sheet.
TEST_F(AvatarPageTest, NoCustomAvatarsDisablesTheButton) {
    GetChatState()->m_avatarSizeLimit = 0;
    RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        EXPECT_FALSE(page.GetDlgItem(IDC_SUBMIT_AVATAR)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_AVATAR_HINT)->IsWindowVisible());
        EXPECT_TRUE(page.GetDlgItem(IDC_AVATAR_REFUSED)->IsWindowVisible());
        dlg.PressButton(PSBTN_OK);
    });
    GetChatState()->m_avatarSizeLimit = 100;
    RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        EXPECT_TRUE(page.GetDlgItem(IDC_SUBMIT_AVATAR)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(IDC_AVATAR_HINT)->IsWindowVisible());
        EXPECT_FALSE(page.GetDlgItem(IDC_AVATAR_REFUSED)->IsWindowVisible());
        dialog_test::SaveShot(WidgetOf(dlg), "preferences_avatars.png");
        dlg.PressButton(PSBTN_OK);
    });
}

TEST_F(AvatarPageTest, TheLimitIsInclusiveAndARefusalNamesItTwice) {
    GetChatState()->m_avatarSizeLimit = 100;
    const std::string exact = MakeFile("exact.gif", 100);
    const std::string over = MakeFile("over.gif", 101);
    RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        EXPECT_EQ(Submit(page, exact), "");
        // The opening line, one piece for the 100 bytes and the closing line.
        EXPECT_EQ(socket.sent.size(), 3u);
        EXPECT_EQ(Submit(page, over),
                  "The server you are connected to will not accept avatars with a file size greater than 100 "
                  "bytes.  Choose a .GIF file that is no larger than100 bytes.");
        EXPECT_TRUE(socket.sent.empty());
        dlg.PressButton(PSBTN_OK);
    });
    // In the int field this is -1; it must not act as a small bound, so 100000 bytes still go
    // through.
    GetChatState()->m_avatarSizeLimit = static_cast<int>(0xFFFFFFFFu);
    const std::string large = MakeFile("large.gif", 100000);
    RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        EXPECT_EQ(Submit(page, large), "");
        // Two sends for the opening and closing, and the pieces of 1200 bytes rounded up: 101199 /
        // 1200 = 84, the last holding 400 bytes, 86 in all.
        EXPECT_EQ(socket.sent.size(), 2u + (100000 + 1199) / 1200);
        dlg.PressButton(PSBTN_OK);
    });
}

// The files are far below the limit of 1000, so the size cannot cause the refusals. The two-byte
// file begins correctly with "GI" but is too short for the whole signature.
TEST_F(AvatarPageTest, TheSignatureIsCheckedIgnoringCase) {
    GetChatState()->m_avatarSizeLimit = 1000;
    const std::string small = MakeFile("small.gif", 10, "gif87a");
    const std::string twoBytes = MakeFile("two.gif", 2);
    const std::string png = MakeFile("picture.gif", 10, "\x89PNG");
    RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        EXPECT_EQ(Submit(page, small), "");
        ASSERT_EQ(socket.sent.size(), 3u);
        EXPECT_EQ(Submit(page, twoBytes), "The file you selected was not a .GIF file");
        EXPECT_TRUE(socket.sent.empty());
        EXPECT_EQ(Submit(page, png), "The file you selected was not a .GIF file");
        EXPECT_TRUE(socket.sent.empty());
        // a directory or a missing file is not read at all
        EXPECT_NE(Submit(page, home.path("")), "");
        EXPECT_NE(Submit(page, home.path("missing.gif")), "");
        EXPECT_TRUE(socket.sent.empty());
        dlg.PressButton(PSBTN_OK);
    });
}

// 1200 is divisible by 3, so the full piece becomes 1600 characters without padding, and the one
// byte left becomes 4 characters ending in "==". That is why the joined pieces equal the encoding
// of the whole file.
TEST_F(AvatarPageTest, A1201ByteFileGoesInTwoPieces) {
    GetChatState()->m_avatarSizeLimit = 5000;
    const std::string path = MakeFile("avatar.gif", 1201);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        EXPECT_EQ(Submit(page, path), "");
        dlg.PressButton(PSBTN_OK);
    });
    ASSERT_EQ(socket.sent.size(), 4u);
    EXPECT_EQ(socket.sent[0], "\x01<begin>\n<avatar> base64 gif ");
    EXPECT_EQ(socket.sent[1].size(), 1600u);
    EXPECT_EQ(socket.sent[2].size(), 4u);
    EXPECT_EQ(socket.sent[2].substr(2), "==");
    EXPECT_EQ(socket.sent[3], "\n<end>\n");
    EXPECT_EQ(socket.sent[1] + socket.sent[2], whole.toBase64().toStdString());
}

// SlowCon is the slider's maximum, FastCon its minimum. A delay outside them moves to the nearer
// bound: 90 within 1 to 60 shows 60, and 0 within 1 to 120 shows 1. With both at 0 the only
// position is 0, so 7 becomes 0.
TEST_F(AvatarPageTest, TheDelayIsKeptWithinTheSlidersBounds) {
    struct Case {
        int slowCon;
        int fastCon;
        int delay;
        int shown;
    } cases[] = {{60, 1, 90, 60}, {120, 1, 0, 1}, {120, 5, 30, 30}, {0, 0, 7, 0}};
    for (const Case& c : cases) {
        AfxGetApp()->WriteProfileInt("Main", "SlowCon", c.slowCon);
        AfxGetApp()->WriteProfileInt("Main", "FastCon", c.fastCon);
        GetChatState()->m_avatarDelay = c.delay;
        RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
            EXPECT_EQ(page.GetDlgItem(IDC_DELAY_LABEL)->GetWindowText(),
                      std::to_string(c.shown) + " Seconds");
            auto* slider = qobject_cast<QSlider*>(ControlOf(page, IDC_DELAY_SLIDER));
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->minimum(), c.fastCon);
            EXPECT_EQ(slider->maximum(), c.slowCon);
            EXPECT_EQ(slider->value(), c.shown);
            dlg.PressButton(PSBTN_OK);
        });
        // OK leaves the bounded delay in the chat state, not the one set before.
        EXPECT_EQ(GetChatState()->m_avatarDelay, c.shown) << c.delay;
    }
}

TEST_F(AvatarPageTest, TheSliderTakesEffectAtOnceAndCancelKeepsIt) {
    GetChatState()->m_avatarDelay = 10;
    const int result = RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        auto* slider = qobject_cast<QSlider*>(ControlOf(page, IDC_DELAY_SLIDER));
        ASSERT_NE(slider, nullptr);
        slider->setFocus();
        slider->triggerAction(QAbstractSlider::SliderMove);
        // With tracking on, a new position also raises the slider's action, as a drag does;
        // setValue would not.
        slider->setSliderPosition(30);
        EXPECT_EQ(GetChatState()->m_avatarDelay, 30);
        EXPECT_EQ(page.GetDlgItem(IDC_DELAY_LABEL)->GetWindowText(), "30 Seconds");
        dlg.PressButton(PSBTN_CANCEL);
    });
    // Cancel does not bring back the 10: the delay stays changed in the chat state and is stored
    // in the profile too.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(GetChatState()->m_avatarDelay, 30);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Main", "Delay", 0), 30);
}

TEST_F(AvatarPageTest, TheShowingSwitchIsStoredAndAnnouncedAtOnce) {
    GetChatState()->m_showAvatars = 1;
    RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_SHOW_AVATARS), static_cast<UINT>(BST_CHECKED));
        auto* box = qobject_cast<QAbstractButton*>(ControlOf(page, IDC_SHOW_AVATARS));
        ASSERT_NE(box, nullptr);
        box->click();
        EXPECT_EQ(GetChatState()->m_showAvatars, 0);
        EXPECT_EQ(AfxGetApp()->GetProfileString("Main", "Show Avatars", ""), "No");
        // Comparing the whole list shows that opening the page announced nothing and the click
        // sent exactly one block.
        EXPECT_EQ(protocol.raws, (std::vector<std::string>{"\x01<begin>\n<displayavatars> off\n<end>\n"}));
        box->click();
        EXPECT_EQ(GetChatState()->m_showAvatars, 1);
        EXPECT_EQ(AfxGetApp()->GetProfileString("Main", "Show Avatars", ""), "Yes");
        EXPECT_EQ(protocol.raws.back(), "\x01<begin>\n<displayavatars> on\n<end>\n");
        dlg.PressButton(PSBTN_CANCEL);
    });
    // One block for each of the two clicks; Cancel adds none.
    EXPECT_EQ(protocol.raws.size(), 2u);
    // with IRC nothing is announced
    GetChatState()->m_protocolType = PROTOCOL_IRC;
    RunAvatars([&](CAvatarTab& page, CConfigDlg& dlg) {
        // The second click above left the switch on, so this one turns it off: the state changes
        // although no block is sent.
        qobject_cast<QAbstractButton*>(ControlOf(page, IDC_SHOW_AVATARS))->click();
        dlg.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(protocol.raws.size(), 2u);
    EXPECT_EQ(GetChatState()->m_showAvatars, 0);
}

}  // namespace
