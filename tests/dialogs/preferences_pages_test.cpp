// The preferences sheet and its General and User pages: the tab order, the combo selections and
// the changed bits they set, and the User page's copies between the record and its edits.
#include <QPlainTextEdit>
#include <QTest>

#include "dialogs/general_tab.h"
#include "dialogs/user_tab.h"
#include "res/preferences_templates.h"
#include "tests/dialogs/preferences_fixture.h"

using namespace prefs_test;

namespace {

// Runs the preferences sheet over a record filled by Tag and checks what the pages write back into
// it. A selection on the General page changes the record and its m_changed bits at once, while the
// User page copies its modified edits when the page is left or the sheet closes. The tests act
// inside the callback given to RunSheet, which has to press a button to end the modal loop. Once
// the sheet is closed, some call SendChanges and compare protocol.raws with the texts the set bits
// should produce.
std::vector<std::string> Lines(char** list) {
    std::vector<std::string> lines;
    for (char** line = list; line && *line; ++line) lines.emplace_back(*line);
    return lines;
}

/// Types into an edit as the user does (which marks it modified).
void TypeInto(CWnd& page, int id, const QString& text) {
    // Typing inserts at the cursor and keeps the text already there, so a test that wants to
    // replace a text calls ClearEdit first.
    QWidget* edit = ControlOf(page, id);
    // A fatal assertion leaves only this helper, which must return void for it; the calling test
    // goes on with its next line.
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Empties the edit with Ctrl+A and Delete rather than by setting its text, because the page copies
// back edits that are marked modified and key input sets that mark.
void ClearEdit(CWnd& page, int id) {
    QWidget* edit = ControlOf(page, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
}

using GeneralPageTest = PreferencesTest;

TEST_F(GeneralPageTest, TheSheetOpensOnGeneralWithItsTabsInOrder) {
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 0);
    const int result = RunSheet(sheet, [&](CConfigDlg& dlg) {
        EXPECT_EQ(WidgetOf(dlg)->windowTitle(), "zelto Preferences");
        QTabBar* tabs = Tabs(dlg);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(0), "General");
        // The trailing space is part of the label, and the comparison is exact.
        EXPECT_EQ(tabs->tabText(1), "User ");
        EXPECT_EQ(tabs->tabText(2), "Display");
        EXPECT_EQ(tabs->tabText(3), "Avatars");
        // The last constructor argument picks the start page: 0 opens General, and the User page
        // tests pass 1.
        EXPECT_EQ(dlg.GetActivePage(), dlg.m_pGeneralTab);
        // the construction values: ask, ask, verbose, no echo
        EXPECT_EQ(Selected(*dlg.m_pGeneralTab, IDC_FOLLOW_COMBO), "Ask Me");
        EXPECT_EQ(Selected(*dlg.m_pGeneralTab, IDC_GOTO_COMBO), "Ask Me");
        EXPECT_EQ(Selected(*dlg.m_pGeneralTab, IDC_MODE_COMBO), "Verbose");
        EXPECT_EQ(dlg.m_pGeneralTab->IsDlgButtonChecked(IDC_ECHO_CHECK), static_cast<UINT>(BST_UNCHECKED));
        // the entries are sorted
        auto* follow = qobject_cast<QComboBox*>(ControlOf(*dlg.m_pGeneralTab, IDC_FOLLOW_COMBO));
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->itemText(0), "Ask Me");
        EXPECT_EQ(follow->itemText(1), "No");
        EXPECT_EQ(follow->itemText(2), "Yes");
        // The User page is shown before OK, so the zero in m_changed also covers filling that page
        // and closing it with nothing typed.
        Tabs(dlg)->setCurrentIndex(1);
        dlg.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Prefs().m_changed, 0u);
}

// The four tags load values that differ from the construction values, without setting changed
// bits: the check after the first selection finds the follow bit alone.
TEST_F(GeneralPageTest, SelectionsStoreTheirValuesAndMarkThemWhateverTheValue) {
    Tag("allowfollow", "yes");
    Tag("allowgoto", "no");
    Tag("briefmode", "on");
    Tag("echosayandtell", "yes");
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 0);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CGeneralTab& page = *dlg.m_pGeneralTab;
        EXPECT_EQ(Selected(page, IDC_FOLLOW_COMBO), "Yes");
        EXPECT_EQ(Selected(page, IDC_GOTO_COMBO), "No");
        EXPECT_EQ(Selected(page, IDC_MODE_COMBO), "Brief");
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_ECHO_CHECK), static_cast<UINT>(BST_CHECKED));
        Choose(page, IDC_FOLLOW_COMBO, "Ask Me");
        EXPECT_EQ(Prefs().m_allowFollow, 0);
        EXPECT_EQ(Prefs().m_changed, PREF_CHANGED_ALLOWFOLLOW);
        // there and back again: still marked
        Choose(page, IDC_MODE_COMBO, "Verbose");
        EXPECT_EQ(Prefs().m_briefMode, 0);
        Choose(page, IDC_MODE_COMBO, "Brief");
        EXPECT_EQ(Prefs().m_briefMode, 1);
        // The record already holds "No" here. Choosing it again leaves the value at 2 but still
        // sets the goto bit, which the final mask expects.
        Choose(page, IDC_GOTO_COMBO, "No");
        // The stored value is not the row index: in the sorted list "No" is row 1, yet the record
        // holds 2. "Ask Me" is row 0 and also stored as 0.
        EXPECT_EQ(Prefs().m_allowGoto, 2);
        qobject_cast<QAbstractButton*>(ControlOf(page, IDC_ECHO_CHECK))->click();
        EXPECT_EQ(Prefs().m_echoSayAndTell, 0);
        dlg.PressButton(PSBTN_OK);
    });
    // The mode went from Brief to Verbose and back to its loaded value, and its bit is still in
    // the mask.
    EXPECT_EQ(Prefs().m_changed,
              PREF_CHANGED_ALLOWFOLLOW | PREF_CHANGED_ALLOWGOTO | PREF_CHANGED_BRIEFMODE | PREF_CHANGED_ECHO);
    Prefs().SendChanges();
    // Each set bit gives one line, in the order follow, goto, brief, echo. The test touched them
    // as follow, mode, goto, echo, so the order of sending does not depend on the order of the
    // user's actions.
    EXPECT_EQ(protocol.raws,
              (std::vector<std::string>{"AUTOFOLLOW ask\n", "AUTOGOTO no\n", "BRIEF ON\n", "ECHO OFF\n"}));
}

