/*
 * Lets the user switch avatars on or off, set the avatar delay and upload a GIF, working directly
 * on the ChatState handed to the page. OnSetActive loads the controls from that state and the
 * profile, and OnKillActive writes the delay back to the profile. The switch is stored and
 * announced from its click handler. An upload passes through the file checks first, then goes out
 * through the socket as one block whose Base64 text is sent piece by piece.
 */
#include "dialogs/avatar_tab.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/app/bounded_copy.h"
#include "platform/app/win_app.h"
#include "platform/controls/button.h"
#include "platform/wnd/data_exchange.h"
#include "platform/wnd/file_dialog.h"
#include "platform/wnd/message_box.h"
#include "protocol/chat_protocol.h"
#include "protocol/chat_socket.h"
#include "res/preferences_templates.h"
#include "shell/chat_state.h"

namespace {

constexpr char kMainSection[] = "Main";
constexpr char kShowAvatarsEntry[] = "Show Avatars";
constexpr char kDelayEntry[] = "Delay";
constexpr char kSlowConEntry[] = "SlowCon";
constexpr char kFastConEntry[] = "FastCon";
// SlowCon is the longest delay the slider offers and FastCon the shortest, in seconds; these
// values hold when the profile has no such entry.
constexpr int kSlowConDefault = 120;
constexpr int kFastConDefault = 1;
/// m_avatarSizeLimit: the server takes no custom avatars, or takes any size.
constexpr unsigned kNoAvatars = 0;
// The limit is cast to unsigned before it is compared, so a stored -1 reads as this value.
constexpr unsigned kNoLimit = 0xFFFFFFFFu;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr char kDisplayOnBlock[] = "\x01<begin>\n<displayavatars> on\n<end>\n";
constexpr char kDisplayOffBlock[] = "\x01<begin>\n<displayavatars> off\n<end>\n";
// Ends without a line break on purpose: the Base64 text continues this line, and the break that
// opens kUploadEnd finishes it.
constexpr char kUploadHead[] = "\x01<begin>\n<avatar> base64 gif ";
constexpr char kUploadEnd[] = "\n<end>\n";

constexpr char kGifFilter[] = "GIF Files (*.gif)|*.gif||";
constexpr char kGifSignature[] = "GIF";
constexpr int kSignatureLength = 3;
constexpr char kTooLargeText[] =
    "The server you are connected to will not accept avatars with a file size"
    " greater than %ld bytes.  Choose a .GIF file that is no larger than"
    "%ld bytes.";
constexpr char kNotGifText[] = "The file you selected was not a .GIF file";
constexpr char kCannotOpenText[] = "%s could not be opened.";

void Send(const ChatState* state, const char* text) {
    if (state->m_socket) state->m_socket->SendString(text);
}

}  // namespace

// Walks to the terminating NUL first, so the text must already be a valid string. Each 3 bytes
// become four 6-bit indexes into kAlphabet: 47 49 46 hex gives 17, 52, 37, 6, which is "R0lG".
int Base64Append(const unsigned char* bytes, int length, char* text) {
    if (length <= 0) return 0;
    char* out = text;
    while (*out) ++out;
    int i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        *out++ = kAlphabet[b0 >> 2];
        *out++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        *out++ = kAlphabet[b2 & 63];
    }
    // One or two bytes may remain, and their missing bits count as zero: 47 hex alone gives
    // "Rw==", 47 49 gives "R0k=". With nothing left over, neither branch runs and no padding is
    // added.
    if (length - i == 1) {
        const unsigned b0 = bytes[i];
        *out++ = kAlphabet[b0 >> 2];
        *out++ = kAlphabet[(b0 & 3) << 4];
        *out++ = '=';
        *out++ = '=';
    } else if (length - i == 2) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1];
        *out++ = kAlphabet[b0 >> 2];
        *out++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = kAlphabet[(b1 & 15) << 2];
        *out++ = '=';
    }
    *out = '\0';
    return 1;
}

CAvatarTab::CAvatarTab() : CPropertyPage(IDD_AVATAR_TAB) {}

// The page keeps the pointer without owning it, and its handlers read through it untested, so the
// state must outlive the page.
CAvatarTab::CAvatarTab(ChatState* chatState) : CPropertyPage(IDD_AVATAR_TAB), m_pChatState(chatState) {}

CAvatarTab::~CAvatarTab() = default;

void CAvatarTab::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DELAY_SLIDER, m_slider);
}

