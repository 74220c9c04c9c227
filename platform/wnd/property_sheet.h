#pragma once
// CPropertySheet: a modal dialog of tabbed pages with OK, Cancel and Apply.

#include <memory>
#include <string>
#include <vector>

#include "platform/wnd/dialog.h"
#include "platform/wnd/dialog_template.h"

class CPropertyPage;

/// The Apply button's command id.
inline constexpr int ID_APPLY_NOW = 0x3021;

// Buttons for PressButton.
enum : int { PSBTN_OK = 1, PSBTN_CANCEL = 2, PSBTN_APPLYNOW = 3 };

/// A property sheet: a tab bar with one tab per page (the pages' captions, in the order they were
/// added), the active page below it, and OK (the default button), Cancel and Apply (enabled only
/// while a page is marked modified) along the bottom. The sheet is as large as its largest page.
/// It opens on the start page. Clicking a tab asks the active page to let go (OnKillActive) and
/// activates the other one (OnSetActive). OK: the active page lets go, then every created page
/// gets OnOK and the sheet ends with IDOK. Cancel (also Escape and the close box): the active
/// page's OnKillActive (its answer is not asked for), every created page's OnReset, then IDCANCEL.
/// The sheet does not own its pages.
class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(const char* caption = "", CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    /// The active page (the start page before the sheet runs), or NULL without pages.
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_activeIndex; }
    /// Makes the page active as a click on its tab does; FALSE when the current page refused to
    /// let go or there is no such page.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    /// Presses OK, Cancel or Apply as a click would.
    BOOL PressButton(int button);
    void SetTitle(const char* caption);
    std::string GetTitle() const { return m_caption; }

    int DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    /// The Apply button follows the pages' modified marks.
    void UpdateApplyButton();

private:
    struct Tabs;

    BOOL ActivatePage(int index);
    BOOL CreatePageWindow(CPropertyPage* page);
    void OnApplyNow();
    void BuildTemplate();

    std::string m_caption;
    std::vector<CPropertyPage*> m_pages;
    int m_startPage;
    int m_activeIndex = -1;
    bool m_closing = false;
    DialogTemplate m_template;
    std::vector<DialogItem> m_items;
    RECT m_pageArea{};
    std::unique_ptr<Tabs> m_tabs;
};
