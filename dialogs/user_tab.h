#pragma once
// CUserTab: the User page of the preferences sheet: e-mail address, home page, description and
// address. It copies the record into its edits on activation and copies back what the user
// modified when the page is left, marking it for sending.

#include "platform/controls/edit.h"
#include "platform/wnd/property_page.h"

struct ChatState;
class UserPrefs;

class CUserTab : public CPropertyPage {
public:
    CUserTab();
    explicit CUserTab(ChatState* chatState);
    ~CUserTab() override;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    int m_firstActivation = 1;
    ChatState* m_pChatState = nullptr;
    CEdit m_addressEdit;
    CEdit m_descriptionEdit;
    CEdit m_homePageEdit;
    CEdit m_emailEdit;

private:
    /// The edit shows text; its modified flag is clear on the first activation, else the bit's.
    void ShowField(CEdit& edit, const char* text, DWORD changedBit);
    /// Every line of a multi-line edit, at most 255 characters each, through add.
    static void CopyLines(const CEdit& edit, UserPrefs* prefs, void (UserPrefs::*add)(const char* line));
};
