#pragma once
// The common file dialog: choose a file to open or a name to save under.

#include <string>

#include "platform/wnd/win_types.h"

class CWnd;

// Options of CFileDialog.
enum : DWORD {
    OFN_READONLY = 0x00000001,
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_HIDEREADONLY = 0x00000004,
    OFN_NOCHANGEDIR = 0x00000008,
    OFN_PATHMUSTEXIST = 0x00000800,
    OFN_FILEMUSTEXIST = 0x00001000,
};

/// An open or save-as dialog. It is a non-native Qt file dialog run modally, so a test driver
/// can find it as the active modal widget and answer it.
class CFileDialog {
public:
    /// openFileDialog: TRUE for Open, FALSE for Save As. defaultExt (without the dot) is added to
    /// a typed name without extension when saving; filter is "Text Files (*.txt)|*.txt||", pairs
    /// of a description and patterns separated by ";".
    explicit CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr,
                         const char* fileName = nullptr, DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    /// Runs the dialog; IDOK with a chosen file, IDCANCEL otherwise.
    virtual int DoModal();
    /// The chosen file's full path.
    std::string GetPathName() const { return m_pathName; }
    /// The chosen file's name without its directory.
    std::string GetFileName() const;

private:
    BOOL m_openFileDialog;
    std::string m_defaultExt;
    std::string m_fileName;
    DWORD m_flags;
    std::string m_filter;
    CWnd* m_parent;
    std::string m_pathName;
};
