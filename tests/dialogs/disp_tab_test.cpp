// The Display page: the element list, the controls that show the current element's style, the
// changed bits and style words that Bold, Underline and the colour picker set, and the preview's
// styling of each element's phrases.
#include "dialogs/disp_tab.h"

#include <QListWidget>
#include <QTest>

#include "dialogs/color_pick_dlg.h"
#include "dialogs/preview_edit.h"
#include "platform/wnd/icon.h"
#include "res/preferences_templates.h"
#include "tests/dialogs/preferences_fixture.h"

using namespace prefs_test;

namespace {

// The tests open the preferences sheet on its Display page and work inside RunSheet's callback
// while the sheet is up. They compare the controls, the style words and changed bits in Prefs(),
// the look of the preview's text and, in some tests, the lines that SendChanges hands to the
// protocol. SelectElement chooses the element that a later Click or PickColour changes, so it has
// to come first. Nth finds the position of a phrase for LookAt to read.
constexpr int kDisplayPage = 2;

/// The look of the character at a position of the preview.
struct Look {
    // A COLORREF keeps red in its low byte, so in the checks below 0x0000FF is red and 0xFF0000 is
    // blue.
    COLORREF colour;
    bool bold;
    bool underline;
};

// The preview reports the format of its selection, so the character is selected for the reading
// and the earlier selection is put back afterwards.
Look LookAt(CPreviewEdit& preview, long position) {
    long start = 0, end = 0;
    preview.GetSel(start, end);
    preview.SetSel(position, position + 1);
    CHARFORMAT format;
    preview.GetSelectionCharFormat(format);
    preview.SetSel(start, end);
    return {format.crTextColor, (format.dwEffects & CFE_BOLD) != 0, (format.dwEffects & CFE_UNDERLINE) != 0};
}

/// The position of the nth (from 0) match of a phrase in the sample text.
long Nth(CPreviewEdit& preview, const char* phrase, int n) {
    long from = 0, found = -1;
    // Each search starts one character past the start of the last match, so overlapping matches
    // count too. With matches at 5 and 20, n = 1 searches from 0, then from 6, and gives 20. Fewer
    // than n + 1 matches give -1.
    for (int i = 0; i <= n; ++i) {
        FINDTEXTEX find;
        find.chrg = {static_cast<LONG>(from), -1};
        find.lpstrText = phrase;
        found = preview.FindText(0, &find);
        if (found < 0) return -1;
        from = found + 1;
    }
    return found;
}

// The button holds its swatch as an icon handle, which is turned back into a resource id so that a
// test can compare plain numbers.
UINT IconOf(CWnd& page, int id) {
    return IconResourceId(reinterpret_cast<HICON>(page.GetDlgItem(id)->SendMessage(BM_GETIMAGE, IMAGE_ICON)));
}

bool Checked(CWnd& page, int id) {
    return page.IsDlgButtonChecked(id) == BST_CHECKED;
}

// SelectString moves the selection without notifying the parent, so the LBN_SELCHANGE that a
// user's click would cause is sent by hand; without it the page would not learn of the new
// element. A failed ASSERT here leaves only this helper, not the test that called it.
void SelectElement(CDispTab& page, const char* name) {
    auto* list =
        dynamic_cast<CListBox*>(CWnd::FromHandlePermanent(page.GetDlgItem(IDC_ELEMENT_LIST)->GetSafeHwnd()));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->SelectString(-1, name), 0) << name;
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ELEMENT_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
}

