// About: the module's name, one blank and the client version.
#include "dialogs/about_dlg.h"

#include <cstring>

#include "platform/app/string_table.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

TEST_F(DialogTest, AboutShowsTheNameOneBlankAndTheVersion) {
    // The chat state outlives this test and the fixture does not put the version back, so the
    // whole field is saved here and restored at the end.
    char saved[CHAT_FIELD_SIZE];
    std::memcpy(saved, GetChatState()->m_clientVersion, sizeof saved);
    // The trailing blank shows that the dialog leaves the version text untrimmed.
    std::snprintf(GetChatState()->m_clientVersion, CHAT_FIELD_SIZE, "%s", "2.2 ns ");
    const std::string name = LoadStringText(57345);
    ASSERT_FALSE(name.empty());

    CAboutDlg dialog;
    std::string shown;
    const int result = Run(dialog, [&](CDialog& d) {
        shown = TextOf(d, IDC_ABOUT_VERSION);
        Press(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, name + " " + "2.2 ns ");
    std::memcpy(GetChatState()->m_clientVersion, saved, sizeof saved);
}

}  // namespace
}  // namespace dialog_test
