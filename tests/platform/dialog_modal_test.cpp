// Modal dialogs: DoModal returns EndDialog's code while other windows' timers keep ticking,
// Enter presses the default button, Escape and the close box cancel, and an OK whose
// validation fails shows its box and keeps the dialog open with the focus on the field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "platform/internal/qt_handles.h"
#include "platform/wnd/data_exchange.h"
#include "tests/platform/dialog_test_templates.h"
#include "tests/support/modal_answerer.h"
#include "tests/support/wnd_recorder.h"

using namespace dialog_test;
using modal_test::AnswerNextModal;

namespace {

/// The form dialog with its data exchange and initialisation given by the test.
class FormDialog : public CDialog {
public:
    // The template is passed here for DoModal, which builds the window itself. A modeless test
    // passes it to Create.
    explicit FormDialog(CWnd* parent = nullptr) : CDialog(kFormTemplate, parent) {}
    std::function<void(CDataExchange*)> exchange;
    std::function<void(FormDialog&)> init;
    using CDialog::DoDataExchange;

protected:
    // Runs the test's init after the base class has done its own set-up, so that init can change
    // the result, for example the default button.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (init) init(*this);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override {
        if (exchange) exchange(dx);
    }
};

// Works on the bare widget through window handles, because the answer functions are given a
// QWidget and not the dialog object.
void SetText(QWidget* dialog, int id, const char* text) {
    ::SetWindowText(::GetDlgItem(HwndFromWidget(dialog), id), text);
}

// Gives null if the control with this id is not a button.
QAbstractButton* Button(QWidget* dialog, int id) {
    return qobject_cast<QAbstractButton*>(WidgetFromHwnd(::GetDlgItem(HwndFromWidget(dialog), id)));
}

// Tells a message box from the form while both are open. With no modal widget the cast yields null
// and the answer is false.
bool IsBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
}

class DialogModalTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTemplates(); }
};

TEST_F(DialogModalTest, DoModalReturnsTheEndDialogCodeWhileOtherTimersTick) {
    RecorderWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 100, 100),
                               nullptr, 0));
    // This timer belongs to a window outside the dialog, so it keeps ticking during DoModal only
    // if the modal loop serves other windows as well.
    other.SetTimer(7, 1);
    FormDialog dialog;
    bool wasModalQDialog = false;
    Qt::WindowModality modality = Qt::NonModal;
    AnswerNextModal(
        [&](QWidget* modal) {
            wasModalQDialog = qobject_cast<QDialog*>(modal) && modal == WidgetFromHwnd(dialog.GetSafeHwnd());
            modality = modal->windowModality();
            dialog.EndDialog(42);
        },
        [&] { return other.Count(WM_TIMER) >= 3; });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_GE(other.Count(WM_TIMER), 3);
    EXPECT_TRUE(wasModalQDialog);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    // The window is gone once DoModal returns, although the dialog object is still there.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(DialogModalTest, AnOwnedDialogIsModalToItsOwnersWindow) {
    RecorderWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 400, 300),
                               nullptr, 0));
    FormDialog dialog(&owner);
    Qt::WindowModality modality = Qt::NonModal;
    AnswerNextModal([&](QWidget* modal) {
        modality = modal->windowModality();
        Button(modal, IDCANCEL)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // With an owner the dialog blocks that window alone; without one, as in the test before, it
    // blocks the whole application.
    EXPECT_EQ(modality, Qt::WindowModal);
}

// One row of the keyboard table: the key goes to the control focusId, and DoModal must return
// expected. A defaultId of 0 keeps the template's default button.
struct KeyCase {
    const char* name;
    Qt::Key key;
    int focusId;
    UINT defaultId;
    int expected;
};

// GoogleTest finds this function by its name and prints the row's name instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override { RegisterTestTemplates(); }
};

TEST_P(DialogKeys, KeyEndsTheDialogAsTheDialogManagerWould) {
    const KeyCase& row = GetParam();
    FormDialog dialog;
    dialog.init = [&](FormDialog& self) {
        if (row.defaultId) self.SetDefID(row.defaultId);
    };
    AnswerNextModal([&](QWidget* modal) {
        QWidget* target = WidgetFromHwnd(::GetDlgItem(HwndFromWidget(modal), row.focusId));
        // The focus matters for Enter: on a focused button it presses that button, elsewhere the
        // default one. So Enter returns IDCANCEL when Cancel has the focus, though OK is the
        // default.
        target->setFocus();
        QTest::keyClick(target, row.key);
    });
    EXPECT_EQ(dialog.DoModal(), row.expected);
}

