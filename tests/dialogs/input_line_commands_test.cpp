// Alt+S posts its command to the input line, which runs the Insert Sound dialog, gets the tag at
// its caret and takes the focus back. (Alt+R: insert_url_dlg_test.cpp, after the first run of
// Insert URL, whose remembered texts belong to the module.)
#include <QDir>
#include <QFile>

#include "platform/controls/combo_box.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/dialog_members.h"

namespace dialog_test {
namespace {

TEST_F(DialogTest, InsertSoundCommandOfTheInputLine) {
    const QString sounds = home.dataHome() + "/zelto/sounds";
    ASSERT_TRUE(QDir().mkpath(sounds));
    QFile cheer(sounds + "/CHEER.WAV");
    ASSERT_TRUE(cheer.open(QIODevice::WriteOnly));
    cheer.close();
    RunInputCommand(CChatInput::ID_INSERT_SOUND, [](CWnd* d) {
        // the input line runs a dialog object of its own: the modal window's permanent object
        auto* dialog = dynamic_cast<CInsertSoundDlg*>(d);
        ASSERT_NE(dialog, nullptr);
        InsertSoundMembers::SoundCombo(*dialog).SetCurSel(0);
    });
    EXPECT_EQ(input.GetWindowText(), "<snd=Cheer>(Cheer)");
    EXPECT_EQ(::GetFocus(), input.GetSafeHwnd());
}

}  // namespace
}  // namespace dialog_test
