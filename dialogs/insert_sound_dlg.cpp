#include "dialogs/insert_sound_dlg.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/app/bounded_copy.h"
#include "platform/app/file_system.h"
#include "platform/app/sound.h"
#include "platform/app/win_app.h"
#include "platform/wnd/data_exchange.h"
#include "res/small_dialog_templates.h"
#include "shell/chat_state.h"
#include "shell/settings_names.h"
#include "views/chat_input.h"
#include "views/sound_name.h"

namespace {

constexpr char kSoundPattern[] = "*.wav";
constexpr char kWaveExtension[] = ".wav";

/// The install path holds at most 115 characters with its final separator.
constexpr int kInstallPathSize = 116;
/// The full path of a played sound holds at most 127 characters.
constexpr int kSoundPathSize = 128;
/// A sound name and the inserted tag each hold at most 511 characters.
constexpr int kTextSize = 512;

std::string InstallPath() {
    return AfxGetApp()->GetProfileString(kMainSection, kInstallPathEntry, GetDefaultInstallPath().c_str());
}

/// APPLAUSE.WAV becomes Applause: all in lower case up to the first ".wav", then a capital first
/// letter.
std::string SoundNameOf(const std::string& fileName) {
    std::string name = fileName;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string::size_type extension = name.find(kWaveExtension);
    if (extension != std::string::npos) name.erase(extension);
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

}  // namespace

CInsertSoundDlg::CInsertSoundDlg(CWnd* parent) : CDialog(IDD_INSERT_SOUND, parent) {}

CInsertSoundDlg::~CInsertSoundDlg() = default;

void CInsertSoundDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SOUND_COMBO, m_soundCombo);
}

BOOL CInsertSoundDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_PLAY_SOUND && HIWORD(wParam) == BN_CLICKED) {
        OnPlaySound();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CInsertSoundDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    std::string path = InstallPath();
    if (path.empty() || path.back() != '/') path += '/';
    char directory[kInstallPathSize] = {};
    CopyBounded(directory, sizeof directory, path.c_str());
    const std::string soundsDirectory = std::string(directory) + "sounds";
    for (const FoundFile& file : FindFiles(soundsDirectory.c_str(), kSoundPattern)) {
        m_soundCombo.AddString(SoundNameOf(file.name).c_str());
    }
    return TRUE;
}

void CInsertSoundDlg::OnOK() {
    char name[kTextSize] = {};
    GetChosenName(name, kTextSize);
    char tag[kTextSize] = {};
    FormatBounded(tag, sizeof tag, "<snd=%s>(%s)", name, name);
    if (CChatInput* input = GetChatState()->m_input) input->ReplaceSel(tag, FALSE);
    CDialog::OnOK();
}

// The name is a file name inside the sounds directory; one that could lead elsewhere plays nothing.
void CInsertSoundDlg::OnPlaySound() {
    char name[kTextSize] = {};
    GetChosenName(name, kTextSize);
    char path[kSoundPathSize] = {};
    if (!BuildSoundPath(path, sizeof path, InstallPath().c_str(), name, "")) return;
    PlaySound(path, nullptr, SND_SYNC | SND_FILENAME);
}

void CInsertSoundDlg::GetChosenName(char* name, int size) const {
    name[0] = '\0';
    const int chosen = m_soundCombo.GetCurSel();
    if (chosen != CB_ERR) m_soundCombo.GetLBText(chosen, name, size);
}
