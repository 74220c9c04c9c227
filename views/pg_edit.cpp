// CPGEdit: the chat display over the styled-text control.
#include "views/pg_edit.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/app/sound.h"
#include "platform/app/win_app.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/meta_file_dc.h"
#include "platform/wnd/cursor.h"
#include "res/resource_ids.h"
#include "shell/chat_state.h"
#include "views/chat_font_profile.h"
#include "views/text_types.h"
#include "views/wave_player.h"

namespace {

constexpr char kWindowClass[] = "paige";
constexpr char kDefaultFace[] = "Times New Roman";
/// The pointing-hand cursor resource.
constexpr char kMonitorSound[] = "MONITORSOUND";
constexpr char kMonitorEntry[] = "Monitor";

constexpr char kRuleBreak[] = "\r\n";
constexpr char kRule[] = "___________________________________________\r\n";

/// Colours of the looks (0x00BBGGRR).
constexpr COLORREF kOlive = 0x008080;
constexpr COLORREF kTeal = 0x808000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kGreen = 0x008000;
constexpr COLORREF kLinkColor = kTeal;

/// The spacing words of an avatar picture.
constexpr WORD kPictureSpacing[4] = {0, 2, 0, 4};

/// The look of a type's low 8 bits: the styles it switches on and the colour it sets, if any.
struct TextLook {
    DWORD type;
    DWORD styles;
    bool hasColor;
    COLORREF color;
};

constexpr TextLook kLooks[] = {
    {TEXT_PERSONAL, STC_STYLE_BOLD, false, 0},
    {TEXT_LISTING, 0, true, kOlive},
    {TEXT_LINKLIKE, STC_STYLE_UNDERLINE, true, kTeal},
    {TEXT_ERROR, STC_STYLE_BOLD, true, kRed},
    {TEXT_SYSTEM, 0, true, kGrey},
    {TEXT_DEBUG, 0, true, kGreen},
    {TEXT_LISTING_ALT, 0, true, kOlive},
};

/// The flags that add a style on top of the look, in the order they are tested.
struct TextFlag {
    DWORD flag;
    DWORD style;
};

constexpr TextFlag kFlags[] = {
    {TEXT_BOLD, STC_STYLE_BOLD},
    {TEXT_ITALIC, STC_STYLE_ITALIC},
    {TEXT_UNDERLINE, STC_STYLE_UNDERLINE},
};

void SetBit(DWORD* bits, DWORD bit, BOOL on) {
    if (on)
        *bits |= bit;
    else
        *bits &= ~bit;
}

}  // namespace

CPGEdit::CPGEdit() : m_chatState(GetChatState()) {
    StcLibraryStartup(AfxGetInstanceHandle(), kDefaultFace, nullptr);
    m_handCursor = LoadCursor(AfxGetInstanceHandle(), IDC_HANDCURSOR);
}

CPGEdit::~CPGEdit() {
    StcLibraryShutdown();
    FreeItemNodes();
}

BOOL CPGEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(kWindowClass, nullptr, style, rect, parent, id);
}

// ---- text ----

void CPGEdit::AppendText(const char* text, DWORD type) {
    if (m_chatState->m_monitor && ChatIsInactive()) PlayMonitorSound();
    EnsureCaretAtEnd();

    SetInsertionColor(m_defaultColor);
    ReplaceInsertionStyle(m_defaultStyle);
    DWORD styles = m_defaultStyle;
    const DWORD look = type & TEXT_LOOK_MASK;
    for (const TextLook& entry : kLooks) {
        if (entry.type != look) continue;
        styles |= entry.styles;
        if (entry.hasColor) SetInsertionColor(entry.color);
    }
    for (const TextFlag& entry : kFlags) {
        if (type & entry.flag) styles |= entry.style;
    }
    if (styles != m_defaultStyle) SetInsertionStyle(styles);

    EnsureCaretAtEnd();
    InsertText(text, FALSE);
    if (m_chatState->m_smartScroll && m_chatState->m_scrollSuspended && IsScrolledToEnd())
        m_chatState->m_scrollSuspended = 0;
}

void CPGEdit::AppendRule() {
    AppendText(kRuleBreak, TEXT_NORMAL);
    AppendText(kRule, TEXT_NORMAL);
}

