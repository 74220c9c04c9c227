// Data exchange between a dialog's controls and its members: bounded texts, numbers, check boxes,
// radio groups, list and combo selections, limits and bound control objects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <functional>

#include "platform/internal/qt_handles.h"
#include "platform/wnd/data_exchange.h"
#include "tests/platform/dialog_test_templates.h"
#include "tests/support/modal_answerer.h"
#include "tests/support/wnd_recorder.h"

using namespace dialog_test;

namespace {

// Runs the exchange functions through a real dialog made from the form template. A test stores its
// DDX and DDV calls in the exchange function, and UpdateData reaches them through DoDataExchange:
// FALSE loads the controls from the variables, TRUE saves the controls into them. The fixture
// creates the dialog modeless, so a test can set control texts, call UpdateData and compare both
// sides without a modal loop. A failed conversion does open a message box, which needs an answer
// arranged beforehand.
class ExchangeDialog : public CDialog {
public:
    std::function<void(CDataExchange*)> exchange;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        if (exchange) exchange(dx);
    }
};

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTemplates();
        ASSERT_TRUE(m_dialog.Create(kFormTemplate, nullptr));
    }
    // By now the test's local variables are gone, though the exchange function may still refer to
    // them, so nothing here may start another UpdateData.
    void TearDown() override { m_dialog.DestroyWindow(); }

    // Reads a control's text independently of the exchange functions under test. Texts beyond 255
    // characters would be cut by the buffer.
    std::string Text(int id) {
        char text[256] = {};
        m_dialog.GetDlgItemText(id, text, sizeof text);
        return text;
    }
    HWND Item(int id) { return ::GetDlgItem(m_dialog.GetSafeHwnd(), id); }

    ExchangeDialog m_dialog;
};

TEST_F(DataExchangeTest, TextIntoABufferIsCutToItsSize) {
    char value[8] = "seed";
    m_dialog.exchange = [&](CDataExchange* dx) { DDX_Text(dx, kEdit, value, sizeof value); };
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ(Text(kEdit), "seed");
    m_dialog.SetDlgItemText(kEdit, "abcdefghijkl");
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    // The size counts the terminator, so eight bytes hold seven of the twelve characters.
    EXPECT_STREQ(value, "abcdefg");
}

TEST_F(DataExchangeTest, LoadingABufferWithoutTerminatorReadsOnlyItsSize) {
    // These four bytes have no terminator. Loading must stop at the given size, or it would read
    // on into whatever memory follows.
    char value[4] = {'a', 'b', 'c', 'd'};
    m_dialog.exchange = [&](CDataExchange* dx) { DDX_Text(dx, kEdit, value, sizeof value); };
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ(Text(kEdit), "abcd");
}

TEST_F(DataExchangeTest, MaxCharsLimitsTheEditWhenLoading) {
    char value[64] = "";
    m_dialog.exchange = [&](CDataExchange* dx) {
        DDX_Text(dx, kEdit, value, sizeof value);
        // On loading, this sets the edit's own length limit instead of checking the value.
        DDV_MaxChars(dx, value, 5);
    };
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ(::SendMessage(Item(kEdit), EM_GETLIMITTEXT, 0, 0), 5);
    // The limit holds for typing, so the text goes in as key presses: five of the eight letters
    // are accepted.
    QTest::keyClicks(WidgetFromHwnd(Item(kEdit)), "abcdefgh");
    EXPECT_EQ(Text(kEdit), "abcde");
}

TEST_F(DataExchangeTest, NumbersRoundTripAndRejectOtherText) {
    int value = 42;
    m_dialog.exchange = [&](CDataExchange* dx) { DDX_Text(dx, kLinkEdit, value); };
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ(Text(kLinkEdit), "42");
    // Blanks around the number are accepted, and so is a minus sign.
    m_dialog.SetDlgItemText(kLinkEdit, " -17 ");
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(value, -17);

    QString boxText;
    // The answer must be arranged before UpdateData, because the box blocks that call until
    // someone closes it.
    modal_test::AnswerNextModal([&](QWidget* box) {
        boxText = qobject_cast<QMessageBox*>(box)->text();
        modal_test::FindButton(box, QStringLiteral("OK"))->click();
    });
    m_dialog.SetDlgItemText(kLinkEdit, "12abc");
    EXPECT_FALSE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(boxText, QStringLiteral("Please enter an integer."));
    // Text that merely starts with a number is rejected as a whole: the variable keeps -17 and
    // does not become 12.
    EXPECT_EQ(value, -17);
}