// The click goes through the Qt button behind the control, so a check box toggles as it does for a
// user and a second Click undoes the first.
void Click(CWnd& page, int id) {
    auto* button = qobject_cast<QAbstractButton*>(ControlOf(page, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

/// Clicks the colour button and answers the picker with the named colour's button, or Escape.
void PickColour(CDispTab& page, const QString& colour) {
    bool answered = false;
    QString title;
    // The answer is arranged before the click, because the click returns only when the picker has
    // closed. The sheet is modal itself, so the condition waits for a modal widget other than the
    // sheet.
    modal_test::AnswerNextModal(
        [&](QWidget* picker) {
            answered = true;
            title = picker->windowTitle();
            if (colour.isEmpty()) {
                QTest::keyClick(picker, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : picker->findChildren<QAbstractButton*>()) {
                if (button->accessibleName() == colour) {
                    EXPECT_FALSE(button->icon().isNull()) << colour.toStdString();
                    button->click();
                    return;
                }
            }
            // Escape closes the picker on this path too; otherwise its modal loop would go on and
            // the test would hang.
            ADD_FAILURE() << "no colour " << colour.toStdString();
            QTest::keyClick(picker, Qt::Key_Escape);
        },
        [&page] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal != WidgetOf(*page.GetSheet());
        });
    Click(page, IDC_COLOR_BUTTON);
    EXPECT_TRUE(answered);
    EXPECT_EQ(title, "Select Color");
}

using DisplayPageTest = PreferencesTest;

TEST_F(DisplayPageTest, ActivationListsTheSortedNamesAndShowsEmoteMessage) {
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, kDisplayPage);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CDispTab& page = *dlg.m_pDispTab;
        auto* list = dynamic_cast<CListBox*>(
            CWnd::FromHandlePermanent(page.GetDlgItem(IDC_ELEMENT_LIST)->GetSafeHwnd()));
        ASSERT_NE(list, nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < list->GetCount(); ++i) {
            std::string name;
            list->GetText(i, name);
            names.push_back(name);
        }
        EXPECT_EQ(names,
                  (std::vector<std::string>{"Emote Message", "Enter Message", "Leave Message", "Say Message",
                                            "Shout Message", "Tell Message", "User Name"}));
        EXPECT_EQ(list->GetCurSel(), 0);
        // Icon 230 is the magenta swatch, for the element at the top of the list; 234, shown for
        // User Name below, is the red one.
        EXPECT_EQ(IconOf(page, IDC_COLOR_BUTTON), 230u);
        EXPECT_FALSE(Checked(page, IDC_BOLD_CHECK));
        EXPECT_FALSE(Checked(page, IDC_UNDERLINE_CHECK));
        // the preview stands in the frame's place, which is hidden
        ASSERT_NE(page.GetPreview(), nullptr);
        EXPECT_TRUE(page.GetPreview()->IsWindowVisible());
        EXPECT_FALSE(page.GetDlgItem(IDC_PREVIEW_FRAME)->IsWindowVisible());
        EXPECT_EQ(page.GetPreview()->GetDlgCtrlID(), IDC_PREVIEW);
        dialog_test::SaveShot(WidgetOf(dlg), "preferences_display.png");

        SelectElement(page, "User Name");
        EXPECT_EQ(IconOf(page, IDC_COLOR_BUTTON), 234u);
        EXPECT_TRUE(Checked(page, IDC_BOLD_CHECK));
        EXPECT_FALSE(Checked(page, IDC_UNDERLINE_CHECK));
        dlg.PressButton(PSBTN_OK);
    });
    // Looking through the elements marks nothing as changed, even when the sheet is left with OK.
    EXPECT_EQ(Prefs().m_changed, 0u);
}

TEST_F(DisplayPageTest, UnderlineForSayMarksItAndStylesThePhrase) {
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, kDisplayPage);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CDispTab& page = *dlg.m_pDispTab;
        CPreviewEdit& preview = *page.GetPreview();
        const long say = Nth(preview, "Do you have the latest zelto?", 0);
        ASSERT_GE(say, 0);
        EXPECT_FALSE(LookAt(preview, say).underline);
        SelectElement(page, "Say Message");
        Click(page, IDC_UNDERLINE_CHECK);
        // m_changed holds a bit for the element, ELEMENT_SAY, while m_elementStyle is indexed by
        // ELEMENT_INDEX_SAY; the two must not be mixed up. A style word is a colour code with the
        // style bits ORed in.
        EXPECT_EQ(Prefs().m_changed, ELEMENT_SAY);
        EXPECT_EQ(Prefs().m_elementStyle[ELEMENT_INDEX_SAY], COLORCODE_BLUE | STYLE_UNDERLINE);
        const Look underlined = LookAt(preview, say);
        EXPECT_TRUE(underlined.underline);
        EXPECT_EQ(underlined.colour, 0xFF0000u);
        // the whole phrase and nothing after it
        EXPECT_TRUE(LookAt(preview, say + 28).underline);
        // The phrase has 29 characters, so its last one is at say + 28 and this is the first one
        // after it.
        EXPECT_FALSE(LookAt(preview, say + 29).underline);
        Click(page, IDC_UNDERLINE_CHECK);
        EXPECT_EQ(Prefs().m_elementStyle[ELEMENT_INDEX_SAY], static_cast<DWORD>(COLORCODE_BLUE));
        // Turning the underline off again brings back the old style word but does not clear the
        // bit, so SendChanges below still sends a line for this element.
        EXPECT_EQ(Prefs().m_changed, ELEMENT_SAY);
        EXPECT_FALSE(LookAt(preview, say).underline);
        dlg.PressButton(PSBTN_OK);
    });
    Prefs().SendChanges();
    EXPECT_EQ(protocol.raws, (std::vector<std::string>{"DISPLAY say-message blue \n"}));
}