using UserPageTest = PreferencesTest;

TEST_F(UserPageTest, TheRecordShowsAndLeavingUntouchedChangesNothing) {
    Tag("email", "me@example.org");
    Tag("homepage", "http://example.org/");
    Tag("description", "a");
    // A repeated description tag appends a line instead of replacing the first, so the list
    // becomes "a", "b".
    Tag("description", "b");
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 1);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CUserTab& page = *dlg.m_pUserTab;
        EXPECT_EQ(page.GetDlgItem(IDC_EMAIL_EDIT)->GetWindowText(), "me@example.org");
        EXPECT_EQ(page.GetDlgItem(IDC_HOME_PAGE_EDIT)->GetWindowText(), "http://example.org/");
        // The lines are joined by a carriage return and line feed between them, with none after
        // the last.
        EXPECT_EQ(page.GetDlgItem(IDC_DESCRIPTION_EDIT)->GetWindowText(), "a\r\nb");
        EXPECT_EQ(page.GetDlgItem(IDC_ADDRESS_EDIT)->GetWindowText(), "");
        // Leaving the page is what triggers the copy back. With no edit modified, the bits stay
        // zero and the description list keeps its two lines.
        Tabs(dlg)->setCurrentIndex(0);
        dlg.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Prefs().m_changed, 0u);
    EXPECT_EQ(Lines(Prefs().m_descriptionLines), (std::vector<std::string>{"a", "b"}));
}

TEST_F(UserPageTest, ModifiedEditsReplaceTheirListsOnlyAndEmptyLinesCount) {
    Tag("description", "old description");
    Tag("address", "old address");
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 1);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CUserTab& page = *dlg.m_pUserTab;
        // Without this the typed text would be added to "old description" and the first line would
        // not be just "first".
        ClearEdit(page, IDC_DESCRIPTION_EDIT);
        TypeInto(page, IDC_DESCRIPTION_EDIT, "first");
        QTest::keyClick(ControlOf(page, IDC_DESCRIPTION_EDIT), Qt::Key_Return);
        QTest::keyClick(ControlOf(page, IDC_DESCRIPTION_EDIT), Qt::Key_Return);
        TypeInto(page, IDC_DESCRIPTION_EDIT, "third");
        // Switching to another tab is enough to update the record; the next three checks run while
        // the sheet is still open.
        Tabs(dlg)->setCurrentIndex(2);
        EXPECT_EQ(Lines(Prefs().m_descriptionLines), (std::vector<std::string>{"first", "", "third"}));
        EXPECT_EQ(Prefs().m_changed, PREF_CHANGED_DESCRIPTION);
        EXPECT_EQ(Lines(Prefs().m_addressLines), (std::vector<std::string>{"old address"}));
        dlg.PressButton(PSBTN_OK);
    });
    Prefs().SendChanges();
    // The lines are joined with %0d, so "first", "", "third" gives two of them in a row and the
    // empty line survives. The old address is not in the block because its bit is not set.
    EXPECT_EQ(protocol.raws,
              (std::vector<std::string>{"\x01<begin>\n<description> first%0d%0dthird\n<end>\n"}));
}