BOOL CAvatarTab::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_SUBMIT_AVATAR) {
        OnSubmitAvatar();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_SHOW_AVATARS) {
        OnShowAvatars();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CAvatarTab::ShowDelay() {
    char text[32];
    FormatBounded(text, sizeof text, "%d Seconds", m_pChatState->m_avatarDelay);
    SetDlgItemText(IDC_DELAY_LABEL, text);
}

BOOL CAvatarTab::OnSetActive() {
    ChatState* state = m_pChatState;
    const bool takesAvatars = static_cast<unsigned>(state->m_avatarSizeLimit) != kNoAvatars;
    GetDlgItem(IDC_SUBMIT_AVATAR)->EnableWindow(takesAvatars ? TRUE : FALSE);
    GetDlgItem(IDC_AVATAR_HINT)->ShowWindow(takesAvatars ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_AVATAR_REFUSED)->ShowWindow(takesAvatars ? SW_HIDE : SW_SHOW);
    CheckDlgButton(IDC_SHOW_AVATARS, state->m_showAvatars ? BST_CHECKED : BST_UNCHECKED);

    CWinApp* app = AfxGetApp();
    m_slowCon = app->GetProfileInt(kMainSection, kSlowConEntry, kSlowConDefault);
    m_fastCon = app->GetProfileInt(kMainSection, kFastConEntry, kFastConDefault);
    // The delay is clamped in the shared state itself, before the slider and label are set, so all
    // three agree. With the default bounds a delay of 0 becomes 1 and one of 300 becomes 120.
    if (state->m_avatarDelay < m_fastCon) state->m_avatarDelay = m_fastCon;
    if (state->m_avatarDelay > m_slowCon) state->m_avatarDelay = m_slowCon;
    m_slider.SetRange(m_fastCon, m_slowCon);
    m_slider.SetPos(state->m_avatarDelay);
    ShowDelay();
    return CPropertyPage::OnSetActive();
}

void CAvatarTab::OnHScroll(UINT code, UINT, CWnd* scrollBar) {
    if (code == TB_ENDTRACK) return;
    // the trackbar that sent the message
    auto* slider = scrollBar ? scrollBar : &m_slider;
    // The position is asked from the trackbar because the message's own position argument is
    // meaningful only for thumb codes, not for arrow or page steps.
    const int position = static_cast<int>(slider->SendMessage(TBM_GETPOS));
    if (position == m_pChatState->m_avatarDelay) return;
    m_pChatState->m_avatarDelay = position;
    ShowDelay();
}

BOOL CAvatarTab::OnKillActive() {
    // Dragging changes only the state in memory; the profile gets the value here, once, when the
    // page is left.
    AfxGetApp()->WriteProfileInt(kMainSection, kDelayEntry, m_pChatState->m_avatarDelay);
    return CPropertyPage::OnKillActive();
}

void CAvatarTab::OnShowAvatars() {
    ChatState* state = m_pChatState;
    const bool show = IsDlgButtonChecked(IDC_SHOW_AVATARS) == BST_CHECKED;
    AfxGetApp()->WriteProfileString(kMainSection, kShowAvatarsEntry, show ? "Yes" : "No");
    state->m_showAvatars = show ? 1 : 0;
    // Only the room protocol is told about the switch; under another one, or with no protocol
    // object, the change stays local.
    if (state->m_protocolType == PROTOCOL_ROOM && state->m_protocol)
        state->m_protocol->SendRaw(show ? kDisplayOnBlock : kDisplayOffBlock);
}

void CAvatarTab::OnSubmitAvatar() {
    CFileDialog dialog(TRUE, "GIF", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kGifFilter, this);
    if (dialog.DoModal() != IDOK) return;
    SubmitAvatarFile(dialog.GetPathName().c_str());
}

// All checks come before the first Send, because once the block's head is out the server expects
// picture data. Every way out after a successful open closes the file.
void CAvatarTab::SubmitAvatarFile(const char* path) {
    const ChatState* state = m_pChatState;
    FILE* file = std::fopen(path, "rb");
    struct stat info {};
    // only a plain file has a length to check against the limit
    if (file == nullptr || fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        if (file) std::fclose(file);
        char text[CHAT_PATH_SIZE + 32];
        FormatBounded(text, sizeof text, kCannotOpenText, path);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const unsigned long long length = static_cast<unsigned long long>(info.st_size);
    const unsigned limit = static_cast<unsigned>(state->m_avatarSizeLimit);
    // A server without a limit still gets the built-in ceiling of 64 MiB. A limit of 0 refuses any
    // file that holds a byte, and an empty file then fails the signature check.
    const unsigned long long bound = limit == kNoLimit ? AVATAR_MAX_UPLOAD_BYTES : limit;
    if (length > bound) {
        char text[sizeof kTooLargeText + 48];
        FormatBounded(text, sizeof text, kTooLargeText, static_cast<long>(bound), static_cast<long>(bound));
        AfxMessageBox(text, MB_OK);
        std::fclose(file);
        return;
    }
    char signature[kSignatureLength + 1] = {};
    // Only the first three bytes are examined, in either letter case, whatever the file's
    // extension; a file shorter than that gets the same message.
    if (std::fread(signature, 1, kSignatureLength, file) != kSignatureLength ||
        strncasecmp(signature, kGifSignature, kSignatureLength) != 0) {
        AfxMessageBox(kNotGifText, MB_OK);
        std::fclose(file);
        return;
    }
    // The signature check has consumed three bytes; without going back, the upload would start at
    // the fourth.
    std::rewind(file);

    Send(state, kUploadHead);
    // never more than the length that was checked, should the file grow meanwhile
    unsigned long long left = length;
    unsigned char piece[AVATAR_PIECE_BYTES];
    char text[AVATAR_PIECE_TEXT_SIZE];
    while (left > 0) {
        const std::size_t want =
            left < AVATAR_PIECE_BYTES ? static_cast<std::size_t>(left) : AVATAR_PIECE_BYTES;
        const std::size_t got = std::fread(piece, 1, want, file);
        // Nothing read means the file ended early or failed; the loop stops here, and kUploadEnd
        // still closes the block.
        if (got == 0) break;
        left -= got;
        // Base64Append adds to what is there, so the buffer is emptied for each piece. A full
        // piece of 1200 bytes makes 1600 characters; a second one behind it would overrun the
        // 1800.
        text[0] = '\0';
        Base64Append(piece, static_cast<int>(got), text);
        Send(state, text);
    }
    Send(state, kUploadEnd);
    std::fclose(file);
}
