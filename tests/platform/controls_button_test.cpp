// Buttons: clicks reach the parent as BN_CLICKED; check boxes and radio groups keep their
// states; an owner-drawn button is drawn by its parent's reflected WM_DRAWITEM, pressed
// (ODS_SELECTED) while held, and what its owner draws outside WM_PAINT stays.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include "platform/controls/button.h"
#include "platform/gdi/dc.h"
#include "platform/internal/qt_handles.h"
#include "tests/support/wnd_recorder.h"

namespace {

constexpr UINT kButtonId = 1050;
// Two plainly different colours, so that a single pixel tells which state was drawn last.
const COLORREF kNormal = RGB(0, 0, 255);
const COLORREF kPressed = RGB(255, 0, 0);

// Keeps a copy of what each DrawItem call was given and fills the whole item with a colour chosen
// by ODS_SELECTED. Tests can so check the request and the resulting pixels separately.
class RecordingButton : public CButton {
public:
    struct Call {
        UINT ctlType, ctlId, action, state;
        CRect rect;
        HWND item;
        bool hasDc;
    };
    std::vector<Call> calls;

    void DrawItem(DRAWITEMSTRUCT* item) override {
        calls.push_back({item->CtlType, item->CtlID, item->itemAction, item->itemState, CRect(item->rcItem),
                         item->hwndItem, item->hDC != nullptr});
        if (CDC* dc = CDC::FromHandle(item->hDC)) {
            dc->FillSolidRect(&item->rcItem, (item->itemState & ODS_SELECTED) ? kPressed : kNormal);
        }
    }
    int Count(UINT action) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Call& call : calls) n += call.action == action;
        return n;
    }
};

// Renders the widget itself into an image, so the result does not depend on other windows on the
// screen. The coordinates are the widget's own.
QColor Pixel(CWnd& wnd, int x, int y) {
    return WidgetFromHwnd(wnd.GetSafeHwnd())->grab().toImage().pixelColor(x, y);
}
QColor Colour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE,
                                      TestRect(0, 0, 300, 200), nullptr, 0));
        // The tests send mouse events and read pixels, so the parent has to be on screen before a
        // control is created in it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_parent.widget()));
    }
    /// The BN_CLICKED commands the parent got from a control.
    int Clicks(HWND control) const {
        int n = 0;
        for (const RecordedMessage& m : m_parent.messages) {
            // Both the packed id and code and the sender's handle must match, so a command from
            // another control with the same id is not counted.
            n += m.message == WM_COMMAND && m.wParam == MAKEWPARAM(kButtonId, BN_CLICKED) &&
                 m.lParam == reinterpret_cast<LPARAM>(control);
        }
        return n;
    }
    static QAbstractButton* Widget(CWnd& wnd) {
        return qobject_cast<QAbstractButton*>(WidgetFromHwnd(wnd.GetSafeHwnd()));
    }

    // Declared in the base fixture, so it outlives the buttons, whether they are locals of a test
    // or a member of a derived fixture.
    RecorderWnd m_parent;
};

TEST_F(ButtonTest, AClickReachesTheParentAsBnClicked) {
    CButton button;
    ASSERT_TRUE(button.Create("&Send", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, TestRect(10, 10, 80, 24),
                              &m_parent, kButtonId));
    QTest::mouseClick(Widget(button), Qt::LeftButton);
    EXPECT_EQ(Clicks(button.GetSafeHwnd()), 1);
    // The ampersand that marks the shortcut key stays part of the text.
    EXPECT_EQ(button.GetWindowText(), "&Send");
    EXPECT_TRUE(qobject_cast<QPushButton*>(Widget(button))->isDefault());
}

