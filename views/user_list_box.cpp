#include "views/user_list_box.h"

#include <algorithm>
#include <vector>

#include "platform/app/bounded_copy.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/client_dc.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/pen.h"
#include "platform/wnd/menu.h"
#include "protocol/chat_protocol.h"
#include "protocol/chat_socket.h"
#include "protocol/file_transfer.h"
#include "res/priv_msg_dlg_template.h"
#include "res/resource_ids.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "views/chat_input.h"
#include "views/emotion_list_box.h"

namespace {

/// Rows are at least this high, whatever the font.
constexpr int kMinRowHeight = 15;
constexpr int kTextLeft = 17;
constexpr int kIconLeft = 3;
/// Half the icons' height: they are centred on the row.
constexpr int kIconHalfHeight = 5;
constexpr int kStrikeRightMargin = 5;

constexpr COLORREF kIgnoredColour = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

constexpr char kTab = '\t';
constexpr char kIpAddressRequest[] = "\x01<begin>\n<ipaddress> %s\n<end>\n";

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

ChatState* State() {
    return GetChatState();
}

CChatProtocol* Protocol() {
    return State()->m_protocol;
}

bool IsTransferRunning() {
    return IsFileTransferSending() || IsFileTransferReceiving();
}

/// The menu state of an item that is grayed under a condition.
UINT GrayedWhen(bool condition) {
    return MF_STRING | (condition ? MF_GRAYED : MF_ENABLED);
}

}  // namespace

CUserListBox::CUserListBox() {
    m_followingIcon.LoadBitmap(IDB_FOLLOWING_MARK);
    m_followsMeIcon.LoadBitmap(IDB_FOLLOWS_ME_MARK);
    m_selfIcon.LoadBitmap(IDB_SELF_MARK);
}

CUserListBox::~CUserListBox() {
    m_followingIcon.DeleteObject();
    m_followsMeIcon.DeleteObject();
    m_selfIcon.DeleteObject();
}

// ---- names and marks ----

