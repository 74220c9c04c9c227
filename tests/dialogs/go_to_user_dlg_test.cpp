// Go To User: the "/goto" command line for the name, handed to the current protocol as if typed.
#include "dialogs/go_to_user_dlg.h"

#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

TEST_F(DialogTest, GoToUserSendsTheCommandLine) {
    struct Row {
        std::string name;
        std::string want;
    };
    const Row rows[] = {
        {"Bob", "/goto Bob\n"},
        {"", "/goto \n"},
        {std::string(248, 'n'), "/goto " + std::string(248, 'n') + "\n"},
        // a longer name is cut so that the line keeps its end
        {std::string(255, 'n'), "/goto " + std::string(248, 'n') + "\n"},
    };
    for (const Row& row : rows) {
        protocol.inputs.clear();
        CGoToUserDlg dialog;
        bool focused = false;
        const int result = Run(dialog, [&](CDialog& d) {
            focused = ::GetFocus() == d.GetDlgItem(IDC_GO_TO_USER_EDIT)->GetSafeHwnd();
            SetText(d, IDC_GO_TO_USER_EDIT, row.name.c_str());
            Press(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(focused) << "the focus goes to the edit";
        ASSERT_EQ(protocol.inputs.size(), 1u);
        EXPECT_EQ(protocol.inputs[0], row.want) << row.name.size();
        EXPECT_TRUE(room.inputs.empty());
    }
}

TEST_F(DialogTest, GoToUserCancelSendsNothing) {
    protocol.inputs.clear();
    CGoToUserDlg dialog;
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                      SetText(d, IDC_GO_TO_USER_EDIT, "Bob");
                      Press(d, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_TRUE(protocol.inputs.empty());
}

}  // namespace
}  // namespace dialog_test
