#pragma once
// CEmotionsDlg: the "Emotions" dialog (template 184). The server's emotions (the global list),
// collected from its block before the dialog is shown, stand beside the user's own (the local
// list, read from the chat window's emotion list); OK stores the local list and puts it back into
// the emotion list.

#include "platform/controls/list_box.h"
#include "platform/wnd/dialog.h"

/// The most global emotion names one dialog collects.
inline constexpr int EMOTIONS_GLOBAL_MAX = 512;
/// Emotion names hold at most 51 characters here.
inline constexpr int EMOTION_NAME_SIZE = 52;

class CEmotionsDlg : public CDialog {
public:
    explicit CEmotionsDlg(CWnd* parent = nullptr);
    ~CEmotionsDlg() override;

    /// One emotion of the server's list, its first letter made a capital. While the dialog is
    /// shown it goes straight into the global list.
    void AddGlobalEmotion(const char* name);

    /// Gives the keyboard focus back to the chat window's input line, then destroys the window.
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();

    int m_globalCount = 0;
    char* m_globalNames[EMOTIONS_GLOBAL_MAX] = {};
    CListBox m_localList;
    CListBox m_globalList;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    /// Stores the local list, puts it into the chat window's emotion list and ends the dialog.
    void OnOK() override;

private:
    void FreeGlobalNames();
};
