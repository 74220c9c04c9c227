// Dialogs from templates: dialog units to pixels, a child dialog inside its parent, the controls
// at their places with their initial lists, WM_INITDIALOG once every control exists, and the
// focus on the first tab stop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/internal/qt_handles.h"
#include "tests/platform/dialog_test_templates.h"
#include "tests/support/param_name.h"
#include "tests/support/wnd_recorder.h"

using namespace dialog_test;

namespace {

// One conversion case: the input edges in dialog units and the edges expected in pixels.
struct UnitCase {
    RECT units;
    RECT pixels;
};

// GoogleTest finds this by argument-dependent lookup and uses it instead of a byte dump. Only the
// units are written, so two cases with equal units would print alike.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.units.left << " " << c.units.top << " " << c.units.right << " " << c.units.bottom;
}

class DialogUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(DialogUnits, ClassicFontMapsSixByThirteen) {
    // Each edge is converted by itself, not the position and then the size. Units 209 to 276
    // become 313.5, rounded up to 314, and 414, which is 100 pixels wide; converting the width 67
    // directly would give 101.
    CRect pixels = CDialog::DialogUnitsToPixels(GetParam().units, CDialog::BaseUnitsOf("MS Sans Serif", 8));
    EXPECT_EQ(pixels, CRect(GetParam().pixels));
}

// x * 6 / 4 and y * 13 / 8, halves rounded up
INSTANTIATE_TEST_SUITE_P(Rects, DialogUnits,
                         ::testing::Values(UnitCase{{0, 0, 276, 92}, {0, 0, 414, 150}},
                                           UnitCase{{209, 12, 276, 90}, {314, 20, 414, 146}},
                                           UnitCase{{1, 75, 152, 90}, {2, 122, 228, 146}},
                                           UnitCase{{0, 0, 1, 1}, {0, 0, 2, 2}},
                                           UnitCase{{-4, -8, 4, 8}, {-6, -13, 6, 13}}),
                         testsupport::PrintedName());

TEST(DialogUnits, OtherFontsTakeTheirAverageCharacterSize) {
    CSize classic = CDialog::BaseUnitsOf("MS Sans Serif", 8);
    // Real font metrics vary with the installed fonts, so this size is only compared with the
    // classic one; exact numbers are expected for the classic font alone.
    CSize large = CDialog::BaseUnitsOf("Liberation Sans", 14);
    EXPECT_EQ(classic, CSize(6, 13));
    EXPECT_GT(large.cx, classic.cx);
    EXPECT_GT(large.cy, classic.cy);
}

// Records what exists at the moment the dialog is initialised, so a test can check it after Create
// has returned.
class ChildDialog : public CDialog {
public:
    // One entry per id in the loop below, in that order. A second initialisation would append four
    // more, so comparing the whole vector also catches a repeated call.
    std::vector<bool> controlsAtInit;
    int initCount = 0;

    BOOL OnInitDialog() override {
        ++initCount;
        for (int id : {kNameList, kFrame, kEmotionList, kPlaceholder})
            controlsAtInit.push_back(GetDlgItem(id) != nullptr);
        // The base class runs last, so the entries show the controls that existed before any
        // default handling.
        return CDialog::OnInitDialog();
    }
};

class DialogTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Create finds a template by its id, so registration has to come before any dialog is
        // made. It runs again for each test with the same three objects.
        RegisterTestTemplates();
        // A fatal failure here keeps the test body from running, so the tests can use the parent
        // without checking it.
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE,
                                      TestRect(0, 0, 640, 480), nullptr, 0));
    }
    // Qt gives the geometry of a child widget relative to its parent, so the results are pixels
    // inside the dialog and do not depend on where the host stands.
    static QRect Geometry(CWnd* wnd) { return WidgetFromHwnd(wnd->GetSafeHwnd())->geometry(); }

    // As a fixture member it outlives the dialogs, which are locals of the test bodies.
    RecorderWnd m_parent;
};

