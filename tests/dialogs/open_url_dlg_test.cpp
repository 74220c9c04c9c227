// Open URL: offers the address opened last ("http://" at first), fully selected, and opens what
// was typed in the browser window "zeltodisplay".
#include "dialogs/open_url_dlg.h"

#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/dialog_members.h"

namespace dialog_test {
namespace {

// The selection starts at -1, so a run in which Look was never reached fails the check for 0.
struct Shown {
    std::string url;
    int selStart = -1, selEnd = -1;
    bool focused = false;
};

// Has to run while the dialog is up and before anything is typed, as it reads the text, selection
// and focus first offered.
Shown Look(COpenUrlDlg& dialog) {
    Shown shown;
    CEdit& edit = OpenUrlMembers::UrlEdit(dialog);
    shown.url = edit.GetWindowText();
    edit.GetSel(shown.selStart, shown.selEnd);
    shown.focused = ::GetFocus() == edit.GetSafeHwnd();
    return shown;
}

// The remembered address lives as long as the module: the runs follow each other.
TEST_F(DialogTest, OpenUrlRemembersWhatItOpened) {
    struct Step {
        const char* typed;  // NULL: cancel
        const char* wantShown;
    };
    const Step steps[] = {
        {"http://example.org/page", "http://"},     {nullptr, "http://example.org/page"},
        {"example.net", "http://example.org/page"}, {"", "example.net"},
        {"ftp://files.example.org/a b", ""},
    };
    // Counts the confirmed runs. The page requests are cleared in SetUp only and pile up across
    // the steps, reaching 4 at the end.
    int opened = 0;
    for (const Step& run : steps) {
        COpenUrlDlg dialog;
        Shown shown;
        const int result = Run(dialog, [&](CDialog& d) {
            shown = Look(dialog);
            if (run.typed == nullptr) {
                Press(d, IDCANCEL);
                return;
            }
            SetText(d, IDC_URL_EDIT, run.typed);
            Press(d, IDOK);
        });
        EXPECT_EQ(shown.url, run.wantShown);
        EXPECT_EQ(shown.selStart, 0) << run.wantShown << ": all of it selected";
        EXPECT_EQ(shown.selEnd, static_cast<int>(std::string(run.wantShown).size()));
        EXPECT_TRUE(shown.focused) << run.wantShown;
        if (run.typed == nullptr) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(static_cast<int>(PageRequests().size()), opened) << "a cancelled run opens nothing";
            continue;
        }
        EXPECT_EQ(result, IDOK);
        // Must hold before back() is used, which needs a filled list.
        ASSERT_EQ(static_cast<int>(PageRequests().size()), opened + 1);
        EXPECT_EQ(PageRequests().back().url, run.typed) << "passed as typed";
        EXPECT_EQ(PageRequests().back().target, "zeltodisplay");
        ++opened;
    }
}

}  // namespace
}  // namespace dialog_test
