#pragma once
// CWhoIsDlg: the "Who is..." dialog of the room (template 142). It shows the room protocol's who-is
// record: name, home page, e-mail address, description and inventory lines. Two buttons show the
// home page, or start a mail to the address, in the browser window "zeltodisplay".

#include <string>

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"

struct WhoisRecord;

class CWhoIsDlg : public CDialog {
public:
    explicit CWhoIsDlg(CWnd* parent = nullptr);
    ~CWhoIsDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// Keeps the pointer to the record (not owned) that the dialog shows.
    virtual void SetRecord(const WhoisRecord* record);

    void OnGoToPage();
    void OnSendMail();

    const WhoisRecord* m_record = nullptr;
    CButton m_sendMail;
    CButton m_goToPage;
    CStatic m_name;
    CEdit m_inventory;
    CStatic m_homePage;
    CStatic m_email;
    CEdit m_description;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    /// Fills a line edit: each line followed by a line break.
    static void FillLines(CEdit* edit, char** lines);

    // The buttons' texts, copied when the dialog opens: they do not depend on the record
    // outliving the dialog.
    std::string m_homePageText;
    std::string m_emailText;
};