TEST_F(UserPageTest, OnlyTheAddressWhenOnlyItChanged) {
    Tag("description", "kept");
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 1);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CUserTab& page = *dlg.m_pUserTab;
        TypeInto(page, IDC_ADDRESS_EDIT, "1 Main St");
        QTest::keyClick(ControlOf(page, IDC_ADDRESS_EDIT), Qt::Key_Return);
        TypeInto(page, IDC_ADDRESS_EDIT, "Springfield");
        QTest::keyClick(ControlOf(page, IDC_ADDRESS_EDIT), Qt::Key_Return);
        TypeInto(page, IDC_ADDRESS_EDIT, "USA");
        // Here OK does the copying with no change of tab before it. The untouched description
        // keeps its list and sets no bit.
        dlg.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Prefs().m_changed, PREF_CHANGED_ADDRESS);
    EXPECT_EQ(Lines(Prefs().m_addressLines), (std::vector<std::string>{"1 Main St", "Springfield", "USA"}));
    EXPECT_EQ(Lines(Prefs().m_descriptionLines), (std::vector<std::string>{"kept"}));
}

TEST_F(UserPageTest, AClearedEmailIsSentEmpty) {
    Tag("email", "me@example.org");
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 1);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        ClearEdit(*dlg.m_pUserTab, IDC_EMAIL_EDIT);
        dlg.PressButton(PSBTN_OK);
    });
    // An emptied edit counts as a change like any other: the record gets "" and the line goes out
    // as the command, a space and no value.
    EXPECT_STREQ(Prefs().m_email, "");
    EXPECT_EQ(Prefs().m_changed, PREF_CHANGED_EMAIL);
    Prefs().SendChanges();
    EXPECT_EQ(protocol.raws, (std::vector<std::string>{"EMAIL \n"}));
}

TEST_F(UserPageTest, AFieldChangedOnAnEarlierVisitIsCopiedBackAgain) {
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 1);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CUserTab& page = *dlg.m_pUserTab;
        TypeInto(page, IDC_HOME_PAGE_EDIT, "http://first/");
        // This first departure stores the typed address and sets the home page bit, which the page
        // looks at when it is shown again.
        Tabs(dlg)->setCurrentIndex(0);
        EXPECT_STREQ(Prefs().m_homePage, "http://first/");
        // the server's second block changes the value while the sheet is open
        Tag("homepage", "http://server/");
        Tabs(dlg)->setCurrentIndex(1);
        // The lookup by handle finds the object attached to the control, and the cast gives null
        // if that object is not a CEdit, so GetModify is asked of the real edit.
        auto* edit = dynamic_cast<CEdit*>(
            CWnd::FromHandlePermanent(page.GetDlgItem(IDC_HOME_PAGE_EDIT)->GetSafeHwnd()));
        ASSERT_NE(edit, nullptr);
        // A field whose bit is already set comes back marked modified though nobody typed in it on
        // this visit; the email, whose bit is clear, does not.
        EXPECT_TRUE(edit->GetModify());
        EXPECT_FALSE(
            static_cast<CEdit*>(CWnd::FromHandlePermanent(page.GetDlgItem(IDC_EMAIL_EDIT)->GetSafeHwnd()))
                ->GetModify());
        Tabs(dlg)->setCurrentIndex(0);
        dlg.PressButton(PSBTN_OK);
    });
    // The second departure copies the home page again, but the edit was refilled from the record
    // on return, so the server's value survives and not the typed one.
    EXPECT_STREQ(Prefs().m_homePage, "http://server/");
    EXPECT_EQ(Prefs().m_changed, PREF_CHANGED_HOMEPAGE);
}

TEST_F(UserPageTest, LongTypedTextsAreCut) {
    const QString longText(300, QLatin1Char('m'));
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 1);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        TypeInto(*dlg.m_pUserTab, IDC_EMAIL_EDIT, longText);
        TypeInto(*dlg.m_pUserTab, IDC_DESCRIPTION_EDIT, longText);
        dlg.PressButton(PSBTN_OK);
    });
    // The two limits differ by one: of 300 typed characters the email keeps 254 and a description
    // line keeps 255. The rest is dropped, not wrapped into a second line.
    EXPECT_EQ(std::string(Prefs().m_email), std::string(254, 'm'));
    EXPECT_EQ(Lines(Prefs().m_descriptionLines), (std::vector<std::string>{std::string(255, 'm')}));
}

TEST_F(UserPageTest, CancelKeepsTheRecordsChangesButSendsNothing) {
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, 1);
    const int result = RunSheet(sheet, [&](CConfigDlg& dlg) {
        TypeInto(*dlg.m_pUserTab, IDC_EMAIL_EDIT, "new@example.org");
        dlg.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Cancel closes the sheet through the same copy back, so the typed email is in the record.
    // Sending is the separate step SendChanges, and closing the sheet does not take it.
    EXPECT_STREQ(Prefs().m_email, "new@example.org");
    EXPECT_TRUE(protocol.raws.empty());
}

}  // namespace