struct CheckCase {
    const char* name;
    DWORD style;
    int before;
    int after;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// ButtonTest is already a test fixture, so only the parameter interface is added to it.
class CheckBoxes : public ButtonTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckBoxes, AClickChangesOnlyAutomaticBoxesAndAlwaysNotifies) {
    CButton box;
    ASSERT_TRUE(box.Create("Echo", WS_CHILD | WS_VISIBLE | GetParam().style, TestRect(10, 40, 120, 16),
                           &m_parent, kButtonId));
    box.SetCheck(GetParam().before);
    EXPECT_EQ(box.GetCheck(), GetParam().before);
    // The point lies near the left edge at half the height, on the box itself. The widget's
    // centre, at x 60, may lie beyond the short label, where a click does nothing.
    QTest::mouseClick(Widget(box), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(box.GetCheck(), GetParam().after);
    // Exactly one also means that SetCheck above sent no notification.
    EXPECT_EQ(Clicks(box.GetSafeHwnd()), 1);
}

// The styles without AUTO leave the state to the owner, so before and after are equal. The
// three-state row shows the cycle closing: from indeterminate a click leads back to unchecked.
INSTANTIATE_TEST_SUITE_P(
    Styles, CheckBoxes,
    ::testing::Values(CheckCase{"Auto", BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},
                      CheckCase{"AutoOff", BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
                      CheckCase{"Manual", BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
                      CheckCase{"ThreeState", BS_AUTO3STATE, BST_INDETERMINATE, BST_UNCHECKED},
                      CheckCase{"AutoRadio", BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED},
                      CheckCase{"ManualRadio", BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED}),
    [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

TEST_F(ButtonTest, AutomaticRadioButtonsClearOnlyTheirOwnGroup) {
    // WS_GROUP on a and c starts a group at each, so the groups are a with b, and c with d. All
    // four share one parent, and Qt by itself would treat radio buttons of one parent as a single
    // group.
    CButton a, b, c, d;
    ASSERT_TRUE(a.Create("A", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, TestRect(0, 0, 50, 16),
                         &m_parent, 1));
    ASSERT_TRUE(
        b.Create("B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, TestRect(0, 20, 50, 16), &m_parent, 2));
    ASSERT_TRUE(c.Create("C", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, TestRect(0, 40, 50, 16),
                         &m_parent, 3));
    ASSERT_TRUE(
        d.Create("D", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, TestRect(0, 60, 50, 16), &m_parent, 4));
    a.SetCheck(BST_CHECKED);
    c.SetCheck(BST_CHECKED);
    Widget(b)->click();
    EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
    // Checking b must clear a but leave c alone; the click on d then tests the same in the other
    // direction.
    EXPECT_EQ(c.GetCheck(), BST_CHECKED);
    Widget(d)->click();
    EXPECT_EQ(c.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
}

class OwnerDrawnButtonTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        ASSERT_TRUE(m_button.Create("MENUBTN", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, TestRect(10, 10, 50, 24),
                                    &m_parent, kButtonId));
        // The first paint comes from the event loop. Waiting for it here means that the tests find
        // at least one call recorded and can count from there.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return m_button.Count(ODA_DRAWENTIRE) >= 1; }));
    }
    QWidget* widget() { return WidgetFromHwnd(m_button.GetSafeHwnd()); }

    RecordingButton m_button;
};

TEST_F(OwnerDrawnButtonTest, PaintingAsksTheParentWhichReflectsToDrawItem) {
    const RecordingButton::Call& first = m_button.calls.front();
    EXPECT_EQ(first.ctlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(first.ctlId, kButtonId);
    EXPECT_EQ(first.action, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(first.state & ODS_SELECTED, 0u);
    // The rectangle starts at 0, 0 although the button sits at 10, 10 in its parent: it is in the
    // button's own coordinates.
    EXPECT_EQ(first.rect, CRect(0, 0, 50, 24));
    EXPECT_EQ(first.item, m_button.GetSafeHwnd());
    EXPECT_TRUE(first.hasDc);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Pixel(m_button, 25, 12) == Colour(kNormal); }));
    // nothing of the widget's own painting shows
    EXPECT_EQ(Pixel(m_button, 0, 0), Colour(kNormal));
}

TEST_F(OwnerDrawnButtonTest, PressedWhileHeldThenClicked) {
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(m_button.calls.empty());
    // There is no wait between the press and this check, so the drawing for a change of state has
    // to happen during the press, not at a later paint.
    EXPECT_EQ(m_button.calls.back().action, static_cast<UINT>(ODA_SELECT));
    EXPECT_TRUE(m_button.calls.back().state & ODS_SELECTED);
    EXPECT_TRUE(m_button.GetState() & 0x0004);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Pixel(m_button, 25, 12) == Colour(kPressed); }));
    // Holding the button down is not yet a click; the parent hears of it only after a release
    // inside the button.
    EXPECT_EQ(Clicks(m_button.GetSafeHwnd()), 0);

    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_button.calls.back().action, static_cast<UINT>(ODA_SELECT));
    EXPECT_FALSE(m_button.calls.back().state & ODS_SELECTED);
    EXPECT_EQ(Clicks(m_button.GetSafeHwnd()), 1);
}

TEST_F(OwnerDrawnButtonTest, DrawingOutsidePaintStaysUntilInvalidated) {
    // The number of whole draws so far is the baseline: it must not grow while the green stays,
    // and must grow after Invalidate.
    const int wholeDraws = m_button.Count(ODA_DRAWENTIRE);
    CDC* dc = m_button.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->FillSolidRect(0, 0, 50, 24, RGB(0, 255, 0));
    m_button.ReleaseDC(dc);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Pixel(m_button, 25, 12) == QColor(Qt::green); }));
    // Lets any repaint that is still queued run first; otherwise the unchanged count could just
    // mean that it had not happened yet.
    ASSERT_TRUE(testsupport::RunPendingEvents());
    EXPECT_EQ(m_button.Count(ODA_DRAWENTIRE), wholeDraws);
    EXPECT_EQ(Pixel(m_button, 25, 12), QColor(Qt::green));

    // Invalidate asks for a full redraw, so DrawItem runs again and its normal colour replaces the
    // green.
    m_button.Invalidate();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return m_button.Count(ODA_DRAWENTIRE) > wholeDraws; }));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Pixel(m_button, 25, 12) == Colour(kNormal); }));
}

}  // namespace
