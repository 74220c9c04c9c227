#pragma once
// CGeneralTab: the General page of the preferences sheet: who may follow the user or go to the
// user, brief or verbose server messages, and the server's echo of what the user says.

#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/wnd/property_page.h"

struct ChatState;

class CGeneralTab : public CPropertyPage {
public:
    CGeneralTab();
    explicit CGeneralTab(ChatState* chatState);
    ~CGeneralTab() override;

    /// Shows the record's follow, go-to, mode and echo settings.
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnSelChangeFollow();
    void OnSelChangeGoto();
    void OnSelChangeMode();
    void OnEcho();

protected:
    void DoDataExchange(CDataExchange* dx) override;

    ChatState* m_pChatState = nullptr;
    CButton m_echoCheck;
    CComboBox m_modeCombo;
    CComboBox m_gotoCombo;
    CComboBox m_followCombo;
};
