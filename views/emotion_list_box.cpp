#include "views/emotion_list_box.h"

#include "platform/app/bounded_copy.h"
#include "platform/app/win_app.h"
#include "platform/wnd/menu.h"
#include "protocol/chat_protocol.h"
#include "shell/chat_state.h"

namespace {

constexpr char kSection[] = "Emotions";
constexpr char kLoadedEntry[] = "Loaded";
constexpr char kYes[] = "Yes";
constexpr char kNo[] = "No";
constexpr int kEntryNameSize = 32;

/// The first-run emotions, stored from "Emotion001" on; the empty one ends the list.
constexpr const char* kDefaults[] = {"Smile", "Grin", "Nod", "Bow", "Shake", "Smirk", "Laugh", ""};

std::string EntryName(int number) {
    char name[kEntryNameSize];
    FormatBounded(name, sizeof name, "Emotion%03d", number);
    return name;
}

std::string ReadEntry(CWinApp* app, int number) {
    return app->GetProfileString(kSection, EntryName(number).c_str(), "");
}

void WriteEntry(CWinApp* app, int number, const char* text) {
    app->WriteProfileString(kSection, EntryName(number).c_str(), text);
}

}  // namespace

CEmotionListBox::CEmotionListBox() = default;

CEmotionListBox::~CEmotionListBox() = default;

void CEmotionListBox::Load() {
    ResetContent();
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return;
    // The value is compared exactly: "no" is not "No".
    if (app->GetProfileString(kSection, kLoadedEntry, kNo) == kNo) {
        app->WriteProfileString(kSection, kLoadedEntry, kYes);
        int number = 1;
        for (const char* text : kDefaults) WriteEntry(app, number++, text);
    }
    for (int number = 1;; ++number) {
        const std::string text = ReadEntry(app, number);
        if (text.empty()) break;
        char row[EMOTION_TEXT_SIZE];
        CopyBounded(row, sizeof row, text.c_str());
        AddString(row);
    }
}

void CEmotionListBox::Store(const std::vector<std::string>& emotions) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return;
    app->WriteProfileString(kSection, kLoadedEntry, kYes);
    int number = 1;
    for (const std::string& text : emotions) WriteEntry(app, number++, text.c_str());
    // What an earlier, longer list left behind would come back after the end: the entries go, the
    // first of them kept as the empty one that ends the list.
    WriteEntry(app, number, "");
    for (++number; !ReadEntry(app, number).empty(); ++number) WriteEntry(app, number, nullptr);
}

void CEmotionListBox::OnLButtonDblClk(UINT, CPoint) {
    // The first click of the double click has made the row current; the control does nothing more.
    const int row = GetCurSel();
    if (row < 0) return;
    char text[EMOTION_TEXT_SIZE] = {};
    GetText(row, text, sizeof text);
    for (char* c = text; *c != '\0'; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    char line[EMOTION_TEXT_SIZE + 3];
    FormatBounded(line, sizeof line, "/%s\n", text);
    if (CChatProtocol* protocol = GetChatState()->m_protocol) protocol->SendInput(line);
}

void CEmotionListBox::OnRButtonDown(UINT, CPoint point) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, ID_EDIT_EMOTIONS, "Edit Emotions...");
    CRect window;
    GetWindowRect(&window);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, window.left + point.x, window.top + point.y, this);
    menu.DestroyMenu();
}

BOOL CEmotionListBox::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_EDIT_EMOTIONS) {
        OnEditEmotionList();
        return TRUE;
    }
    return CListBox::OnCommand(wParam, lParam);
}

void CEmotionListBox::OnEditEmotionList() {
    if (CChatProtocol* protocol = GetChatState()->m_protocol) protocol->RequestEmotions();
}