void CPGEdit::InsertLink(const char* text, const char* url) {
    CPGItemNode* node = AddLinkItem(url);
    EnsureCaretAtEnd();

    StcItemRecord record;
    FillItemRecord(&record, STC_ITEM_TEXT, ITEM_TAG_LINK, node);
    record.itemData = StcKeyFromPointer(text);

    const DWORD savedStyle = GetInsertionStyle();
    const COLORREF savedColor = GetInsertionColor();
    SetInsertionStyle(STC_STYLE_UNDERLINE);
    SetInsertionColor(kLinkColor);
    SendMessage(STC_INSERT_ITEM, 0, reinterpret_cast<LPARAM>(&record));
    ReplaceInsertionStyle(savedStyle);
    SetInsertionColor(savedColor);
    FindItem(&record);
    // The control copied the text during the call.
    StcReleaseKey(record.itemData);
}

void CPGEdit::InsertAvatar(HBITMAP bitmap, CPalette* palette, const char* name) {
    EnsureCaretAtEnd();
    CPGItemNode* node = AddUserItem(name);

    CBitmap* picture = CBitmap::FromHandle(bitmap);
    BITMAP size;
    if (picture) picture->GetBitmap(&size);
    const int width = std::abs(static_cast<int>(size.bmWidth));
    const int height = std::abs(static_cast<int>(size.bmHeight));

    CDC* windowDC = GetDC();
    CDC memory;
    memory.CreateCompatibleDC(windowDC);
    ReleaseDC(windowDC);
    CBitmap* oldBitmap = picture ? memory.SelectObject(picture) : nullptr;
    CMetaFileDC recorder;
    recorder.Create();
    recorder.SetMapMode(MM_ANISOTROPIC);
    CPalette* oldPalette = nullptr;
    if (palette) {
        oldPalette = memory.SelectPalette(palette, TRUE);
        memory.RealizePalette();
        recorder.SelectPalette(palette, TRUE);
        recorder.RealizePalette();
    }
    recorder.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    HMETAFILE metafile = recorder.Close();
    if (palette) memory.SelectPalette(oldPalette, TRUE);
    if (oldBitmap) memory.SelectObject(oldBitmap);

    StcItemRecord record;
    FillItemRecord(&record, STC_ITEM_PICTURE, ITEM_TAG_USER, node);
    record.width = static_cast<WORD>(width);
    record.width2 = static_cast<WORD>(width);
    record.height = static_cast<WORD>(height);
    std::copy(std::begin(kPictureSpacing), std::end(kPictureSpacing), record.spacing);
    record.itemData = StcKeyFromPointer(metafile);
    // From here on the control owns the metafile.
    if (!SendMessage(STC_INSERT_ITEM, 0, reinterpret_cast<LPARAM>(&record))) {
        StcReleaseKey(record.itemData);
        DeleteMetaFile(metafile);
    }
    delete palette;
}

void CPGEdit::SetDefaultBold(BOOL on) {
    SetBit(&m_defaultStyle, STC_STYLE_BOLD, on);
}
void CPGEdit::SetDefaultItalic(BOOL on) {
    SetBit(&m_defaultStyle, STC_STYLE_ITALIC, on);
}
void CPGEdit::SetDefaultUnderline(BOOL on) {
    SetBit(&m_defaultStyle, STC_STYLE_UNDERLINE, on);
}
void CPGEdit::SetDefaultColor(COLORREF color) {
    m_defaultColor = color;
}

void CPGEdit::EnsureCaretAtEnd() {
    if (!m_moveCaretToEnd) return;
    MoveCaret(STC_CARET_DOC_END);
    m_moveCaretToEnd = FALSE;
}

void CPGEdit::ScrollToEnd() {
    if (!m_chatState->m_scrollSuspended) StcScrollIntoView(m_document, -1, 0, 0, 0, STC_DRAW_NOW);
    SendMessage(STC_UPDATE_SCROLLBARS);
    StcRedraw(m_document, nullptr, nullptr, nullptr, nullptr, STC_DRAW_NOW);
}