int CUserListBox::CompareNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(FoldAscii(*a));
        const auto cb = static_cast<unsigned char>(FoldAscii(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

int CUserListBox::AddName(const char* name) {
    const int count = GetCount();
    // Row 0 is the own name: it is never compared.
    if (count < 2) return InsertString(-1, name);
    // Rows 1 and on are in order: the first row not below the name, found by halving, is the
    // row a walk from row 1 would stop at, in a time that stays small for a crowded room.
    int low = 1;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        std::string text;
        GetText(middle, text);
        if (CompareNames(text.c_str(), name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < count) {
        std::string text;
        GetText(low, text);
        if (CompareNames(text.c_str(), name) == 0) return low;
        return InsertString(low, name);
    }
    const int row = InsertString(-1, name);
    Invalidate();
    return row;
}

void CUserListBox::ChangeFlags(const char* name, UINT_PTR set, UINT_PTR clear) {
    const int row = FindStringExact(-1, name);
    if (row != LB_ERR) SetItemData(row, (GetItemData(row) & ~clear) | set);
    Invalidate();
}

void CUserListBox::MarkFollowing(const char* name) {
    ChangeFlags(name, USERFLAG_FOLLOWED, USERFLAG_FOLLOWS_ME);
}

void CUserListBox::UnmarkFollowing(const char* name) {
    ChangeFlags(name, 0, USERFLAG_FOLLOWED);
}

void CUserListBox::MarkFollowsMe(const char* name) {
    ChangeFlags(name, USERFLAG_FOLLOWS_ME, USERFLAG_FOLLOWED);
}

void CUserListBox::UnmarkFollowsMe(const char* name) {
    ChangeFlags(name, 0, USERFLAG_FOLLOWS_ME);
}

void CUserListBox::MarkIgnored(const char* name) {
    ChangeFlags(name, USERFLAG_IGNORED, 0);
}

void CUserListBox::UnmarkIgnored(const char* name) {
    ChangeFlags(name, 0, USERFLAG_IGNORED);
}

// ---- rows ----

std::string CUserListBox::RowName(int row) const {
    if (row < 0 || row >= GetCount()) return std::string();
    char name[USER_NAME_SIZE] = {};
    GetText(row, name, USER_NAME_SIZE);
    return name;
}

int CUserListBox::FirstSelected() const {
    int first = -1;
    if (GetSelCount() > 0 && GetSelItems(1, &first) == 1) return first;
    return -1;
}

std::string CUserListBox::CurrentEmotion() {
    CEmotionListBox* emotions = State()->m_emotionList;
    if (emotions == nullptr || !emotions->IsWindow()) return std::string();
    const int row = emotions->GetCurSel();
    if (row < 0) return std::string();
    char text[USER_LINE_SIZE] = {};
    emotions->GetText(row, text, USER_LINE_SIZE);
    return text;
}

int CUserListBox::CompareItem(COMPAREITEMSTRUCT* compareItem) {
    const bool self1 = (compareItem->itemData1 & USERFLAG_SELF) != 0;
    const bool self2 = (compareItem->itemData2 & USERFLAG_SELF) != 0;
    if (self1 || self2) return self1 == self2 ? 0 : (self1 ? -1 : 1);
    const std::string first = RowName(static_cast<int>(compareItem->itemID1));
    const std::string second = RowName(static_cast<int>(compareItem->itemID2));
    return CompareNames(first.c_str(), second.c_str());
}

LRESULT CUserListBox::OnCompareItem(COMPAREITEMSTRUCT* compareItem) {
    return CompareItem(compareItem);
}

// ---- drawing ----

void CUserListBox::MeasureItem(MEASUREITEMSTRUCT* measureItem) {
    // The font of a fresh drawing context of the window, not the list's own font.
    CClientDC dc(this);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    measureItem->itemHeight = static_cast<UINT>(std::max<int>(metrics.tmHeight, kMinRowHeight));
}

void CUserListBox::DrawItem(DRAWITEMSTRUCT* drawItem) {
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    if (dc == nullptr) return;
    const CRect rowRect(drawItem->rcItem);
    if (drawItem->itemAction == ODA_FOCUS) {
        dc->DrawFocusRect(&rowRect);
        return;
    }
    const int row = static_cast<int>(drawItem->itemID);
    const bool selected = (drawItem->itemState & ODS_SELECTED) != 0;
    if (row < 0 || row >= GetCount()) {
        dc->FillSolidRect(&rowRect, GetSysColor(COLOR_WINDOW));
        return;
    }
    const UINT_PTR flags = GetItemData(row);
    std::string name;
    GetText(row, name);

    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    const int height = rowRect.Height();
    const int textTop = rowRect.top + height / 2 - metrics.tmHeight / 2;
    const int iconTop = rowRect.top + height / 2 - kIconHalfHeight;

    COLORREF textColour = GetSysColor(COLOR_WINDOWTEXT);
    if (selected) {
        dc->FillSolidRect(&rowRect, GetSysColor(COLOR_HIGHLIGHT));
        textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        dc->FillSolidRect(&rowRect, GetSysColor(COLOR_WINDOW));
        if (flags & USERFLAG_IGNORED) textColour = kIgnoredColour;
    }

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(textColour);
    dc->TextOut(rowRect.left + kTextLeft, textTop, name);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);

    const int iconLeft = rowRect.left + kIconLeft;
    if (flags & USERFLAG_SELF)
        DrawTransparentBitmap(dc, &m_selfIcon, iconLeft, iconTop, kBlack);
    else if (flags & USERFLAG_FOLLOWED)
        DrawTransparentBitmap(dc, &m_followingIcon, iconLeft, iconTop, kWhite);
    else if (flags & USERFLAG_FOLLOWS_ME)
        DrawTransparentBitmap(dc, &m_followsMeIcon, iconLeft, iconTop, kWhite);

    if (!(flags & USERFLAG_SELF) && (flags & USERFLAG_IGNORED)) {
        CPen pen(PS_SOLID, 1, kBlack);
        CPen* oldPen = dc->SelectObject(&pen);
        const int y = textTop + height / 2 - 1;
        dc->MoveTo(rowRect.left + kTextLeft, y);
        dc->LineTo(rowRect.right - kStrikeRightMargin, y);
        dc->SelectObject(oldPen);
    }

    if (drawItem->itemAction == ODA_DRAWENTIRE && (drawItem->itemState & ODS_FOCUS))
        dc->DrawFocusRect(&rowRect);
}

void CUserListBox::DrawTransparentBitmap(CDC* dc, CBitmap* bitmap, int x, int y, COLORREF transparent) {
    if (dc == nullptr || bitmap == nullptr || bitmap->m_hObject == nullptr) return;
    BITMAP info{};
    bitmap->GetBitmap(&info);
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    if (width <= 0 || height <= 0) return;

    CDC image;
    image.CreateCompatibleDC(dc);
    CBitmap* oldImage = image.SelectObject(bitmap);

    // The mask: white where the picture has the transparent colour, black elsewhere.
    CDC mask;
    mask.CreateCompatibleDC(dc);
    CBitmap maskBitmap;
    maskBitmap.CreateBitmap(width, height, 1, 1, nullptr);
    CBitmap* oldMask = mask.SelectObject(&maskBitmap);
    const COLORREF oldImageBack = image.SetBkColor(transparent);
    mask.BitBlt(0, 0, width, height, &image, 0, 0, SRCCOPY);
    image.SetBkColor(oldImageBack);

    // The background under the icon, with the icon's shape cut out in black.
    CDC back;
    back.CreateCompatibleDC(dc);
    CBitmap backBitmap;
    backBitmap.CreateCompatibleBitmap(dc, width, height);
    CBitmap* oldBack = back.SelectObject(&backBitmap);
    back.BitBlt(0, 0, width, height, dc, x, y, SRCCOPY);
    back.SetBkColor(kWhite);
    back.SetTextColor(kBlack);
    back.BitBlt(0, 0, width, height, &mask, 0, 0, SRCAND);

    // A copy of the icon with its transparent pixels blacked out, laid into the cut-out.
    CDC copy;
    copy.CreateCompatibleDC(dc);
    CBitmap copyBitmap;
    copyBitmap.CreateCompatibleBitmap(dc, width, height);
    CBitmap* oldCopy = copy.SelectObject(&copyBitmap);
    copy.BitBlt(0, 0, width, height, &image, 0, 0, SRCCOPY);
    copy.SetBkColor(kBlack);
    copy.SetTextColor(kWhite);
    copy.BitBlt(0, 0, width, height, &mask, 0, 0, SRCAND);
    back.BitBlt(0, 0, width, height, &copy, 0, 0, SRCPAINT);

    dc->BitBlt(x, y, width, height, &back, 0, 0, SRCCOPY);

    copy.SelectObject(oldCopy);
    back.SelectObject(oldBack);
    mask.SelectObject(oldMask);
    image.SelectObject(oldImage);
}

// ---- the popup menu ----

void CUserListBox::BuildMenu(CMenu* menu) const {
    const ChatState* state = State();
    const int selected = GetSelCount();
    const bool several = selected >= 2;
    const std::string name = several ? std::string() : RowName(FirstSelected());
    const bool noName = name.empty();
    const char* who = name.c_str();
    char text[USER_LINE_SIZE];

    if (several) {
        menu->AppendMenu(MF_STRING, ID_USER_PRIVATE_MESSAGE, "Send private message to selected...");
    } else {
        FormatBounded(text, sizeof text, "Send private message to %s...", who);
        menu->AppendMenu(GrayedWhen(noName), ID_USER_PRIVATE_MESSAGE, text);
    }
    if (several) {
        menu->AppendMenu(MF_STRING | MF_GRAYED, ID_USER_WHOIS, "Who is this person...");
    } else {
        FormatBounded(text, sizeof text, "Who is %s...", who);
        menu->AppendMenu(GrayedWhen(noName), ID_USER_WHOIS, text);
    }
    if (state->m_serverVersion[0] == '\0') {
        FormatBounded(text, sizeof text, "Send file to %s...", who);
        menu->AppendMenu(MF_STRING | MF_GRAYED, ID_USER_SEND_FILE, text);
    } else if (IsTransferRunning()) {
        menu->AppendMenu(MF_STRING, ID_USER_CANCEL_TRANSFER, "Cancel file transfer");
    } else {
        FormatBounded(text, sizeof text, "Send file to %s...", who);
        menu->AppendMenu(GrayedWhen(noName || !IsFileTransferReady()), ID_USER_SEND_FILE, text);
    }
    if (state->m_protocolType == PROTOCOL_ROOM) {
        if (several) {
            menu->AppendMenu(MF_STRING | MF_GRAYED, ID_USER_FOLLOW, "Follow this person");
        } else if (!state->m_following) {
            FormatBounded(text, sizeof text, "Start following %s", who);
            menu->AppendMenu(GrayedWhen(noName), ID_USER_FOLLOW, text);
        } else if (state->m_followedName[0] != '\0' && CompareNames(state->m_followedName, who) != 0) {
            char followed[USER_NAME_SIZE];
            CopyBounded(followed, sizeof followed, state->m_followedName);
            FormatBounded(text, sizeof text, "Stop following %s, start following %s", followed, who);
            menu->AppendMenu(GrayedWhen(noName), ID_USER_FOLLOW, text);
        } else {
            FormatBounded(text, sizeof text, "Stop following %s", who);
            menu->AppendMenu(GrayedWhen(noName), ID_USER_STOP_FOLLOWING, text);
        }
    }
    const std::string emotion = CurrentEmotion();
    if (!emotion.empty()) {
        if (several) {
            FormatBounded(text, sizeof text, "%s at selected persons", emotion.c_str());
            menu->AppendMenu(MF_STRING | MF_GRAYED, ID_USER_EMOTION, text);
        } else {
            FormatBounded(text, sizeof text, "%s at %s", emotion.c_str(), who);
            menu->AppendMenu(GrayedWhen(selected == 0), ID_USER_EMOTION, text);
        }
    }
    menu->AppendMenu(MF_SEPARATOR);
    // 7., 8.
    if (several) {
        menu->AppendMenu(MF_STRING, ID_USER_IGNORE, "Ignore messages from selected");
        menu->AppendMenu(MF_STRING, ID_USER_ALLOW, "Allow messages from selected");
    } else if (state->m_protocol != nullptr && state->m_protocol->IsIgnored(who)) {
        FormatBounded(text, sizeof text, "Allow messages from %s", who);
        menu->AppendMenu(GrayedWhen(noName), ID_USER_ALLOW, text);
    } else {
        FormatBounded(text, sizeof text, "Ignore messages from %s", who);
        menu->AppendMenu(GrayedWhen(noName), ID_USER_IGNORE, text);
    }
}

void CUserListBox::OnRButtonDown(UINT /*flags*/, CPoint point) {
    // The press leaves the selection as it is.
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    BuildMenu(&menu);
    CRect window;
    GetWindowRect(&window);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, window.left + point.x, window.top + point.y, this);
    menu.DestroyMenu();
}

void CUserListBox::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
    CListBox::OnInitMenuPopup(popup, index, sysMenu);
    const ChatState* state = State();
    if (GetCurSel() < 0) {
        for (UINT id : {ID_USER_PRIVATE_MESSAGE, ID_USER_WHOIS, ID_USER_EMOTION, ID_USER_IGNORE})
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
        if (state->m_protocolType == PROTOCOL_ROOM) {
            popup->EnableMenuItem(ID_USER_FOLLOW, MF_BYCOMMAND | MF_GRAYED);
            popup->EnableMenuItem(ID_USER_STOP_FOLLOWING, MF_BYCOMMAND | MF_GRAYED);
        }
    }
    if (CurrentEmotion().empty()) popup->EnableMenuItem(ID_USER_EMOTION, MF_BYCOMMAND | MF_GRAYED);
    if (state->m_socket == nullptr || !state->m_socket->m_connected)
        popup->EnableMenuItem(ID_USER_ALLOW, MF_BYCOMMAND | MF_GRAYED);
}

