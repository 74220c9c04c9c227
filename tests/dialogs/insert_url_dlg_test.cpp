// Insert URL: the anchor tag made of the address and the link text goes into the input line at
// its caret; both texts are offered again next time. The remembered texts belong to the module:
// the first-run test comes first, and no other file presses OK in this dialog.
#include "dialogs/insert_url_dlg.h"

#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

// The remembered texts live as long as the module: the runs follow each other.
TEST_F(DialogTest, InsertUrlMakesTheAnchorAndRemembersTheTexts) {
    struct Step {
        const char* url;
        const char* text;
        const char* wantAnchor;
        const char* wantShownUrl;
        const char* wantShownText;
    };
    const Step steps[] = {
        {"example.org/a?b=c", "site", "<a href=http://example.org/a?b=c>site</a>", "", "link"},
        {"ftp://files.example.org", "", "<a href=ftp://files.example.org>link</a>", "example.org/a?b=c",
         "site"},
        {"mailto:x@example.org", "x y", "<a href=http://mailto:x@example.org>x y</a>",
         "ftp://files.example.org", "link"},
        {"gopher://h\"x", "<b>", "<a href=gopher://h\"x><b></a>", "mailto:x@example.org", "x y"},
        {"://", "t", "<a href=://>t</a>", "gopher://h\"x", "<b>"},
    };
    for (const Step& run : steps) {
        input.SetWindowText("say  now");
        input.SetSel(4, 4);
        CInsertUrlDlg dialog;
        std::string shownUrl, shownText;
        bool urlFocused = false;
        const int result = Run(dialog, [&](CDialog& d) {
            shownUrl = TextOf(d, IDC_URL_EDIT);
            shownText = TextOf(d, IDC_LINK_TEXT_EDIT);
            urlFocused = ::GetFocus() == d.GetDlgItem(IDC_URL_EDIT)->GetSafeHwnd();
            SetText(d, IDC_URL_EDIT, run.url);
            SetText(d, IDC_LINK_TEXT_EDIT, run.text);
            Press(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shownUrl, run.wantShownUrl);
        EXPECT_EQ(shownText, run.wantShownText);
        EXPECT_TRUE(urlFocused);
        EXPECT_EQ(input.GetWindowText(), std::string("say ") + run.wantAnchor + " now");
    }
}

TEST_F(DialogTest, InsertUrlReplacesTheSelectionAndCancelInsertsNothing) {
    input.SetWindowText("see XXX here");
    input.SetSel(4, 7);
    CInsertUrlDlg dialog;
    Run(dialog, [](CDialog& d) {
        SetText(d, IDC_URL_EDIT, "https://example.org");
        SetText(d, IDC_LINK_TEXT_EDIT, "this");
        Press(d, IDOK);
    });
    EXPECT_EQ(input.GetWindowText(), "see <a href=https://example.org>this</a> here");

    CInsertUrlDlg cancelled;
    EXPECT_EQ(Run(cancelled, [](CDialog& d) { Press(d, IDCANCEL); }), IDCANCEL);
    EXPECT_EQ(input.GetWindowText(), "see <a href=https://example.org>this</a> here");
}

// Alt+R, as the keyboard hook posts it (after the first-run test above: it changes the
// remembered texts).
TEST_F(DialogTest, InsertUrlCommandOfTheInputLine) {
    RunInputCommand(CChatInput::ID_INSERT_URL, [](CWnd* d) {
        d->GetDlgItem(IDC_URL_EDIT)->SetWindowText("example.org");
        d->GetDlgItem(IDC_LINK_TEXT_EDIT)->SetWindowText("home");
    });
    EXPECT_EQ(input.GetWindowText(), "<a href=http://example.org>home</a>");
    EXPECT_EQ(::GetFocus(), input.GetSafeHwnd());
}

}  // namespace
}  // namespace dialog_test