BOOL CPGEdit::IsScrolledToEnd() {
    const LONG documentHeight = GetDocumentHeight();
    LONG vertical = 0;
    LONG horizontal = 0;
    GetScrollPosition(&vertical, &horizontal);
    CRect client;
    GetClientRect(&client);
    return client.Height() + vertical >= documentHeight ? TRUE : FALSE;
}

LRESULT CPGEdit::OnItemEvent(UINT, const StcItemEventRecord* record, BOOL flag) {
    if (!flag || !record) return 0;
    if (record->reason == STC_REASON_HOVER) ::SetCursor(m_handCursor);
    return 0;
}

// ---- set-up ----

void CPGEdit::SetNotifyFlags(DWORD flags) {
    SendMessage(STC_SET_NOTIFY_FLAGS, 0, static_cast<LPARAM>(flags));
}

void CPGEdit::SetControlFlags(DWORD flags, BOOL redraw) {
    SendMessage(STC_SET_CONTROL_FLAGS, static_cast<WPARAM>(redraw), static_cast<LPARAM>(flags));
}

void CPGEdit::CacheDocument() {
    m_document = GetDocument();
}

void CPGEdit::SetTextInsets(const RECT& insets) {
    const LONG values[4] = {insets.left, insets.top, insets.right, insets.bottom};
    SendMessage(STC_SET_INSETS, 0, reinterpret_cast<LPARAM>(values));
}

void CPGEdit::ApplyProfileFont() {
    std::string size = kDefaultChatFontSize;
    std::string face = kDefaultChatFontFamily;
    if (CWinApp* app = AfxGetApp()) {
        size = app->GetProfileString(kChatFontSection, kChatFontSizeEntry, kDefaultChatFontSize);
        face = app->GetProfileString(kChatFontSection, kChatFontFamilyEntry, kDefaultChatFontFamily);
    }
    face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    // Twentieths of a point to tenths.
    CFont font;
    font.CreatePointFont(std::atoi(size.c_str()) / 2, face.c_str());
    LOGFONT logFont;
    font.GetLogFont(&logFont);
    SetLogFont(&logFont, FALSE);
}

// ---- the control's messages ----

void CPGEdit::SetLogFont(const LOGFONT* font, BOOL redraw) {
    SendMessage(STC_SET_FONT, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(font));
}

void CPGEdit::GetLogFont(LOGFONT* font) {
    SendMessage(STC_GET_FONT, 0, reinterpret_cast<LPARAM>(font));
}

void CPGEdit::SetInsertionStyle(DWORD style) {
    SendMessage(STC_SET_STYLE_BITS, 0, static_cast<LPARAM>(style));
}

DWORD CPGEdit::GetInsertionStyle() {
    return static_cast<DWORD>(SendMessage(STC_GET_STYLE_BITS));
}

void CPGEdit::SetInsertionColor(COLORREF color) {
    SendMessage(STC_SET_TEXT_COLOR, 0, static_cast<LPARAM>(color));
}

COLORREF CPGEdit::GetInsertionColor() {
    return static_cast<COLORREF>(SendMessage(STC_GET_TEXT_COLOR));
}

void CPGEdit::GetSelection(LONG* start, LONG* end) {
    LONG range[2] = {0, 0};
    SendMessage(STC_GET_SELECTION, 0, reinterpret_cast<LPARAM>(range));
    if (start) *start = range[0];
    if (end) *end = range[1];
}

void CPGEdit::SelectAll(BOOL redraw) {
    SendMessage(STC_SELECT_ALL, static_cast<WPARAM>(redraw));
}

void CPGEdit::MoveCaret(WORD code) {
    SendMessage(STC_MOVE_CARET, code);
}

void CPGEdit::InsertText(const char* text, BOOL redraw) {
    const std::size_t length = text ? std::strlen(text) : 0;
    std::vector<char> block(length + STC_TEXT_BLOCK_OVERHEAD);
    auto* header = reinterpret_cast<StcTextBlock*>(block.data());
    header->length = static_cast<DWORD>(length);
    if (length) std::memcpy(header->text, text, length);
    header->text[length] = '\0';
    SendMessage(STC_INSERT_TEXT, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(block.data()));
}

LONG CPGEdit::GetDocumentHeight() {
    return static_cast<LONG>(SendMessage(STC_GET_DOC_HEIGHT));
}

