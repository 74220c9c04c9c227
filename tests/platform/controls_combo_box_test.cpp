// Combo boxes: sorted lists, exact and prefix search ignoring case, a selection that only the
// program or the user makes, the field's text, and CBN_SELCHANGE after the user's choice.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "platform/controls/combo_box.h"
#include "platform/internal/qt_handles.h"
#include "tests/support/wnd_recorder.h"

namespace {

// Puts real combo boxes under a recording parent window and checks them from two sides: through
// the control's own calls and through the QComboBox behind its handle. The fixture creates the
// parent first, then each test makes one box with the styles it needs. Keystrokes are sent to the
// Qt widget, so they take the user's path, and the WM_COMMAND they cause is watched at the parent.
constexpr UINT kComboId = 1091;

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE,
                                      TestRect(0, 0, 300, 200), nullptr, 0));
    }
    // Returns void because ASSERT_TRUE can only be used in a void function. The 120 is the height
    // asked for; the closed box comes out lower.
    void Make(CComboBox& box, DWORD style) {
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | style,
                               TestRect(10, 10, 150, 120), &m_parent, kComboId));
    }
    static std::string Entry(CComboBox& box, int index) {
        std::string text;
        box.GetLBText(index, text);
        return text;
    }
    static QComboBox* Widget(CWnd& wnd) {
        return qobject_cast<QComboBox*>(WidgetFromHwnd(wnd.GetSafeHwnd()));
    }

    RecorderWnd m_parent;
};

TEST_F(ComboBoxTest, SortedDropListChoosesOnlyFromItsEntries) {
    CComboBox box;
    Make(box, CBS_DROPDOWNLIST | CBS_SORT);
    for (const char* item : {"Yes", "No", "Ask Me"}) box.AddString(item);
    EXPECT_EQ(Entry(box, 0), "Ask Me");
    EXPECT_EQ(Entry(box, 2), "Yes");
    EXPECT_EQ(box.GetCurSel(), CB_ERR);
    EXPECT_EQ(box.GetWindowText(), "");
    // -1 starts the search before the first entry. The sorted order is Ask Me, No, Yes, so "yes"
    // is found at 2.
    EXPECT_EQ(box.FindStringExact(-1, "yes"), 2);
    EXPECT_EQ(box.FindString(-1, "a"), 0);
    EXPECT_EQ(box.FindStringExact(-1, "Ye"), CB_ERR);
    EXPECT_EQ(box.SetCurSel(1), 1);
    EXPECT_EQ(box.GetWindowText(), "No");
    // Setting the text of a drop-down list picks the entry that matches ignoring case, so the
    // selection moves from 1 to 0.
    box.SetWindowText("ask me");
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_EQ(box.SelectString(-1, "Y"), 2);
    EXPECT_EQ(box.GetWindowText(), "Yes");
    char small[3];
    // Three bytes hold two characters and the terminator; the result counts what was copied, not
    // the entry's length of 3.
    EXPECT_EQ(box.GetLBText(2, small, sizeof small), 2);
    EXPECT_STREQ(small, "Ye");
    EXPECT_EQ(box.GetLBText(7, small, sizeof small), CB_ERR);
}

TEST_F(ComboBoxTest, TheWindowIsAsHighAsItsField) {
    CComboBox box;
    Make(box, CBS_DROPDOWNLIST);
    EXPECT_LT(Widget(box)->height(), 120);
    EXPECT_EQ(Widget(box)->height(), Widget(box)->sizeHint().height());
}

TEST_F(ComboBoxTest, DropDownKeepsItsFieldTextApartFromTheList) {
    CComboBox box;
    Make(box, CBS_DROPDOWN);
    box.SetWindowText("typed,names");
    // A plain QComboBox makes the first item added to an empty list current, which would replace
    // the typed text.
    box.AddString("carl");
    EXPECT_EQ(box.GetCurSel(), CB_ERR);
    EXPECT_EQ(box.GetWindowText(), "typed,names");
    box.AddString("anne");
    EXPECT_EQ(Entry(box, 1), "anne");
    box.SetCurSel(1);
    EXPECT_EQ(box.GetWindowText(), "anne");
    // The result is the number of entries left. Deleting the selected entry drops the selection
    // but leaves its text in the field.
    EXPECT_EQ(box.DeleteString(1), 1);
    EXPECT_EQ(box.GetCurSel(), CB_ERR);
    EXPECT_EQ(box.GetWindowText(), "anne");
    box.SetCurSel(-1);
    EXPECT_EQ(box.GetWindowText(), "");
    box.LimitText(4);
    WidgetFromHwnd(box.GetSafeHwnd())->setFocus();
    QTest::keyClicks(Widget(box), "abcdefg");
    EXPECT_EQ(box.GetWindowText(), "abcd");
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
}

TEST_F(ComboBoxTest, TheUsersChoiceNotifiesAfterTheSelectionChanged) {
    CComboBox box;
    Make(box, CBS_DROPDOWNLIST);
    for (const char* item : {"Brief", "Verbose"}) box.AddString(item);
    box.SetCurSel(0);
    // -2 is neither an index nor CB_ERR, so it still shows that no notification has arrived.
    int selectionSeen = -2;
    std::string textSeen;
    m_parent.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && wParam == MAKEWPARAM(kComboId, CBN_SELCHANGE)) {
            selectionSeen = box.GetCurSel();
            textSeen = box.GetWindowText();
        }
    };
    EXPECT_EQ(selectionSeen, -2);
    Widget(box)->setFocus();
    QTest::keyClick(Widget(box), Qt::Key_Down);
    EXPECT_EQ(selectionSeen, 1);
    EXPECT_EQ(textSeen, "Verbose");
}

TEST_F(ComboBoxTest, ItemDataStaysWithItsEntry) {
    CComboBox box;
    Make(box, CBS_DROPDOWNLIST | CBS_SORT);
    box.SetItemData(box.AddString("b"), 22);
    box.AddString("a");
    // "a" sorts in front and pushes "b" from 0 to 1; the 22 moves along.
    EXPECT_EQ(box.GetItemData(1), 22u);
    EXPECT_EQ(static_cast<int>(box.GetItemData(5)), CB_ERR);
}

}  // namespace
