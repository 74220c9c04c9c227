// Insert URL: the anchor tag made of the address and the link text goes into the input line at
// its caret; both texts are offered again next time.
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

// Alt+R posts the command to the input line, which runs the dialog and takes the focus back.
TEST_F(DialogTest, InsertUrlCommandOfTheInputLine) {
    userList.SetFocus();
    ASSERT_EQ(::GetFocus(), userList.GetSafeHwnd());
    input.SetWindowText("");
    bool answered = false;
    modal_test::AnswerNextModal(
        [&](QWidget*) {
            answered = true;
            CWnd* dialog = CWnd::FromHandle(reinterpret_cast<HWND>(QApplication::activeModalWidget()));
            dialog->GetDlgItem(IDC_URL_EDIT)->SetWindowText("example.org");
            dialog->GetDlgItem(IDC_LINK_TEXT_EDIT)->SetWindowText("home");
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
        },
        [] { return IsActiveModal(QApplication::activeModalWidget()); });
    input.PostMessage(WM_COMMAND, MAKEWPARAM(CChatInput::ID_INSERT_URL, 1), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !input.GetWindowText().empty(); }, 10000));
    EXPECT_TRUE(answered);
    EXPECT_EQ(input.GetWindowText(), "<a href=http://example.org>home</a>");
    // the box took the focus; it shows once the window is active again
    WidgetOf(window)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(window)));
    EXPECT_EQ(::GetFocus(), input.GetSafeHwnd());
}

}  // namespace
}  // namespace dialog_test
