#pragma once
// CAvatarTab: the Avatars page of the preferences sheet. Its settings take effect at once: the
// showing of avatars (stored and announced to the server), the upload of a custom avatar GIF in
// Base64, and how long the display waits for a new avatar picture.

#include <cstddef>

#include "platform/controls/slider_ctrl.h"
#include "platform/wnd/property_page.h"

struct ChatState;

/// The upload reads the file in pieces of this many bytes (a multiple of 3, so no piece but the
/// last is padded).
inline constexpr int AVATAR_PIECE_BYTES = 1200;
/// The Base64 text of one piece fits in this many characters.
inline constexpr int AVATAR_PIECE_TEXT_SIZE = 1800;
/// The largest file sent when the server sets no limit of its own.
inline constexpr unsigned long long AVATAR_MAX_UPLOAD_BYTES = 64ULL * 1024 * 1024;

/// Appends the Base64 form of length bytes to the NUL-terminated text (no line breaks, "="
/// padding); the text must have room for 4 characters per 3 bytes, rounded up. Returns 0 for a
/// length of 0 or less (nothing appended), else 1.
int Base64Append(const unsigned char* bytes, int length, char* text);

class CAvatarTab : public CPropertyPage {
public:
    CAvatarTab();
    explicit CAvatarTab(ChatState* chatState);
    ~CAvatarTab() override;

    /// Applies the server's limit, the showing switch and the slider's bounds and position.
    BOOL OnSetActive() override;
    /// Stores the delay.
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

    void OnSubmitAvatar();
    void OnShowAvatars();

    /// Checks the file against the server's limit and the GIF signature and uploads it; a file
    /// that does not pass gets its message box and nothing is sent.
    void SubmitAvatarFile(const char* path);

protected:
    void DoDataExchange(CDataExchange* dx) override;

    ChatState* m_pChatState = nullptr;
    int m_slowCon = 0;
    int m_fastCon = 0;
    CSliderCtrl m_slider;

private:
    void ShowDelay();
};
