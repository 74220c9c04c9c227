#pragma once
// The control objects the small dialogs bind to their members, for tests that drive the controls
// through them. The members are protected: a class derived only to name them reaches them without
// changing the dialogs.

#include "dialogs/insert_sound_dlg.h"
#include "dialogs/open_url_dlg.h"
#include "dialogs/send_file_dlg.h"

namespace dialog_test {

struct SendFileMembers : CSendFileDlg {
    static CListBox& UserList(CSendFileDlg& dialog) { return dialog.*&SendFileMembers::m_userListBox; }
};

struct InsertSoundMembers : CInsertSoundDlg {
    static CComboBox& SoundCombo(CInsertSoundDlg& dialog) {
        return dialog.*&InsertSoundMembers::m_soundCombo;
    }
};

struct OpenUrlMembers : COpenUrlDlg {
    static CEdit& UrlEdit(COpenUrlDlg& dialog) { return dialog.*&OpenUrlMembers::m_urlEdit; }
};

}  // namespace dialog_test
