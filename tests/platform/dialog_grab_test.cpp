// A dialog with its controls, shown and grabbed: the dialog's face shows around the controls,
// and the picture goes to ZELTO_GRAB_DIR when that is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "platform/controls/progress_ctrl.h"
#include "platform/controls/rich_edit_ctrl.h"
#include "platform/gdi/dc.h"
#include "platform/internal/qt_handles.h"
#include "tests/platform/dialog_test_templates.h"
#include "tests/support/wnd_recorder.h"

using namespace dialog_test;

namespace {

// Renders whole dialogs into images and checks a few pixels, so that painting is tested and not
// just control state. The first test fills the form template from outside and looks at the
// background near two corners. The second builds ChatShape inside a host window: its OnInitDialog
// fills the controls while Create is running, and the list paints its rows through DrawnNames. The
// window must be exposed before it is grabbed.
TEST(DialogGrab, AFormWithItsControls) {
    RegisterTestTemplates();
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kFormTemplate, nullptr));
    dialog.SetDlgItemText(kEdit, "http://");
    dialog.SetDlgItemText(kLinkEdit, "link");
    dialog.CheckDlgButton(kCheck, BST_CHECKED);
    dialog.CheckDlgButton(kRadioB, BST_CHECKED);
    {
        // control objects for the filling only; they let go of the controls at the end of the block
        CListBox list;
        ASSERT_TRUE(list.SubclassDlgItem(kList, &dialog));
        for (const char* name : {"Smile", "wave", "Applause", "Boo"}) list.AddString(name);
        list.SetCurSel(1);
        CComboBox combo;
        ASSERT_TRUE(combo.SubclassDlgItem(kCombo, &dialog));
        combo.SetCurSel(2);
    }
    dialog.ShowWindow(SW_SHOW);
    QWidget* widget = WidgetFromHwnd(dialog.GetSafeHwnd());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));

    const QImage shot = widget->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(339, 179));
    const QColor face = QApplication::palette().color(QPalette::Window);
    // Points this close to the corners lie outside the controls, so they must have the palette's
    // window colour. Another colour would mean that the dialog did not paint its own background.
    EXPECT_EQ(shot.pixelColor(2, 2), face);
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 3), face);
    // Without the variable no file is written, and the checks above still count.
    if (const char* dir = std::getenv("ZELTO_GRAB_DIR")) {
        EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("dialog_form.png"))));
    }
    dialog.DestroyWindow();
}

}  // namespace

namespace {

/// A name list that draws its rows as the chat's user list does: highlight, text at 17.
class DrawnNames : public CListBox {
public:
    void DrawItem(DRAWITEMSTRUCT* item) override {
        CDC* dc = CDC::FromHandle(item->hDC);
        // A handle that cannot be turned into a device context leaves the row unpainted.
        if (!dc) return;
        CRect row(item->rcItem);
        // The row's state decides both colours, and the fill comes before the text, which it would
        // otherwise cover.
        const bool selected = item->itemState & ODS_SELECTED;
        dc->FillSolidRect(&row, selected ? RGB(0, 0, 128) : RGB(255, 255, 255));
        dc->SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // Transparent mode keeps the text from painting a box of its own over the highlight.
        dc->SetBkMode(TRANSPARENT);
        std::string text;
        GetText(static_cast<int>(item->itemID), text);
        dc->TextOut(row.left + 17, row.top + 1, text.c_str());
    }
};

// Puts together a child dialog from three kinds of controls: a list taken over from the template,
// and a rich edit and a progress bar created at run time. The control objects are members, so they
// last as long as the dialog object and can be reached by the test.
class ChatShape : public CDialog {
public:
    DrawnNames names;
    CRichEditCtrl input;
    CProgressCtrl progress;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The list is taken over before it is filled, so that its rows are painted by
        // DrawnNames::DrawItem.
        names.SubclassDlgItem(kNameList, this);
        for (const char* name : {"me", "Anne", "Bob", "Carl"}) names.AddString(name);
        names.SetCurSel(2);
        CRect place;
        GetDlgItem(kPlaceholder)->GetWindowRect(&place);
        // The placeholder reports its place in screen coordinates, while a child is created in its
        // parent's client coordinates. Without the conversion the input would shift with the
        // window's position on the screen.
        ScreenToClient(&place);
        input.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, place, this, 1000);
        CHARFORMAT format;
        // The mask names the fields that count; a field left out of it is ignored.
        format.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR | CFM_BOLD;
        // Heights are given in twips, twenty to a point, so 200 is a 10 point font.
        format.yHeight = 200;
        std::snprintf(format.szFaceName, sizeof format.szFaceName, "%s", "Arial");
        input.SetDefaultCharFormat(format);
        input.SetWindowText("hello there, Bob");
        progress.Create(WS_CHILD | WS_VISIBLE, CRect(260, 3, 400, 17), this, 1094);
        progress.SetPos(40);
        return TRUE;
    }
};

TEST(DialogGrab, AChatShapedChildDialog) {
    RegisterTestTemplates();
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 414, 150), nullptr, 0));
    ChatShape dialog;
    ASSERT_TRUE(dialog.Create(kChildTemplate, &host));
    dialog.ShowWindow(SW_SHOW);
    QWidget* widget = WidgetFromHwnd(host.GetSafeHwnd());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    RECT bob;
    dialog.names.GetItemRect(2, &bob);
    // right of the name, where only the row's highlight is
    const QPoint inBob(314 + bob.left + 80, 20 + bob.top + 3);
    QImage shot;
    // The picture is taken again until the highlight shows, as the controls may paint after the
    // window is exposed. It is declared outside so that the last one can be saved.
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        shot = widget->grab().toImage();
        return shot.pixelColor(inBob) == QColor(0, 0, 128);
    }));
    if (const char* dir = std::getenv("ZELTO_GRAB_DIR")) {
        EXPECT_TRUE(
            shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("dialog_child.png"))));
    }
    // The child goes before the host that contains it.
    dialog.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
