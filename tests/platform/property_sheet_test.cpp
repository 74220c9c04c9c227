// Property sheets: the tabs follow the pages, the start page is the only one created at first,
// tab changes ask the active page to let go, a refusal keeps it, and OK, Cancel and Apply reach
// exactly the pages that have a window. An icon button shows its icon and keeps its text.
#include "platform/wnd/property_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <string>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/internal/qt_handles.h"
#include "platform/wnd/dialog_template.h"
#include "platform/wnd/icon.h"
#include "platform/wnd/property_page.h"
#include "tests/support/modal_answerer.h"

namespace {

enum : UINT { kPageOne = 9301, kPageTwo = 9302, kPageThree = 9303 };
enum : int { kPageEdit = 1200, kIconButton = 1201 };

constexpr DWORD kPageStyle = WS_CHILD | DS_SETFONT;

const DialogItem kPageItems[] = {
    {kPageEdit, "EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, "", 10, 10, 100,
     12},
};
const DialogItem kWideItems[] = {
    {kIconButton, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON, 0, "swatch", 10, 10, 32, 28},
};

const DialogTemplate kPageTemplates[] = {
    {kPageOne, kPageStyle, 0, 0, 0, 120, 60, "First", "MS Sans Serif", 8, kPageItems, 1},
    {kPageTwo, kPageStyle, 0, 0, 0, 200, 90, "Second ", "MS Sans Serif", 8, kWideItems, 1},
    {kPageThree, kPageStyle, 0, 0, 0, 80, 40, "Third", "MS Sans Serif", 8, nullptr, 0},
};

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class LoggingPage : public CPropertyPage {
public:
    LoggingPage(UINT id, const char* name) : CPropertyPage(id), m_name(name) {}
    BOOL OnInitDialog() override {
        Log().push_back(m_name + " init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        Log().push_back(m_name + " set");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        Log().push_back(m_name + " kill");
        CPropertyPage::OnKillActive();
        return m_letGo;
    }
    void OnOK() override { Log().push_back(m_name + " ok"); }
    void OnCancel() override { Log().push_back(m_name + " cancel"); }
    BOOL OnApply() override {
        Log().push_back(m_name + " apply");
        return TRUE;
    }
    BOOL m_letGo = TRUE;

private:
    std::string m_name;
};

QWidget* WidgetOf(const CWnd& wnd) {
    return WidgetFromHwnd(wnd.GetSafeHwnd());
}

QTabBar* TabBarOf(const CWnd& sheet) {
    return WidgetOf(sheet)->findChild<QTabBar*>();
}

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const DialogTemplate& page : kPageTemplates) RegisterDialogTemplate(&page);
        Log().clear();
        sheet.AddPage(&one);
        sheet.AddPage(&two);
        sheet.AddPage(&three);
    }

    /// Runs the sheet; act works on it once it is the active modal window.
    int Run(const std::function<void()>& act) {
        bool acted = false;
        modal_test::AnswerNextModal(
            [&](QWidget*) {
                acted = true;
                act();
            },
            [this] {
                return sheet.GetSafeHwnd() && QApplication::activeModalWidget() == WidgetOf(sheet) &&
                       QApplication::activeWindow() == WidgetOf(sheet);
            });
        const int result = sheet.DoModal();
        EXPECT_TRUE(acted);
        return result;
    }

    CPropertySheet sheet{"Sheet Caption", nullptr, 1};
    LoggingPage one{kPageOne, "one"};
    LoggingPage two{kPageTwo, "two"};
    LoggingPage three{kPageThree, "three"};
};