BOOL CUserListBox::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case ID_USER_PRIVATE_MESSAGE:
            OnSendPrivateMessage();
            return TRUE;
        case ID_USER_WHOIS:
            OnWhoIs();
            return TRUE;
        case ID_USER_FOLLOW:
            OnFollow();
            return TRUE;
        case ID_USER_STOP_FOLLOWING:
            OnStopFollowing();
            return TRUE;
        case ID_USER_IGNORE:
            OnIgnoreMessages();
            return TRUE;
        case ID_USER_ALLOW:
            OnAllowMessages();
            return TRUE;
        case ID_USER_EMOTION:
            OnEmotionAtUser();
            return TRUE;
        case ID_USER_SEND_FILE:
            OnSendFile();
            return TRUE;
        case ID_USER_CANCEL_TRANSFER:
            OnCancelTransfer();
            return TRUE;
        default:
            return CListBox::OnCommand(wParam, lParam);
    }
}

// ---- commands ----

void CUserListBox::OnSendPrivateMessage() {
    ChatState* state = State();
    CChatDlg* chatDlg = state->m_chatDlg;
    if (chatDlg == nullptr) return;
    if (state->m_privMsgDlgOpen) {
        chatDlg->m_privMsgDlg.FillRecipients();
        chatDlg->m_privMsgDlg.SetFocus();
        return;
    }
    chatDlg->m_privMsgDlg.Create(IDD_PRIV_MSG, chatDlg);
    state->m_privMsgDlgOpen = 1;
}

