// A dialog with its controls, shown and grabbed: the dialog's face shows around the controls,
// and the picture goes to ZELTO_GRAB_DIR when that is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "platform/progress_ctrl.h"
#include "platform/qt_handles.h"
#include "tests/platform/dialog_test_templates.h"
#include "tests/platform/wnd_recorder.h"

using namespace dialog_test;

namespace {

TEST(DialogGrab, AFormWithItsControls) {
    RegisterTestTemplates();
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kFormTemplate, nullptr));
    dialog.SetDlgItemText(kEdit, "http://");
    dialog.SetDlgItemText(kLinkEdit, "link");
    dialog.CheckDlgButton(kCheck, BST_CHECKED);
    dialog.CheckDlgButton(kRadioB, BST_CHECKED);
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(kList));
    for (const char* name : {"Smile", "wave", "Applause", "Boo"}) list->AddString(name);
    list->SetCurSel(1);
    static_cast<CComboBox*>(dialog.GetDlgItem(kCombo))->SetCurSel(2);
    dialog.ShowWindow(SW_SHOW);
    QWidget* widget = WidgetFromHwnd(dialog.GetSafeHwnd());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));

    const QImage shot = widget->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(339, 179));
    const QColor face = QApplication::palette().color(QPalette::Window);
    EXPECT_EQ(shot.pixelColor(2, 2), face);
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 3), face);
    if (const char* dir = std::getenv("ZELTO_GRAB_DIR")) {
        EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("dialog_form.png"))));
    }
    dialog.DestroyWindow();
}

}  // namespace