// The function at the end names the tests after their rows, so the names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(KeyCase{"EnterInEditPressesDefault", Qt::Key_Return, kEdit, 0, IDOK},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, kEdit, 0, IDOK},
                      KeyCase{"EnterWithOtherDefault", Qt::Key_Return, kEdit, IDCANCEL, IDCANCEL},
                      KeyCase{"EnterOnFocusedCancel", Qt::Key_Return, IDCANCEL, 0, IDCANCEL},
                      KeyCase{"EscapeCancels", Qt::Key_Escape, kEdit, 0, IDCANCEL},
                      KeyCase{"EscapeFromCheckBox", Qt::Key_Escape, kCheck, 0, IDCANCEL}),
    [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST_F(DialogModalTest, TheCloseBoxCancels) {
    FormDialog dialog;
    // Closing the widget stands for the close box, which must end in the same result as Cancel.
    AnswerNextModal([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogModalTest, FailedValidationShowsItsBoxAndKeepsTheDialogOpen) {
    char url[16] = "http://";
    FormDialog dialog;
    dialog.exchange = [&](CDataExchange* dx) {
        // The text is copied before its length is checked, as the check looks at the variable. The
        // buffer of 16 holds the 12 characters of "far too long" uncut, so the limit of 8 is what
        // rejects them.
        DDX_Text(dx, kEdit, url, sizeof url);
        DDV_MaxChars(dx, url, 8);
    };
    QString boxText;
    bool stillOpen = false;
    bool focusOnEdit = false;
    QString selected;
    // back in the dialog: it is still up, the edit has the focus and its text selected
    auto third = [&](QWidget* modal) {
        stillOpen = modal == WidgetFromHwnd(dialog.GetSafeHwnd());
        auto* edit = qobject_cast<QLineEdit*>(modal->focusWidget());
        focusOnEdit = edit && HwndFromWidget(edit) == ::GetDlgItem(dialog.GetSafeHwnd(), kEdit);
        // The selection is read before SetText replaces the text. Having it all selected lets a
        // user type straight over the rejected value.
        if (edit) selected = edit->selectedText();
        SetText(modal, kEdit, "short");
        Button(modal, IDOK)->click();
    };
    // the warning box: read it, press OK
    auto second = [&](QWidget* box) {
        boxText = qobject_cast<QMessageBox*>(box)->text();
        // The box is still the active modal widget here, so the next step has to wait until it is
        // gone. Otherwise it would be handed the box instead of the form.
        AnswerNextModal(third, [] { return !IsBox(); });
        modal_test::FindButton(box, QStringLiteral("OK"))->click();
    };
    // a text longer than allowed, then OK
    AnswerNextModal([&](QWidget* modal) {
        SetText(modal, kEdit, "far too long");
        // Arranged before the click, since the click does not return while the box is open.
        // Waiting for IsBox keeps this step from running on the form itself.
        AnswerNextModal(second, IsBox);
        Button(modal, IDOK)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxText, QStringLiteral("Enter no more than 8 characters."));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusOnEdit);
    EXPECT_EQ(selected, QStringLiteral("far too long"));
    // The five characters of "short" pass the limit, so the second OK saves them and ends the
    // dialog.
    EXPECT_STREQ(url, "short");
}

TEST_F(DialogModalTest, EndDialogInsideInitDialogReturnsAtOnce) {
    FormDialog dialog;
    // No answer is arranged for this test, so a dialog that went on into its modal loop would have
    // nobody to close it.
    dialog.init = [](FormDialog& self) { self.EndDialog(IDRETRY); };
    EXPECT_EQ(dialog.DoModal(), IDRETRY);
}

TEST_F(DialogModalTest, ModelessEndDialogHidesTheWindow) {
    RecorderWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 400, 300),
                               nullptr, 0));
    FormDialog dialog;
    ASSERT_TRUE(dialog.Create(kFormTemplate, &owner));
    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(dialog.IsWindowVisible());
    // With no modal loop to leave, OK just hides the window. It still exists afterwards, so the
    // caller has to destroy it.
    Button(WidgetFromHwnd(dialog.GetSafeHwnd()), IDOK)->click();
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.IsWindow());
    dialog.DestroyWindow();
}

}  // namespace