TEST_F(DialogTemplateTest, ChildDialogIsAChildOfItsParentInPixels) {
    ChildDialog dialog;
    ASSERT_TRUE(dialog.Create(kChildTemplate, &m_parent));
    QWidget* widget = WidgetFromHwnd(dialog.GetSafeHwnd());
    EXPECT_EQ(widget->parentWidget(), m_parent.widget());
    EXPECT_FALSE(widget->isWindow());
    // 276 * 6 / 4 is 414, and 92 * 13 / 8 is 149.5, rounded up to 150.
    EXPECT_EQ(widget->size(), QSize(414, 150));
    EXPECT_EQ(dialog.GetClassName(), "#32770");
    EXPECT_EQ(dialog.GetParent(), &m_parent);
}

TEST_F(DialogTemplateTest, ControlsSitAtTheirTemplatePlaces) {
    ChildDialog dialog;
    ASSERT_TRUE(dialog.Create(kChildTemplate, &m_parent));
    // Controls convert position and size separately, unlike a mapped rectangle. The list at 209,
    // 12 with 67 x 78 units starts at 314, 20 and measures 100.5 by 126.75, hence 101 x 127.
    EXPECT_EQ(Geometry(dialog.GetDlgItem(kNameList)), QRect(314, 20, 101, 127));
    EXPECT_EQ(Geometry(dialog.GetDlgItem(kFrame)), QRect(0, 24, 230, 101));
    EXPECT_EQ(Geometry(dialog.GetDlgItem(kPlaceholder)), QRect(2, 122, 227, 24));
    // a control without WS_VISIBLE is a hidden placeholder
    EXPECT_FALSE(dialog.GetDlgItem(kPlaceholder)->IsWindowVisible());
    // every control has the dialog's font, as WM_SETFONT gives it
    ASSERT_NE(dialog.GetFont(), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(kNameList)->GetFont(), dialog.GetFont());
    EXPECT_EQ(dialog.GetDlgItem(kFrame)->GetFont(), dialog.GetFont());
    // These are the placeholder's edges in units. Mapped edge by edge they span 226 pixels, while
    // the control made from the width 151 is 227 wide.
    RECT units{1, 75, 152, 90};
    dialog.MapDialogRect(&units);
    EXPECT_EQ(CRect(units), CRect(2, 122, 228, 146));
}

TEST_F(DialogTemplateTest, InitDialogComesOnceAfterEveryControlExists) {
    ChildDialog dialog;
    ASSERT_TRUE(dialog.Create(kChildTemplate, &m_parent));
    EXPECT_EQ(dialog.initCount, 1);
    EXPECT_EQ(dialog.controlsAtInit, (std::vector<bool>{true, true, true, true}));
}

TEST_F(DialogTemplateTest, PopupHasTheCaptionAndInitialListsAndFocusesTheFirstTabStop) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kFormTemplate, &m_parent));
    QWidget* widget = WidgetFromHwnd(dialog.GetSafeHwnd());
    EXPECT_TRUE(widget->isWindow());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Test Form"));
    EXPECT_EQ(widget->size(), QSize(339, 179));

    CComboBox combo;
    // Attaches the object to the control the template already created; the combo box is declared
    // after the dialog and so is destroyed before it.
    ASSERT_TRUE(combo.SubclassDlgItem(kCombo, &dialog));
    ASSERT_EQ(combo.GetCount(), 3);
    std::string first;
    combo.GetLBText(0, first);
    // The template lists Yes, No and Ask Me, split at the newlines. CBS_SORT puts Ask Me first,
    // and filling the list selects nothing.
    EXPECT_EQ(first, "Ask Me");
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);

    // the template is not visible: shown on demand, then the edit has the focus
    EXPECT_FALSE(widget->isVisible());
    dialog.ShowWindow(SW_SHOW);
    widget->activateWindow();
    // Activation and focus arrive through the event loop, hence the wait. The label comes first in
    // the template but has no WS_TABSTOP, so the edit is the first stop.
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return ::GetFocus() == dialog.GetDlgItem(kEdit)->GetSafeHwnd(); }));
}

