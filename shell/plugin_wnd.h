#pragma once
// The plug-in window: takes over the window the browser gives an instance and hosts the chat
// window in it.

#include "platform/wnd/wnd.h"

class CChatDlg;
struct PluginInstance;

class CPluginWnd : public CWnd {
public:
    CPluginWnd() = default;
    /// Deletes the chat window first; the browser's window is detached before this runs.
    ~CPluginWnd() override;

    /// Keeps the client rectangle for the layout; creates the chat window the first time, lays it
    /// out again afterwards.
    virtual void ShowChatWindow();
    virtual void OpenChatFile(const char* path);
    virtual void StoreDownloadedFile(const char* path, const char* url);

    void OnSize(UINT type, int cx, int cy) override;

    PluginInstance* m_instance = nullptr;
    CChatDlg* m_chatDlg = nullptr;

private:
    void KeepClientRect();
};