TEST_F(DataExchangeTest, AFailureStopsTheExchangesAfterIt) {
    int number = 1;
    char text[16] = "untouched";
    m_dialog.exchange = [&](CDataExchange* dx) {
        // The number comes first on purpose. Its failure must end the exchange before the next
        // call, or the text would become "changed".
        DDX_Text(dx, kLinkEdit, number);
        DDX_Text(dx, kEdit, text, sizeof text);
    };
    m_dialog.SetDlgItemText(kLinkEdit, "x");
    m_dialog.SetDlgItemText(kEdit, "changed");
    modal_test::ClickOnNextModal(QStringLiteral("OK"));
    EXPECT_FALSE(m_dialog.UpdateData(TRUE));
    EXPECT_STREQ(text, "untouched");
}

TEST_F(DataExchangeTest, CheckBoxAndRadioGroup) {
    int check = BST_CHECKED;
    int radio = 1;
    m_dialog.exchange = [&](CDataExchange* dx) {
        DDX_Check(dx, kCheck, check);
        // The group is named by its first button, and the value is an index within the group, not
        // an id: 1 stands for kRadioB, 0 for kRadioA.
        DDX_Radio(dx, kRadioA, radio);
    };
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(kCheck), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(kRadioB), static_cast<UINT>(BST_CHECKED));
    // a click on the other radio button of the group moves the choice
    qobject_cast<QAbstractButton*>(WidgetFromHwnd(Item(kRadioA)))->click();
    qobject_cast<QAbstractButton*>(WidgetFromHwnd(Item(kCheck)))->click();
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(radio, 0);
    EXPECT_EQ(check, BST_UNCHECKED);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(kRadioB), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(DataExchangeTest, ListAndComboSelections) {
    CListBox list;
    ASSERT_TRUE(list.SubclassDlgItem(kList, &m_dialog));
    // The list sorts its rows, so "Anne" comes before "carl" although it is added later. That is
    // why index 1 reads back as "carl" below.
    list.AddString("carl");
    list.AddString("Anne");
    int index = 1;
    std::string row;
    std::string choice = "No";
    int comboIndex = -1;
    m_dialog.exchange = [&](CDataExchange* dx) {
        DDX_LBIndex(dx, kList, index);
        DDX_CBString(dx, kCombo, choice);
    };
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(Text(kCombo), "No");

    m_dialog.exchange = [&](CDataExchange* dx) {
        DDX_LBString(dx, kList, row);
        DDX_CBIndex(dx, kCombo, comboIndex);
    };
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(row, "carl");
    EXPECT_EQ(comboIndex, 1);

    // With no row selected the string is emptied, so the "carl" from the previous save does not
    // linger.
    list.SetCurSel(-1);
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(row, "");
}

TEST_F(DataExchangeTest, ControlBindsTheMemberOnce) {
    CEdit edit;
    CListBox list;
    m_dialog.exchange = [&](CDataExchange* dx) {
        DDX_Control(dx, kEdit, edit);
        DDX_Control(dx, kList, list);
    };
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    // The second pass meets controls that are already bound and must leave the binding as it is,
    // since UpdateData runs many times in a dialog's life.
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_EQ(edit.GetSafeHwnd(), Item(kEdit));
    EXPECT_EQ(CWnd::FromHandlePermanent(Item(kEdit)), &edit);
    EXPECT_EQ(CWnd::FromHandlePermanent(Item(kList)), &list);
    edit.SetWindowText("bound");
    EXPECT_EQ(Text(kEdit), "bound");
    // The two objects die at the end of this test, but the dialog's controls live on until
    // TearDown, so they have to be separated first.
    edit.UnsubclassWindow();
    list.UnsubclassWindow();
}

}  // namespace