void CPGEdit::GetScrollPosition(LONG* vertical, LONG* horizontal) {
    LONG position[2] = {0, 0};
    SendMessage(STC_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(position));
    if (vertical) *vertical = position[0];
    if (horizontal) *horizontal = position[1];
}

STCDOC CPGEdit::GetDocument() {
    return reinterpret_cast<STCDOC>(SendMessage(STC_GET_DOCUMENT));
}

BOOL CPGEdit::SaveTextToFile(int fd) {
    return static_cast<BOOL>(SendMessage(STC_SAVE_PLAIN_TEXT, static_cast<WPARAM>(fd)));
}

BOOL CPGEdit::GetItem(WORD number, StcItemRecord* record) {
    return static_cast<BOOL>(SendMessage(STC_GET_ITEM, number, reinterpret_cast<LPARAM>(record)));
}

WORD CPGEdit::ItemFromPoint(CPoint point) {
    return LOWORD(
        static_cast<std::uintptr_t>(SendMessage(STC_ITEM_FROM_POINT, 0, MAKELPARAM(point.x, point.y))));
}

WORD CPGEdit::FindItem(StcItemRecord* record) {
    return static_cast<WORD>(SendMessage(STC_FIND_ITEM, 0, reinterpret_cast<LPARAM>(record)));
}

// ---- nodes ----

CPGItemNode* CPGEdit::AddUserItem(const char* name) {
    return FindOrAddNode(m_userItems, name);
}

CPGItemNode* CPGEdit::AddLinkItem(const char* url) {
    return FindOrAddNode(m_linkItems, url);
}

CPGItemNode* CPGEdit::FindOrAddNode(std::list<CPGItemNode>& nodes, const char* text) {
    const char* wanted = text ? text : "";
    for (CPGItemNode& node : nodes) {
        if (strcasecmp(node.m_text.c_str(), wanted) == 0) return &node;
    }
    nodes.push_back(CPGItemNode{wanted});
    return &nodes.back();
}

void CPGEdit::FreeItemNodes() {
    for (std::list<CPGItemNode>* nodes : {&m_userItems, &m_linkItems}) {
        for (CPGItemNode& node : *nodes) StcReleaseKey(StcKeyFromPointer(&node));
        nodes->clear();
    }
}

// ---- handlers ----

void CPGEdit::OnLButtonDown(UINT flags, CPoint point) {
    m_moveCaretToEnd = TRUE;
    CEdit::OnLButtonDown(flags, point);
}

void CPGEdit::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
    m_moveCaretToEnd = TRUE;
    if (m_chatState->m_smartScroll && code != SB_ENDSCROLL) m_chatState->m_scrollSuspended = 1;
    CEdit::OnVScroll(code, pos, scrollBar);
}

// ---- commands ----

void CPGEdit::OnMonitor() {
    m_chatState->m_monitor = m_chatState->m_monitor == 0 ? 1 : 0;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kChatFontSection, kMonitorEntry, m_chatState->m_monitor ? "Yes" : "No");
}

// ---- helpers ----

void CPGEdit::PlayMonitorSound() {
    CWavePlayer player;
    player.PlayResource(kMonitorSound, TRUE);
}

BOOL CPGEdit::ChatIsInactive() {
    CWnd* active = CWnd::FromHandle(::GetActiveWindow());
    if (!active) return TRUE;
    CWnd* activeTop = active->GetTopLevelParent();
    CWnd* ownTop = GetTopLevelParent();
    return !activeTop || !ownTop || activeTop->m_hWnd != ownTop->m_hWnd;
}

void CPGEdit::FillItemRecord(StcItemRecord* record, WORD type, DWORD tag, CPGItemNode* node) {
    std::memset(record, 0, sizeof(*record));
    record->type = type;
    record->userTag = tag;
    record->userValue = StcKeyFromPointer(node);
    record->ownerWindow = StcKeyFromPointer(m_hWnd);
    record->textPosition = -1;
    LONG start = 0;
    GetSelection(&start, nullptr);
    record->textPosition = start;
}

void CPGEdit::ReplaceInsertionStyle(DWORD style) {
    // A nonzero style only switches styles on: start from plain so that nothing stays on.
    SetInsertionStyle(0);
    if (style) SetInsertionStyle(style);
}
