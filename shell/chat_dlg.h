#pragma once
// The main chat window: a modeless child dialog on template 129 inside the plug-in window.
// For now it shows the module's name and the chat document it was given; the views, the
// connection and the commands come with the full chat window.

#include "platform/dialog.h"

class CChatDlg : public CDialog {
public:
    /// Constructs and creates the modeless dialog on the template with the given parent.
    CChatDlg(UINT templateId, CWnd* parent);
    ~CChatDlg() override;

    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

    /// Reads the chat document at path; a NULL or unreadable path does nothing.
    virtual void OpenChatFile(const char* path);
    /// A finished download: the file at path fetched for url.
    virtual void StoreDownloadedFile(const char* path, const char* url);
    /// Places the window in the plug-in window's client rectangle.
    virtual void Relayout();

private:
    void ShowDocumentLine(const char* text);

    CWnd m_statusText;
    int m_initialised = 0;
};