void CUserListBox::OnWhoIs() {
    const int row = GetCurSel();
    CChatProtocol* protocol = Protocol();
    if (row < 0 || protocol == nullptr) return;
    protocol->RequestWhois(RowName(row).c_str());
}

void CUserListBox::OnFollow() {
    const int row = FirstSelected();
    CChatProtocol* protocol = Protocol();
    if (row < 0 || protocol == nullptr) return;
    protocol->SetFollow(RowName(row).c_str(), 1);
}

void CUserListBox::OnStopFollowing() {
    const int row = FirstSelected();
    CChatProtocol* protocol = Protocol();
    if (row < 0 || protocol == nullptr) return;
    protocol->SetFollow(RowName(row).c_str(), 0);
}

namespace {

/// The selected rows in index order.
std::vector<int> SelectedRows(const CListBox& list) {
    const int count = list.GetSelCount();
    std::vector<int> rows(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0) rows.resize(static_cast<std::size_t>(list.GetSelItems(count, rows.data())));
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

void CUserListBox::OnIgnoreMessages() {
    CChatProtocol* protocol = Protocol();
    if (protocol == nullptr) return;
    for (int row : SelectedRows(*this)) {
        const std::string name = RowName(row);
        if (!protocol->IsIgnored(name.c_str())) protocol->SetIgnore(name.c_str(), 1);
    }
}

void CUserListBox::OnAllowMessages() {
    CChatProtocol* protocol = Protocol();
    if (protocol == nullptr) return;
    for (int row : SelectedRows(*this)) {
        const std::string name = RowName(row);
        if (protocol->IsIgnored(name.c_str())) protocol->SetIgnore(name.c_str(), 0);
    }
}

void CUserListBox::OnEmotionAtUser() {
    const std::string emotion = CurrentEmotion();
    CChatProtocol* protocol = Protocol();
    if (emotion.empty() || protocol == nullptr) return;
    for (int row : SelectedRows(*this)) {
        char line[USER_LINE_SIZE];
        FormatBounded(line, sizeof line, "/%s %s\n", emotion.c_str(), RowName(row).c_str());
        protocol->SendInput(line);
    }
}

void CUserListBox::OnSendFile() {
    if (IsTransferRunning()) return;
    const int row = FirstSelected();
    CChatProtocol* protocol = Protocol();
    if (row < 0 || protocol == nullptr) return;
    char block[USER_LINE_SIZE];
    FormatBounded(block, sizeof block, kIpAddressRequest, RowName(row).c_str());
    protocol->SendRaw(block);
}

void CUserListBox::OnCancelTransfer() {
    CancelFileTransfer();
}

// ---- mouse and keys ----

void CUserListBox::OnLButtonDown(UINT flags, CPoint point) {
    // A press below the last row counts for the nearest row.
    m_pressedRow = RowAt(point);
    if (m_pressedRow == 0) return;
    CListBox::OnLButtonDown(flags, point);
}

void CUserListBox::OnLButtonDblClk(UINT flags, CPoint point) {
    // The second press of a double click is a press too: on the own row it selects nothing.
    m_pressedRow = RowAt(point);
    if (m_pressedRow == 0) return;
    CListBox::OnLButtonDblClk(flags, point);
}

void CUserListBox::OnDblClk() {
    if (m_pressedRow == 0 || GetCurSel() < 0) return;
    OnSendPrivateMessage();
}

int CUserListBox::RowAt(CPoint point) const {
    if (GetCount() == 0) return -1;
    BOOL outside = FALSE;
    return static_cast<int>(ItemFromPoint(point, outside));
}

void CUserListBox::OnChar(UINT ch, UINT repeat, UINT flags) {
    CListBox::OnChar(ch, repeat, flags);
    if (ch != static_cast<UINT>(kTab)) return;
    if (CChatInput* input = State()->m_input) input->SetFocus();
}

BOOL CUserListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
        OnDblClk();
        if (result) *result = 0;
        return TRUE;
    }
    if (message == WM_COMPAREITEM) {
        const LRESULT order = OnCompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        if (result) *result = order;
        return TRUE;
    }
    return CListBox::OnChildNotify(message, wParam, lParam, result);
}