/// The chat window's name list: rows measured and drawn by itself, Tab to another control.
class NameList : public CListBox {
public:
    int measures = 0;
    int draws = 0;
    // Null until the dialog sets it; a Tab before that goes only to the base class.
    CWnd* tabTarget = nullptr;

    void MeasureItem(MEASUREITEMSTRUCT* measure) override {
        ++measures;
        measure->itemHeight = 15;
    }
    void DrawItem(DRAWITEMSTRUCT*) override { ++draws; }
    // The base class sees each character first, and only then does Tab move the focus, so the list
    // is finished with the key before it loses the focus.
    void OnChar(UINT ch, UINT repeat, UINT flags) override {
        CListBox::OnChar(ch, repeat, flags);
        if (ch == VK_TAB && tabTarget) tabTarget->SetFocus();
    }
};

class ChatLikeDialog : public CDialog {
public:
    NameList names;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The list must be attached before strings are added through it, since AddString needs the
        // control's window. Its rows are then measured and drawn by this object.
        names.SubclassDlgItem(kNameList, this);
        names.tabTarget = GetDlgItem(kEmotionList);
        names.AddString("me");
        names.AddString("Anne");
        return TRUE;
    }
};

TEST_F(DialogTemplateTest, ASubclassedOwnerDrawnListIsMeasuredOnceByItsObject) {
    ChatLikeDialog dialog;
    ASSERT_TRUE(dialog.Create(kChildTemplate, &m_parent));
    dialog.ShowWindow(SW_SHOW);
    // Two strings mean at least two draws; repaints may add more, so the count has no upper bound.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dialog.names.draws >= 2; }));
    // LBS_OWNERDRAWFIXED gives all rows one height, so a single measurement serves both strings,
    // although the object was attached after the control had been created.
    EXPECT_EQ(dialog.names.measures, 1);
    EXPECT_EQ(dialog.names.GetItemHeight(0), 15);
}

TEST_F(DialogTemplateTest, TabMovesTheFocusOnlyInsideATopLevelDialog) {
    // in the chat window (a child dialog) Tab is the control's own business
    ChatLikeDialog child;
    ASSERT_TRUE(child.Create(kChildTemplate, &m_parent));
    child.ShowWindow(SW_SHOW);
    // The child dialog is not a window of its own, so its host is activated; without an active
    // window the application reports no focus widget.
    m_parent.widget()->activateWindow();
    QWidget* names = WidgetFromHwnd(child.names.GetSafeHwnd());
    names->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::focusWidget() == names; }));
    // keyClick delivers the key before it returns, so the focus can be checked at once. Here
    // NameList::OnChar is what moves it to the other list.
    QTest::keyClick(names, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetFromHwnd(::GetDlgItem(child.GetSafeHwnd(), kEmotionList)));
    child.DestroyWindow();

    // in a pop-up dialog Tab goes to the next tab stop
    CDialog form;
    ASSERT_TRUE(form.Create(kFormTemplate, &m_parent));
    form.ShowWindow(SW_SHOW);
    QWidget* edit = WidgetFromHwnd(::GetDlgItem(form.GetSafeHwnd(), kEdit));
    WidgetFromHwnd(form.GetSafeHwnd())->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::focusWidget() == edit; }));
    QTest::keyClick(edit, Qt::Key_Tab);
    // The second edit follows the first in the template and also has WS_TABSTOP. A plain edit has
    // no Tab handling like NameList's, so the move is the dialog's doing.
    EXPECT_EQ(QApplication::focusWidget(), WidgetFromHwnd(::GetDlgItem(form.GetSafeHwnd(), kLinkEdit)));
}

TEST_F(DialogTemplateTest, UnknownTemplateFails) {
    CDialog dialog;
    // No registered template has this id. Create reports it with FALSE and DoModal with -1,
    // without waiting for a dialog to close.
    EXPECT_FALSE(dialog.Create(4242, &m_parent));
    CDialog modal(4242);
    EXPECT_EQ(modal.DoModal(), -1);
}

}  // namespace
