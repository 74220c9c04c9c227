// Insert Sound: the sounds directory's WAVE files listed by name, the chosen one's tag inserted into
// the input line, and playing that takes the name only as a file name inside the directory.
#include "dialogs/insert_sound_dlg.h"

#include <QDir>
#include <QFile>

#include "platform/controls/combo_box.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/dialog_members.h"

namespace dialog_test {
namespace {

// Each test puts small files into a sounds directory, runs the dialog and reads or sets its combo
// box from the callback while the dialog is open. MakeSounds has to run before the dialog, which
// lists what it finds on disk. Combo reaches the bound control through InsertSoundMembers, and
// what OK or Cancel did to the text is read from the fixture's input line.
class InsertSoundTest : public DialogTest {
protected:
    /// Makes the files in dir/sounds.
    static void MakeSounds(const QString& installPath, const std::vector<QString>& names) {
        const QString sounds = installPath + "/sounds";
        ASSERT_TRUE(QDir().mkpath(sounds));
        for (const QString& name : names) {
            QFile file(sounds + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
    }
    // The install path that the dialog uses in the tests that write no InstallPath setting.
    QString DefaultInstallPath() const { return home.dataHome() + "/zelto"; }

    static std::vector<std::string> Entries(CInsertSoundDlg& dialog) {
        CComboBox& combo = Combo(dialog);
        std::vector<std::string> entries;
        for (int i = 0; i < combo.GetCount(); ++i) {
            std::string text;
            combo.GetLBText(i, text);
            entries.push_back(text);
        }
        return entries;
    }
    /// The combo box the dialog binds to its sound list control.
    static CComboBox& Combo(CInsertSoundDlg& dialog) { return InsertSoundMembers::SoundCombo(dialog); }
};

using Names = std::vector<std::string>;

TEST_F(InsertSoundTest, ListsTheSoundNamesSorted) {
    MakeSounds(DefaultInstallPath(), {"CHEER.WAV", "boo.wav", "a.wav.wav", "ApPlAuSe.Wav", "notes.txt", "wav",
                                      "x.wave", "intro.wav.bak"});
    // The extension counts in any letter case, and a name is shown with one capital followed by
    // small letters: ApPlAuSe.Wav becomes Applause. a.wav.wav becomes A, losing both endings, and
    // the file called wav has no dot and is left out.
    CInsertSoundDlg dialog;
    Names entries;
    int selected = 0;
    Run(dialog, [&](CDialog& d) {
        entries = Entries(dialog);
        selected = Combo(dialog).GetCurSel();
        Press(d, IDCANCEL);
    });
    // "intro.wav.bak" does not end in .wav; "x.wave" neither
    EXPECT_EQ(entries, (Names{"A", "Applause", "Boo", "Cheer"}));
    EXPECT_EQ(selected, CB_ERR) << "nothing is chosen at first";
}

TEST_F(InsertSoundTest, TheInstallPathSettingNamesTheDirectory) {
    const QString elsewhere = home.root() + "/install";
    MakeSounds(elsewhere, {"Gong.wav"});
    MakeSounds(DefaultInstallPath(), {"Other.wav"});
    struct Row {
        QString setting;
        Names want;
    };
    // A trailing slash makes no difference. A directory that does not exist gives an empty list,
    // not the default directory's Other.wav.
    const Row rows[] = {
        {elsewhere, {"Gong"}},
        {elsewhere + "/", {"Gong"}},
        {home.root() + "/nowhere", {}},
    };
    for (const Row& row : rows) {
        // The setting is written before the dialog is created, so that each row's dialog finds its
        // own directory.
        app.WriteProfileString("Main", "InstallPath", row.setting.toLocal8Bit().constData());
        CInsertSoundDlg dialog;
        Names entries;
        Run(dialog, [&](CDialog& d) {
            entries = Entries(dialog);
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(entries, row.want) << row.setting.toStdString();
    }
}

TEST_F(InsertSoundTest, OkInsertsTheTagOfTheChosenSound) {
    MakeSounds(DefaultInstallPath(), {"CHEER.WAV", "boo.wav"});
    struct Row {
        const char* choose;  // NULL: nothing chosen
        const char* want;
    };
    const Row rows[] = {
        {"Cheer", "<snd=Cheer>(Cheer)"},
        {"Boo", "<snd=Boo>(Boo)"},
        {nullptr, "<snd=>()"},
    };
    for (const Row& row : rows) {
        input.SetWindowText("hi  all");
        // The caret stands between the two spaces, so the inserted tag ends up with one space on
        // either side.
        input.SetSel(3, 3);
        CInsertSoundDlg dialog;
        const int result = Run(dialog, [&](CDialog& d) {
            // Without a choice the selection stays empty, and OK still inserts a tag, with nothing
            // in the places of the name.
            if (row.choose) Combo(dialog).SelectString(-1, row.choose);
            Press(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(input.GetWindowText(), std::string("hi ") + row.want + " all");
    }
}

// Whatever the entry says, Play Sound stays inside the sounds directory; playing returns and the
// dialog goes on.
TEST_F(InsertSoundTest, PlaySoundWithAnyEntryKeepsTheDialogWorking) {
    MakeSounds(DefaultInstallPath(), {"boo.wav"});
    const char* names[] = {"Boo", "../boo", "/etc/passwd", "a\\b", ".."};
    for (const char* name : names) {
        CInsertSoundDlg dialog;
        const int result = Run(dialog, [&](CDialog& d) {
            CComboBox& combo = Combo(dialog);
            // The index that AddString returns is used, so it does not matter where the list puts
            // the new entry. Boo is then listed twice, once from the file.
            combo.SetCurSel(combo.AddString(name));
            Press(d, IDC_PLAY_SOUND);
            Press(d, IDOK);
        });
        EXPECT_EQ(result, IDOK) << name;
    }
}

TEST_F(InsertSoundTest, CancelInsertsNothing) {
    MakeSounds(DefaultInstallPath(), {"boo.wav"});
    input.SetWindowText("keep");
    CInsertSoundDlg dialog;
    EXPECT_EQ(Run(dialog, [](CDialog& d) { Press(d, IDCANCEL); }), IDCANCEL);
    EXPECT_EQ(input.GetWindowText(), "keep");
}

}  // namespace
}  // namespace dialog_test
