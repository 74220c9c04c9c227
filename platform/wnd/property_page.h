#pragma once
// CPropertyPage: one page of a property sheet, a child dialog built from its template.

#include <string>

#include "platform/wnd/dialog.h"

class CPropertySheet;

/// A page of a CPropertySheet. Its template is a WS_CHILD dialog template whose caption is the
/// page's tab text. The sheet creates the page's window the first time the page becomes active
/// (WM_INITDIALOG runs then) and keeps it until the sheet closes; only the active page is shown.
///
/// The sheet calls OnSetActive when the page becomes the active one and OnKillActive when it
/// stops being it (another tab, OK, Apply or Cancel); a FALSE from OnKillActive keeps the page.
/// When the sheet closes with OK (or Apply is pressed) every page that has a window gets OnOK
/// (OnApply), with Cancel OnCancel (OnReset).
class CPropertyPage : public CDialog {
public:
    CPropertyPage();
    explicit CPropertyPage(UINT templateId);
    ~CPropertyPage() override;

    /// Becoming the active page: the base loads the controls through data exchange (from the
    /// second activation on; the first has just run OnInitDialog) and answers TRUE.
    virtual BOOL OnSetActive();
    /// Leaving the active page: the base saves and validates through data exchange; FALSE keeps
    /// the page active.
    virtual BOOL OnKillActive();
    /// OK closed the sheet; the base does nothing (the page's window is not ended by it).
    void OnOK() override;
    /// Cancel closed the sheet; the base does nothing.
    void OnCancel() override;
    /// Apply: the base calls OnOK and answers TRUE.
    virtual BOOL OnApply();
    /// Cancel: the base calls OnCancel.
    virtual void OnReset();

    /// Marks the page changed (enables the sheet's Apply button) or unchanged.
    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_modified; }

    /// The tab text: the template's caption.
    std::string GetCaption() const;
    UINT GetTemplateId() const { return m_nIDTemplate; }
    /// The sheet the page was added to, or NULL.
    CPropertySheet* GetSheet() const { return m_pSheet; }

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_modified = FALSE;
    bool m_firstSetActive = true;
};
