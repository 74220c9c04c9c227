// CPropertySheet over a QTabBar: the sheet is a dialog built from a template made for its pages,
// with the tab bar and a frame above the buttons; each page is a child dialog inside the frame.
#include "platform/wnd/property_sheet.h"

#include <QFrame>
#include <QPointer>
#include <QTabBar>
#include <algorithm>

#include "platform/controls/button.h"
#include "platform/internal/control_support.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/window_record.h"
#include "platform/wnd/property_page.h"

using namespace control_support;

namespace {

// Layout in dialog units.
constexpr short kMargin = 7;
constexpr short kTabHeight = 14;
constexpr short kFrameInset = 2;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kButtonGap = 6;
constexpr short kButtonsAbove = 7;
/// A sheet without pages still has room for its buttons.
constexpr short kEmptyPageWidth = 3 * kButtonWidth + 2 * kButtonGap;
constexpr short kEmptyPageHeight = 40;

constexpr DWORD kSheetStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

}  // namespace

struct CPropertySheet::Tabs {
    QPointer<QTabBar> bar;
    QPointer<QFrame> frame;
    bool switching = false;
};

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CDialog(0, parent),
      m_caption(caption ? caption : ""),
      m_startPage(static_cast<int>(selectPage)),
      m_tabs(std::make_unique<Tabs>()) {}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (m_tabs->bar) m_tabs->bar->addTab(QStringFromAnsi(page->GetCaption().c_str()));
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    if (m_activeIndex >= 0) return GetPage(m_activeIndex);
    return GetPage(std::clamp(m_startPage, 0, std::max(GetPageCount() - 1, 0)));
}

void CPropertySheet::SetTitle(const char* caption) {
    m_caption = caption ? caption : "";
    if (m_hWnd) SetWindowText(m_caption.c_str());
}

void CPropertySheet::BuildTemplate() {
    // the largest page, in the pages' dialog units
    short pageWidth = 0, pageHeight = 0;
    const char* fontName = "MS Sans Serif";
    int fontSize = 8;
    for (CPropertyPage* page : m_pages) {
        const DialogTemplate* pageTemplate = FindDialogTemplate(page->GetTemplateId());
        if (!pageTemplate) continue;
        if (pageWidth == 0 && pageHeight == 0) {
            fontName = pageTemplate->fontName;
            fontSize = pageTemplate->fontSize;
        }
        pageWidth = std::max(pageWidth, pageTemplate->cx);
        pageHeight = std::max(pageHeight, pageTemplate->cy);
    }
    if (pageWidth == 0) pageWidth = kEmptyPageWidth;
    if (pageHeight == 0) pageHeight = kEmptyPageHeight;

    const short frameTop = kMargin + kTabHeight;
    const short width = static_cast<short>(pageWidth + 2 * (kMargin + kFrameInset));
    const short buttonsTop = static_cast<short>(frameTop + pageHeight + 2 * kFrameInset + kButtonsAbove);
    const short height = static_cast<short>(buttonsTop + kButtonHeight + kMargin);
    m_pageArea = {kMargin + kFrameInset, frameTop + kFrameInset, kMargin + kFrameInset + pageWidth,
                  frameTop + kFrameInset + pageHeight};

    // OK, Cancel and Apply from the right edge leftwards
    const short applyLeft = static_cast<short>(width - kMargin - kButtonWidth);
    const short cancelLeft = static_cast<short>(applyLeft - kButtonGap - kButtonWidth);
    const short okLeft = static_cast<short>(cancelLeft - kButtonGap - kButtonWidth);
    m_items = {
        {IDOK, "BUTTON", kButtonStyle | BS_DEFPUSHBUTTON, 0, "OK", okLeft, buttonsTop, kButtonWidth,
         kButtonHeight},
        {IDCANCEL, "BUTTON", kButtonStyle | BS_PUSHBUTTON, 0, "Cancel", cancelLeft, buttonsTop, kButtonWidth,
         kButtonHeight},
        {ID_APPLY_NOW, "BUTTON", kButtonStyle | BS_PUSHBUTTON | WS_DISABLED, 0, "&Apply", applyLeft,
         buttonsTop, kButtonWidth, kButtonHeight},
    };
    m_template = DialogTemplate{};
    m_template.style = kSheetStyle;
    m_template.cx = width;
    m_template.cy = height;
    m_template.caption = m_caption.c_str();
    m_template.fontName = fontName;
    m_template.fontSize = fontSize;
    m_template.items = m_items.data();
    m_template.itemCount = m_items.size();
}