TEST_F(PropertySheetTest, TabsFollowThePagesAndOnlyTheStartPageIsCreated) {
    const int result = Run([&] {
        QTabBar* tabs = TabBarOf(sheet);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "First");
        EXPECT_EQ(tabs->tabText(1), "Second ");
        EXPECT_EQ(tabs->tabText(2), "Third");
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(sheet.GetActivePage(), &two);
        EXPECT_EQ(WidgetOf(sheet)->windowTitle(), "Sheet Caption");
        EXPECT_EQ(one.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(two.IsWindowVisible());
        // the sheet holds the largest page; the Apply button waits for a change
        CRect page;
        two.GetClientRect(&page);
        CRect unitsToPixels(0, 0, 200, 90);
        sheet.MapDialogRect(&unitsToPixels);
        EXPECT_EQ(page.Width(), unitsToPixels.Width());
        EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Log(), (std::vector<std::string>{"two init", "two set", "two kill", "two ok"}));
}

TEST_F(PropertySheetTest, ATabClickMovesBetweenPagesAndOkReachesTheCreatedOnes) {
    const int result = Run([&] {
        TabBarOf(sheet)->setCurrentIndex(0);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(one.IsWindowVisible());
        EXPECT_FALSE(two.IsWindowVisible());
        TabBarOf(sheet)->setCurrentIndex(1);
        EXPECT_TRUE(two.IsWindowVisible());
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Log(), (std::vector<std::string>{"two init", "two set", "two kill", "one init", "one set",
                                               "one kill", "two set", "two kill", "one ok", "two ok"}));
}

TEST_F(PropertySheetTest, APageThatRefusesToLetGoKeepsItsTabAndTheSheet) {
    const int result = Run([&] {
        two.m_letGo = FALSE;
        TabBarOf(sheet)->setCurrentIndex(2);
        EXPECT_EQ(TabBarOf(sheet)->currentIndex(), 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(three.GetSafeHwnd(), nullptr);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        two.m_letGo = TRUE;
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Log(), (std::vector<std::string>{"two init", "two set", "two kill", "two kill", "two kill",
                                               "two ok"}));
}

TEST_F(PropertySheetTest, EscapeCancelsAfterTheActivePageLetGo) {
    const int result = Run([&] {
        TabBarOf(sheet)->setCurrentIndex(2);
        QTest::keyClick(WidgetOf(sheet), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Log(), (std::vector<std::string>{"two init", "two set", "two kill", "three init", "three set",
                                               "three kill", "two cancel", "three cancel"}));
}

TEST_F(PropertySheetTest, EnterInAPageFieldPressesOk) {
    sheet.SetActivePage(0);
    const int result = Run([&] {
        auto* edit = qobject_cast<QLineEdit*>(WidgetFromHwnd(one.GetDlgItem(kPageEdit)->GetSafeHwnd()));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, "typed");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(one.GetDlgItem(kPageEdit), nullptr);  // the windows went with the sheet
    EXPECT_EQ(Log().back(), "one ok");
}

TEST_F(PropertySheetTest, ApplyIsEnabledByAChangeAndAppliesEveryCreatedPage) {
    const int result = Run([&] {
        TabBarOf(sheet)->setCurrentIndex(0);
        EXPECT_FALSE(sheet.PressButton(PSBTN_APPLYNOW));
        one.SetModified();
        EXPECT_TRUE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        Log().clear();
        EXPECT_TRUE(sheet.PressButton(PSBTN_APPLYNOW));
        EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        EXPECT_TRUE(sheet.IsWindowVisible());
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Log(), (std::vector<std::string>{"one kill", "one apply", "two apply", "one set", "one kill",
                                               "one cancel", "two cancel"}));
}

TEST_F(PropertySheetTest, AnIconButtonShowsItsIconAndKeepsItsText) {
    HICON swatch = LoadIcon(nullptr, 230);
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, 230), swatch);
    EXPECT_EQ(IconResourceId(swatch), 230u);
    EXPECT_EQ(LoadIcon(nullptr, 9999), nullptr);
    const int result = Run([&] {
        CButton button;
        ASSERT_TRUE(button.SubclassDlgItem(kIconButton, &two));
        EXPECT_EQ(button.GetIcon(), nullptr);
        EXPECT_EQ(button.SetIcon(swatch), nullptr);
        EXPECT_EQ(button.GetIcon(), swatch);
        EXPECT_EQ(button.GetWindowText(), "swatch");
        auto* push = qobject_cast<QPushButton*>(WidgetOf(button));
        ASSERT_NE(push, nullptr);
        EXPECT_TRUE(push->text().isEmpty());
        EXPECT_FALSE(push->icon().isNull());
        EXPECT_EQ(button.SetIcon(LoadIcon(nullptr, 231)), swatch);
        button.UnsubclassWindow();
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
}

}  // namespace
