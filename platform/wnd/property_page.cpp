// CPropertyPage: the page side of a property sheet's activation and closing.
#include "platform/wnd/property_page.h"

#include "platform/wnd/dialog_template.h"
#include "platform/wnd/property_sheet.h"

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId, nullptr) {}

CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnSetActive() {
    if (m_firstSetActive)
        m_firstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}

void CPropertyPage::SetModified(BOOL changed) {
    m_modified = changed ? TRUE : FALSE;
    if (m_pSheet) m_pSheet->UpdateApplyButton();
}

std::string CPropertyPage::GetCaption() const {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_nIDTemplate);
    return dialogTemplate && dialogTemplate->caption ? dialogTemplate->caption : "";
}