TEST_F(DisplayPageTest, BlueForLeaveKeepsItsBoldAndEscapeChangesNothing) {
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, kDisplayPage);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CDispTab& page = *dlg.m_pDispTab;
        SelectElement(page, "Leave Message");
        // The empty name makes PickColour press Escape, so the black swatch, 233, has to stay.
        PickColour(page, QString());
        EXPECT_EQ(Prefs().m_changed, 0u);
        EXPECT_EQ(IconOf(page, IDC_COLOR_BUTTON), 233u);

        PickColour(page, "Blue");
        EXPECT_EQ(Prefs().m_elementStyle[ELEMENT_INDEX_LEAVE], COLORCODE_BLUE | STYLE_BOLD);
        EXPECT_EQ(Prefs().m_changed, ELEMENT_LEAVE);
        EXPECT_EQ(IconOf(page, IDC_COLOR_BUTTON), 237u);
        const Look leaves = LookAt(*page.GetPreview(), Nth(*page.GetPreview(), "Leaves.", 0));
        EXPECT_EQ(leaves.colour, 0xFF0000u);
        EXPECT_TRUE(leaves.bold);
        // the colour it already has still marks it
        SelectElement(page, "Tell Message");
        PickColour(page, "Magenta");
        EXPECT_EQ(Prefs().m_changed, ELEMENT_LEAVE | ELEMENT_TELL);
        dlg.PressButton(PSBTN_OK);
    });
    Prefs().SendChanges();
    // Leave was changed first, yet the line for tell comes out first: the lines do not follow the
    // order of the changes.
    EXPECT_EQ(protocol.raws, (std::vector<std::string>{"DISPLAY tell-message magenta \n",
                                                       "DISPLAY leave-message blue bold \n"}));
}

TEST_F(DisplayPageTest, EachPickerButtonGivesItsCode) {
    struct Case {
        const char* colour;
        int code;
        UINT swatch;
    } cases[] = {{"White", 1, 236},  {"Black", 2, 233}, {"Red", 3, 234},     {"Green", 4, 231},
                 {"Yellow", 5, 235}, {"Blue", 6, 237},  {"Magenta", 7, 230}, {"Cyan", 8, 232}};
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, kDisplayPage);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CDispTab& page = *dlg.m_pDispTab;
        SelectElement(page, "Enter Message");
        for (const Case& c : cases) {
            PickColour(page, c.colour);
            // Each pick has to replace the colour code of the one before and keep the bold bit. A
            // code merely ORed onto the old one would fail here: red, 3, followed by green, 4,
            // would give 7, which is magenta.
            EXPECT_EQ(Prefs().m_elementStyle[ELEMENT_INDEX_ENTER], static_cast<DWORD>(c.code) | STYLE_BOLD)
                << c.colour;
            EXPECT_EQ(IconOf(page, IDC_COLOR_BUTTON), c.swatch) << c.colour;
        }
        dlg.PressButton(PSBTN_OK);
    });
}

TEST_F(DisplayPageTest, NamesAreStyledAtTheirFirstTwoMatchesAndMirlOnce) {
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, kDisplayPage);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CPreviewEdit& preview = *dlg.m_pDispTab->GetPreview();
        // the sample has "Wyst" twice and "Vesk" twice; styled ones are red and bold
        for (const char* name : {"Wyst", "Vesk"}) {
            for (int n = 0; n < 2; ++n) {
                const long at = Nth(preview, name, n);
                ASSERT_GE(at, 0) << name << n;
                const Look look = LookAt(preview, at);
                EXPECT_EQ(look.colour, 0x0000FFu) << name << n;
                EXPECT_TRUE(look.bold) << name << n;
            }
        }
        const Look mirl = LookAt(preview, Nth(preview, "Mirl", 0));
        EXPECT_EQ(mirl.colour, 0x0000FFu);
        // the other phrases: their elements' looks; plain text stays black
        const Look tell = LookAt(preview, Nth(preview, CPreviewEdit::TellPhrase().c_str(), 0));
        EXPECT_EQ(tell.colour, 0xFF00FFu);
        EXPECT_FALSE(tell.bold);
        const Look enters = LookAt(preview, Nth(preview, "Enters.", 0));
        EXPECT_EQ(enters.colour, 0x000000u);
        EXPECT_TRUE(enters.bold);
        const Look welcome = LookAt(preview, 0);
        EXPECT_EQ(welcome.colour, 0x000000u);
        EXPECT_FALSE(welcome.bold);
        EXPECT_FALSE(welcome.underline);
        dlg.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(DisplayPageTest, ComingBackRebuildsThePreviewWithTheCurrentStyles) {
    CConfigDlg sheet(GetChatState(), "zelto Preferences", &window, kDisplayPage);
    RunSheet(sheet, [&](CConfigDlg& dlg) {
        CDispTab& page = *dlg.m_pDispTab;
        SelectElement(page, "Shout Message");
        Click(page, IDC_BOLD_CHECK);
        Tabs(dlg)->setCurrentIndex(0);
        // There is no preview while another page is shown, so a pointer from GetPreview must not
        // be kept across a change of tab.
        EXPECT_EQ(page.GetPreview(), nullptr);
        Tabs(dlg)->setCurrentIndex(kDisplayPage);
        ASSERT_NE(page.GetPreview(), nullptr);
        // back on "Emote Message", and the shout phrase bold from the earlier visit
        EXPECT_EQ(IconOf(page, IDC_COLOR_BUTTON), 230u);
        EXPECT_TRUE(LookAt(*page.GetPreview(), Nth(*page.GetPreview(), "zelto is cool!", 0)).bold);
        dlg.PressButton(PSBTN_OK);
    });
    // OK leaves the bit set; the tests that look at the sent lines call SendChanges themselves
    // once the sheet has closed.
    EXPECT_EQ(Prefs().m_changed, ELEMENT_SHOUT);
}

}  // namespace
