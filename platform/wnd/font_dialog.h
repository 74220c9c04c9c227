#pragma once
// The common font dialog: choose a face and a size (and, shown but optional, bold and italic).

#include <string>

#include "platform/gdi/font.h"
#include "platform/wnd/win_types.h"

class CDC;
class CWnd;

// Options of CFontDialog.
enum : DWORD {
    CF_SCREENFONTS = 0x00000001,
    CF_INITTOLOGFONTSTRUCT = 0x00000040,
    CF_EFFECTS = 0x00000100,
};

/// A font dialog run modally (a non-native Qt font dialog, so a test driver can find and answer
/// it), preset with a logical font.
class CFontDialog {
public:
    /// initial: the font the dialog starts with (its height read as pixels, as a device context
    /// of the display reads it); NULL starts with the application's font. The dialog always lists
    /// the screen's fonts, so the flags change nothing.
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* printer = nullptr, CWnd* parent = nullptr);
    virtual ~CFontDialog() = default;
    CFontDialog(const CFontDialog&) = delete;
    CFontDialog& operator=(const CFontDialog&) = delete;

    /// Runs the dialog; IDOK when a font was chosen, IDCANCEL otherwise.
    virtual int DoModal();
    /// The chosen size in tenths of a point.
    int GetSize() const { return m_size; }
    /// The chosen face.
    std::string GetFaceName() const { return m_logFont.lfFaceName; }
    BOOL IsBold() const { return m_logFont.lfWeight >= FW_BOLD; }
    BOOL IsItalic() const { return m_logFont.lfItalic != 0; }
    /// The chosen font as a logical font (its height in pixels of the display).
    void GetCurrentFont(LOGFONT* logFont) const { *logFont = m_logFont; }

    LOGFONT m_logFont;

private:
    CWnd* m_parent;
    int m_size = 0;
};