int CPropertySheet::DoModal() {
    BuildTemplate();
    InitModalIndirect(&m_template);
    m_activeIndex = -1;
    m_closing = false;
    for (CPropertyPage* page : m_pages) page->m_firstSetActive = true;
    return CDialog::DoModal();
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    QWidget* sheet = WidgetFromHwnd(m_hWnd);
    CRect frame(m_pageArea.left - kFrameInset, m_pageArea.top - kFrameInset, m_pageArea.right + kFrameInset,
                m_pageArea.bottom + kFrameInset);
    CRect bar(kMargin, kMargin, frame.right, frame.top + 1);
    MapDialogRect(&frame);
    MapDialogRect(&bar);
    MapDialogRect(&m_pageArea);

    m_tabs->frame = new QFrame(sheet);
    m_tabs->frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_tabs->frame->setGeometry(frame.left, frame.top, frame.Width(), frame.Height());
    m_tabs->frame->lower();
    m_tabs->frame->show();

    m_tabs->bar = new QTabBar(sheet);
    m_tabs->bar->setDrawBase(false);
    m_tabs->bar->setExpanding(false);
    m_tabs->bar->setGeometry(bar.left, bar.top, bar.Width(), bar.Height());
    for (CPropertyPage* page : m_pages) m_tabs->bar->addTab(QStringFromAnsi(page->GetCaption().c_str()));
    QObject::connect(m_tabs->bar, &QTabBar::currentChanged, m_tabs->bar, [this](int index) {
        if (m_tabs->switching) return;
        if (!ActivatePage(index)) {
            // the page kept the focus: the tab goes back to it
            m_tabs->switching = true;
            m_tabs->bar->setCurrentIndex(m_activeIndex);
            m_tabs->switching = false;
        }
    });
    m_tabs->bar->show();

    if (m_pages.empty()) return TRUE;
    ActivatePage(std::clamp(m_startPage, 0, GetPageCount() - 1));
    CPropertyPage* active = GetActivePage();
    HWND first = active && active->GetSafeHwnd() ? FirstTabStop(active->GetSafeHwnd()) : nullptr;
    if (!first) return TRUE;
    GotoDlgCtrl(CWnd::FromHandle(first));
    return FALSE;
}

BOOL CPropertySheet::CreatePageWindow(CPropertyPage* page) {
    if (page->GetSafeHwnd()) return TRUE;
    page->m_pSheet = this;
    if (!page->Create(page->GetTemplateId(), this)) return FALSE;
    page->MoveWindow(m_pageArea, FALSE);
    return TRUE;
}

BOOL CPropertySheet::ActivatePage(int index) {
    CPropertyPage* next = GetPage(index);
    if (!next) return FALSE;
    if (index == m_activeIndex) return TRUE;
    CPropertyPage* current = m_activeIndex >= 0 ? GetPage(m_activeIndex) : nullptr;
    if (current && current->GetSafeHwnd()) {
        if (!current->OnKillActive()) return FALSE;
        current->ShowWindow(SW_HIDE);
    }
    if (!CreatePageWindow(next)) return FALSE;
    m_activeIndex = index;
    if (m_tabs->bar && m_tabs->bar->currentIndex() != index) {
        m_tabs->switching = true;
        m_tabs->bar->setCurrentIndex(index);
        m_tabs->switching = false;
    }
    next->OnSetActive();
    if (next->GetSafeHwnd()) next->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (!m_hWnd) {
        if (!GetPage(index)) return FALSE;
        m_startPage = index;
        return TRUE;
    }
    return ActivatePage(index);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) {
    auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? FALSE : SetActivePage(static_cast<int>(found - m_pages.begin()));
}

void CPropertySheet::OnOK() {
    if (m_closing) return;
    CPropertyPage* active = m_activeIndex >= 0 ? GetPage(m_activeIndex) : nullptr;
    if (active && active->GetSafeHwnd() && !active->OnKillActive()) return;
    m_closing = true;
    for (CPropertyPage* page : m_pages)
        if (page->GetSafeHwnd()) page->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    if (m_closing) return;
    m_closing = true;
    CPropertyPage* active = m_activeIndex >= 0 ? GetPage(m_activeIndex) : nullptr;
    if (active && active->GetSafeHwnd()) active->OnKillActive();
    for (CPropertyPage* page : m_pages)
        if (page->GetSafeHwnd()) page->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow() {
    CPropertyPage* active = m_activeIndex >= 0 ? GetPage(m_activeIndex) : nullptr;
    if (active && active->GetSafeHwnd() && !active->OnKillActive()) return;
    for (CPropertyPage* page : m_pages) {
        if (page->GetSafeHwnd() && page->OnApply()) page->m_modified = FALSE;
    }
    UpdateApplyButton();
    // the active page stays: it is active again
    if (active && active->GetSafeHwnd()) active->OnSetActive();
}

void CPropertySheet::UpdateApplyButton() {
    if (!m_hWnd) return;
    CWnd* apply = GetDlgItem(ID_APPLY_NOW);
    if (!apply) return;
    const bool modified = std::any_of(m_pages.begin(), m_pages.end(),
                                      [](const CPropertyPage* page) { return page->IsModified(); });
    apply->EnableWindow(modified ? TRUE : FALSE);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_APPLY_NOW && HIWORD(wParam) == BN_CLICKED) {
        OnApplyNow();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::PressButton(int button) {
    if (!m_hWnd) return FALSE;
    const int id = button == PSBTN_OK         ? IDOK
                   : button == PSBTN_CANCEL   ? IDCANCEL
                   : button == PSBTN_APPLYNOW ? ID_APPLY_NOW
                                              : 0;
    CWnd* control = id ? GetDlgItem(id) : nullptr;
    if (!control || !control->IsWindowEnabled()) return FALSE;
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
    return TRUE;
}
