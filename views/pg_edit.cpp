// CPGEdit: the chat display over the styled-text control.
#include "views/pg_edit.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialogs/nickname_dlg.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/sound.h"
#include "platform/app/win_app.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/meta_file_dc.h"
#include "platform/wnd/cursor.h"
#include "platform/wnd/file_dialog.h"
#include "platform/wnd/font_dialog.h"
#include "platform/wnd/menu.h"
#include "platform/wnd/message_box.h"
#include "protocol/chat_protocol.h"
#include "protocol/chat_socket.h"
#include "protocol/file_transfer.h"
#include "res/priv_msg_dlg_template.h"
#include "res/resource_ids.h"
#include "shell/browser_services.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "views/chat_font_profile.h"
#include "views/chat_input.h"
#include "views/emotion_list_box.h"
#include "views/text_types.h"
#include "views/user_list_box.h"
#include "views/wave_player.h"

namespace {

// Create asks for a window of this class, so the name must match the one the control is registered
// under.
constexpr char kWindowClass[] = "paige";
constexpr char kDefaultFace[] = "Times New Roman";
/// The pointing-hand cursor resource.
constexpr char kMonitorSound[] = "MONITORSOUND";
// Written as the word Yes or No under kChatFontSection, next to the font entries.
constexpr char kMonitorEntry[] = "Monitor";
constexpr char kSystemMessagesEntry[] = "System Messages";

constexpr char kRuleBreak[] = "\r\n";
constexpr char kRule[] = "___________________________________________\r\n";

/// Colours of the looks (0x00BBGGRR).
constexpr COLORREF kOlive = 0x008080;
// The high byte is blue, so 0x808000 means blue 0x80, green 0x80 and red 0, while kRed, 0x0000FF,
// has only its lowest byte set.
constexpr COLORREF kTeal = 0x808000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kGreen = 0x008000;
constexpr COLORREF kLinkColor = kTeal;

/// The size of a text block built on the stack (see InsertText).
constexpr std::size_t kShortTextBlock = 512;

/// The spacing words of an avatar picture.
constexpr WORD kPictureSpacing[4] = {0, 2, 0, 4};

/// The look of a type's low 8 bits: the styles it switches on and the colour it sets, if any.
struct TextLook {
    // Compared for equality with the masked type, not tested as a bit.
    DWORD type;
    DWORD styles;
    // Needed because colour 0 is black, a valid colour, and so cannot stand for "leave the colour
    // alone".
    bool hasColor;
    COLORREF color;
};

// A look without a row here keeps the default style and colour. AppendText does not stop at the
// first match, so two rows for one type would add their styles together.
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

// These are tested against the whole type, so they combine with any look: TEXT_LINKLIKE with
// TEXT_BOLD gives teal text, underlined and bold.
constexpr TextFlag kFlags[] = {
    {TEXT_BOLD, STC_STYLE_BOLD},
    {TEXT_ITALIC, STC_STYLE_ITALIC},
    {TEXT_UNDERLINE, STC_STYLE_UNDERLINE},
};

// Changes only the given bit, so the three default styles can be switched independently of each
// other.
void SetBit(DWORD* bits, DWORD bit, BOOL on) {
    if (on)
        *bits |= bit;
    else
        *bits &= ~bit;
}

}  // namespace

// The state pointer is kept for the life of the control and used without null checks, so it must
// be valid from here on. The library startup is paired with the shutdown in the destructor.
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
    // The sound is decided per call and before the insertion, so text appended while the chat
    // window is active stays silent.
    if (m_chatState->m_monitor && ChatIsInactive()) PlayMonitorSound();
    EnsureCaretAtEnd();

    // Insertion colour and style stay in force until changed, so each run starts again from the
    // defaults; otherwise the look of the previous run would carry over.
    SetInsertionColor(m_defaultColor);
    ReplaceInsertionStyle(m_defaultStyle);
    // Looks and flags can only add to the defaults: with italic as the default, TEXT_ERROR gives
    // italic and bold.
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
    // Setting without a reset is enough here, because styles holds at least every bit of the
    // default style that was just set.
    if (styles != m_defaultStyle) SetInsertionStyle(styles);

    // Sends nothing unless the flag was raised again after the first call, since that call clears
    // it.
    EnsureCaretAtEnd();
    // Inserted without a redraw, so that several runs can be added before ScrollToEnd repaints
    // once.
    InsertText(text, FALSE);
    // Ends the suspension that OnVScroll began, once the view is at the bottom. The test comes
    // after the insertion, so the document height already includes the new text.
    if (m_chatState->m_smartScroll && m_chatState->m_scrollSuspended && IsScrolledToEnd())
        m_chatState->m_scrollSuspended = 0;
}

void CPGEdit::AppendRule() {
    AppendText(kRuleBreak, TEXT_NORMAL);
    AppendText(kRule, TEXT_NORMAL);
}

// Inserts text as a clickable item. The visible text goes in as the item's data, while the address
// lives in a node that OnLButtonDblClk reads back through the record's userValue.
void CPGEdit::InsertLink(const char* text, const char* url) {
    CPGItemNode* node = AddLinkItem(url);
    // Must come before FillItemRecord, which takes the item's position from the current selection.
    EnsureCaretAtEnd();

    StcItemRecord record;
    FillItemRecord(&record, STC_ITEM_TEXT, ITEM_TAG_LINK, node);
    record.itemData = StcKeyFromPointer(text);

    // The link's look is set directly on the control, so the previous style and colour are saved
    // here and put back after the insertion.
    const DWORD savedStyle = GetInsertionStyle();
    const COLORREF savedColor = GetInsertionColor();
    SetInsertionStyle(STC_STYLE_UNDERLINE);
    SetInsertionColor(kLinkColor);
    SendMessage(STC_INSERT_ITEM, 0, reinterpret_cast<LPARAM>(&record));
    // Setting the saved style alone would not remove the underline: a saved bold would come back
    // as bold and underlined. Hence the reset to plain first.
    ReplaceInsertionStyle(savedStyle);
    SetInsertionColor(savedColor);
    FindItem(&record);
    // The control copied the text during the call.
    StcReleaseKey(record.itemData);
}

// Records the bitmap into a metafile and inserts that as a picture item tagged with the user's
// name, which the mouse handlers use later. The bitmap is only read and stays with the caller; the
// palette is taken over and deleted, so it must come from new and must not be used afterwards.
void CPGEdit::InsertAvatar(HBITMAP bitmap, CPalette* palette, const char* name) {
    // The caret has to be in place before the record is filled, because the record stores the
    // caret's position.
    EnsureCaretAtEnd();
    CPGItemNode* node = AddUserItem(name);

    // The wrapper does not own the bitmap, so nothing here deletes it.
    CBitmap* picture = CBitmap::FromHandle(bitmap);
    BITMAP size;
    if (picture) picture->GetBitmap(&size);
    const int width = std::abs(static_cast<int>(size.bmWidth));
    const int height = std::abs(static_cast<int>(size.bmHeight));

    // The window's DC serves only as the pattern for the memory DC and can be released at once.
    CDC* windowDC = GetDC();
    CDC memory;
    memory.CreateCompatibleDC(windowDC);
    ReleaseDC(windowDC);
    // The previous bitmap is kept so that it can be selected back, which frees the caller's bitmap
    // from the memory DC.
    CBitmap* oldBitmap = picture ? memory.SelectObject(picture) : nullptr;
    CMetaFileDC recorder;
    recorder.Create();
    // With this mapping mode whoever plays the metafile can set its extents and so scale the
    // picture to the item's box.
    recorder.SetMapMode(MM_ANISOTROPIC);
    CPalette* oldPalette = nullptr;
    // The palette goes into both DCs before the copy: into the memory DC so that the source pixels
    // are read with the right colours, and into the recorder so that the metafile carries the
    // palette for playback.
    if (palette) {
        oldPalette = memory.SelectPalette(palette, TRUE);
        memory.RealizePalette();
        recorder.SelectPalette(palette, TRUE);
        recorder.RealizePalette();
    }
    recorder.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    // Closing ends the recording and yields the handle, which belongs to this method until the
    // control accepts the item.
    HMETAFILE metafile = recorder.Close();
    // Both selections are undone before the DC goes away, and the palette in particular must be
    // out of it before it is deleted below.
    if (palette) memory.SelectPalette(oldPalette, TRUE);
    if (oldBitmap) memory.SelectObject(oldBitmap);

    StcItemRecord record;
    FillItemRecord(&record, STC_ITEM_PICTURE, ITEM_TAG_USER, node);
    // The record holds 16-bit sizes, so each side must stay below 65536.
    record.width = static_cast<WORD>(width);
    record.width2 = static_cast<WORD>(width);
    record.height = static_cast<WORD>(height);
    std::copy(std::begin(kPictureSpacing), std::end(kPictureSpacing), record.spacing);
    record.itemData = StcKeyFromPointer(metafile);
    // From here on the control owns the metafile.
    if (!SendMessage(STC_INSERT_ITEM, 0, reinterpret_cast<LPARAM>(&record))) {
        // When the control refuses the item, the key and the metafile are still ours. The key is
        // derived from the handle, so it is released before the handle is deleted.
        StcReleaseKey(record.itemData);
        DeleteMetaFile(metafile);
    }
    delete palette;
}

// Takes effect with the next AppendText, which starts from the default style; text already in the
// display keeps its look. The same holds for the other defaults.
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

// Moves the caret only when something may have displaced it: a click, a scroll or a font change
// raises the flag. Insertions then go to the end of the chat and not to where the user last
// clicked, and a series of appends costs one caret message at most.
void CPGEdit::EnsureCaretAtEnd() {
    if (!m_moveCaretToEnd) return;
    MoveCaret(STC_CARET_DOC_END);
    m_moveCaretToEnd = FALSE;
}

// While scrolling is suspended the view stays where the user left it, but the scroll bars and the
// picture are still brought up to date. CacheDocument must have run, since m_document goes
// straight to the library.
void CPGEdit::ScrollToEnd() {
    if (!m_chatState->m_scrollSuspended) StcScrollIntoView(m_document, -1, 0, 0, 0, STC_DRAW_NOW);
    SendMessage(STC_UPDATE_SCROLLBARS);
    StcRedraw(m_document, nullptr, nullptr, nullptr, nullptr, STC_DRAW_NOW);
}

// With a window 300 high scrolled down by 700, a document of 1000 is at its end (300 + 700 >=
// 1000); scrolled by 690 it is not. A document shorter than the window counts as at its end.
BOOL CPGEdit::IsScrolledToEnd() {
    const LONG documentHeight = GetDocumentHeight();
    LONG vertical = 0;
    LONG horizontal = 0;
    GetScrollPosition(&vertical, &horizontal);
    CRect client;
    GetClientRect(&client);
    return client.Height() + vertical >= documentHeight ? TRUE : FALSE;
}

// Only hovering over an item has an effect, the hand cursor; clicks are handled in the mouse
// handlers instead.
LRESULT CPGEdit::OnItemEvent(UINT, const StcItemEventRecord* record, BOOL flag) {
    if (!flag || !record) return 0;
    if (record->reason == STC_REASON_HOVER) ::SetCursor(m_handCursor);
    return 0;
}

// ---- set-up ----

void CPGEdit::SetNotifyFlags(DWORD flags) {
    SendMessage(STC_SET_NOTIFY_FLAGS, 0, static_cast<LPARAM>(flags));
}

// The redraw wish travels in wParam and the value in lParam, as in SetLogFont and InsertText.
void CPGEdit::SetControlFlags(DWORD flags, BOOL redraw) {
    SendMessage(STC_SET_CONTROL_FLAGS, static_cast<WPARAM>(redraw), static_cast<LPARAM>(flags));
}

// To be called once the window exists and before ScrollToEnd or OnClearAll, which work on the
// cached document rather than asking the control for it.
void CPGEdit::CacheDocument() {
    m_document = GetDocument();
}

void CPGEdit::SetTextInsets(const RECT& insets) {
    // The control gets four values in the order left, top, right, bottom. The array may live on
    // the stack because SendMessage returns only after the message was handled.
    const LONG values[4] = {insets.left, insets.top, insets.right, insets.bottom};
    SendMessage(STC_SET_INSETS, 0, reinterpret_cast<LPARAM>(values));
}

// Reads the same two entries that OnFont writes, so the chosen font comes back when the control is
// set up. The defaults serve when there is no application object or no entry.
void CPGEdit::ApplyProfileFont() {
    std::string size = kDefaultChatFontSize;
    std::string face = kDefaultChatFontFamily;
    if (CWinApp* app = AfxGetApp()) {
        size = app->GetProfileString(kChatFontSection, kChatFontSizeEntry, kDefaultChatFontSize);
        face = app->GetProfileString(kChatFontSection, kChatFontFamilyEntry, kDefaultChatFontFamily);
    }
    // A LOGFONT face holds LF_FACESIZE characters including the NUL, so a longer name from the
    // profile is cut to one less.
    face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    // Twentieths of a point to tenths.
    CFont font;
    // A stored 240 is 12 points and becomes 120, the tenths that CreatePointFont expects.
    font.CreatePointFont(std::atoi(size.c_str()) / 2, face.c_str());
    // The font object only turns points and face into a LOGFONT; the control receives that
    // description, not the font.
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

// Affects text inserted from now on and stays set, so a caller that changes it for one item has to
// put the old colour back.
void CPGEdit::SetInsertionColor(COLORREF color) {
    SendMessage(STC_SET_TEXT_COLOR, 0, static_cast<LPARAM>(color));
}

COLORREF CPGEdit::GetInsertionColor() {
    return static_cast<COLORREF>(SendMessage(STC_GET_TEXT_COLOR));
}

// Either pointer may be null. The range starts as zeros, so the results are defined even if the
// control leaves it untouched.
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
    // Null text is treated as empty text.
    const std::size_t length = text ? std::strlen(text) : 0;
    // Chat text comes in short runs: their block is built on the stack.
    alignas(StcTextBlock) char shortBlock[kShortTextBlock];
    // Stays empty, and so allocates nothing, unless the text is too long for the stack block.
    std::vector<char> longBlock;
    char* block = shortBlock;
    // The overhead has to cover the block's header and the closing NUL, because both branches
    // write the NUL at text[length].
    if (length + STC_TEXT_BLOCK_OVERHEAD > sizeof shortBlock) {
        longBlock.resize(length + STC_TEXT_BLOCK_OVERHEAD);
        block = longBlock.data();
    }
    auto* header = reinterpret_cast<StcTextBlock*>(block);
    // The length excludes the closing NUL.
    header->length = static_cast<DWORD>(length);
    // Skipped for empty text, since text may then be null and memcpy must not be given a null
    // pointer even for zero bytes.
    if (length) std::memcpy(header->text, text, length);
    header->text[length] = '\0';
    // The block is gone when this method returns, so the control has to take the text during the
    // call.
    SendMessage(STC_INSERT_TEXT, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(block));
}

LONG CPGEdit::GetDocumentHeight() {
    return static_cast<LONG>(SendMessage(STC_GET_DOC_HEIGHT));
}

// The control reports the vertical position first, the reverse of the usual x, y order. Either
// pointer may be null.
void CPGEdit::GetScrollPosition(LONG* vertical, LONG* horizontal) {
    LONG position[2] = {0, 0};
    SendMessage(STC_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(position));
    if (vertical) *vertical = position[0];
    if (horizontal) *horizontal = position[1];
}

STCDOC CPGEdit::GetDocument() {
    return reinterpret_cast<STCDOC>(SendMessage(STC_GET_DOCUMENT));
}

// The descriptor stays open; OnSaveToFile closes it and counts a failed close as a failed save.
BOOL CPGEdit::SaveTextToFile(int fd) {
    return static_cast<BOOL>(SendMessage(STC_SAVE_PLAIN_TEXT, static_cast<WPARAM>(fd)));
}

BOOL CPGEdit::GetItem(StcItemNumber number, StcItemRecord* record) {
    return static_cast<BOOL>(SendMessage(STC_GET_ITEM, number, reinterpret_cast<LPARAM>(record)));
}

// Takes client coordinates, as the mouse handlers receive them. The callers read 0 as no item
// under the point.
StcItemNumber CPGEdit::ItemFromPoint(CPoint point) {
    return static_cast<StcItemNumber>(SendMessage(STC_ITEM_FROM_POINT, 0, MAKELPARAM(point.x, point.y)));
}

StcItemNumber CPGEdit::FindItem(StcItemRecord* record) {
    return static_cast<StcItemNumber>(SendMessage(STC_FIND_ITEM, 0, reinterpret_cast<LPARAM>(record)));
}

// ---- nodes ----

CPGItemNode* CPGEdit::AddUserItem(const char* name) {
    return FindOrAddNode(m_userItems, m_userIndex, name);
}

CPGItemNode* CPGEdit::AddLinkItem(const char* url) {
    return FindOrAddNode(m_linkItems, m_linkIndex, url);
}

// Gives one node per distinct text, so many items can refer to the same user. Item records and the
// index hold plain pointers to the nodes; a std::list never moves its elements when it grows, so
// these stay valid until FreeItemNodes. A vector would break them.
CPGItemNode* CPGEdit::FindOrAddNode(std::list<CPGItemNode>& nodes,
                                    std::unordered_map<std::string, CPGItemNode*>& index, const char* text) {
    // Null shares the node of the empty text.
    const char* wanted = text ? text : "";
    // the key compares as the names do: letters without regard to case
    std::string key(wanted);
    // "Fox" and "FOX" both give the key "fox". The cast is needed because tolower is undefined for
    // negative char values other than EOF.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto found = index.find(key);
    if (found != index.end()) return found->second;
    // The node keeps the spelling seen first, not the lower-case key, and that spelling is what
    // the user menu shows.
    nodes.push_back(CPGItemNode{wanted});
    // The node must be in the list before its address is taken for the index.
    index.emplace(std::move(key), &nodes.back());
    return &nodes.back();
}

// Ends the life of all nodes, so the items that refer to them must be out of use by then.
void CPGEdit::FreeItemNodes() {
    for (std::list<CPGItemNode>* nodes : {&m_userItems, &m_linkItems}) {
        // The key is obtained from the node's address, so it has to be released while the node
        // still exists.
        for (CPGItemNode& node : *nodes) StcReleaseKey(StcKeyFromPointer(&node));
        nodes->clear();
    }
    // The indexes point into the lists just cleared; left filled, the next lookup would return a
    // dead node.
    m_userIndex.clear();
    m_linkIndex.clear();
}

// ---- handlers ----

void CPGEdit::OnLButtonDown(UINT flags, CPoint point) {
    // The click may move the caret, so the next append has to go back to the end first.
    m_moveCaretToEnd = TRUE;
    CEdit::OnLButtonDown(flags, point);
}

void CPGEdit::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
    m_moveCaretToEnd = TRUE;
    // SB_ENDSCROLL only reports that the scroll bar was let go, so it does not count as a scroll.
    // AppendText lifts the suspension when the view is at the bottom again.
    if (m_chatState->m_smartScroll && code != SB_ENDSCROLL) m_chatState->m_scrollSuspended = 1;
    CEdit::OnVScroll(code, pos, scrollBar);
}

// ---- menus ----

namespace {

// Command ids of the user menu and the room's exits, shared with the chat window and the user list.
constexpr UINT kFirstExitId = 32782;
// The exits take the ids 32782 to 32791. OnCommand tests this range before its switch, so another
// command with an id in it would never be reached.
constexpr int kMaxExits = 10;
// Used both to fetch the captions and to invoke an entry; the two must name the same list, or a
// click would run something other than what the menu showed.
constexpr int kExitMenuList = 144;
constexpr UINT kPrivateMessageId = 32775;
constexpr UINT kWhoIsId = 32774;
constexpr UINT kSendFileId = 32829;
constexpr UINT kCancelTransferId = 32832;
constexpr UINT kFollowId = 32803;
constexpr UINT kStopFollowingId = 32812;
constexpr UINT kEmotionAtId = 32814;
constexpr UINT kAllowId = 32777;
constexpr UINT kIgnoreId = 32776;
constexpr int kMenuTextSize = 256;
// Compared with m_protocolType: this value brings the nickname and system message items into the
// menu, the next one the exits, the online list and following.
constexpr int kIrcProtocol = 1;
constexpr int kRoomProtocol = 2;
constexpr char kSaveName[] = "display.txt";
constexpr char kSaveExtension[] = "txt";
constexpr char kSaveFilter[] = "Text File (*.txt)|*.txt||";
constexpr char kSaveFailed[] = "The display could not be saved to %s.";
constexpr char kEmptyTarget[] = "";

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The formats are the fixed item texts of this file.
void AddFormatted(CMenu& menu, UINT flags, UINT id, const char* format, const char* first,
                  const char* second = "") {
    char text[kMenuTextSize];
    // The second argument is passed even for a format with one placeholder; printf-style
    // formatting ignores surplus arguments.
    FormatBounded(text, sizeof text, format, first, second);
    // AppendMenu copies the string, so the local buffer need not outlive this call.
    menu.AppendMenu(MF_STRING | flags, id, text);
}
#pragma GCC diagnostic pop

/// The protocol's exits, at most ten, each with its first letter raised in the protocol's list.
std::vector<const char*> RaisedExits(CChatProtocol* protocol) {
    std::vector<const char*> exits;
    // Without a protocol the result is empty. The list itself ends with a null pointer.
    char** list = protocol ? protocol->GetMenuList(kExitMenuList) : nullptr;
    for (int i = 0; list && list[i] && i < kMaxExits; ++i) {
        // This writes into the protocol's own strings: "north" becomes "North" and stays so. The
        // returned pointers are borrowed and are valid only as long as that list. An empty entry
        // is left unchanged.
        list[i][0] = static_cast<char>(std::toupper(static_cast<unsigned char>(list[i][0])));
        exits.push_back(list[i]);
    }
    return exits;
}

// Counts by the same rule as RaisedExits, ten at most, without touching the captions. The two must
// agree, or OnInitMenuPopup would grey a different number of exits than the menu holds.
int ExitCount(CChatProtocol* protocol) {
    char** list = protocol ? protocol->GetMenuList(kExitMenuList) : nullptr;
    int count = 0;
    while (list && list[count] && count < kMaxExits) ++count;
    return count;
}

bool Connected(const ChatState* state) {
    return state->m_socket != nullptr && state->m_socket->m_connected;
}

}  // namespace

// Handles the choices of both menus in three steps: the exits by id range, then the display's own
// commands, then those that need the user list. Anything else goes to the base class. TRUE means
// the command was handled.
BOOL CPGEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    CUserListBox* users = m_chatState->m_userList;
    if (id >= kFirstExitId && id < kFirstExitId + kMaxExits) {
        // The protocol numbers its entries from 1: id 32782 is entry 1 and id 32784 is entry 3.
        OnExit(static_cast<int>(id - kFirstExitId) + 1);
        return TRUE;
    }
    switch (id) {
        case ID_DISPLAY_COPY:
            OnEditCopy();
            return TRUE;
        case ID_DISPLAY_CLEAR_ALL:
            OnClearAll();
            return TRUE;
        case ID_DISPLAY_FONT:
            OnFont();
            return TRUE;
        case ID_DISPLAY_MONITOR:
            OnMonitor();
            return TRUE;
        case ID_DISPLAY_SAVE:
            OnSaveToFile();
            return TRUE;
        case ID_DISPLAY_CHANGE_NICK:
            OnChangeNickname();
            return TRUE;
        case ID_DISPLAY_SYSTEM_MESSAGES:
            OnShowSystemMessages();
            return TRUE;
        case ID_DISPLAY_WHOS_ONLINE:
            OnWhosOnline();
            return TRUE;
        // Stands in this switch because it goes through the chat window and so works without a
        // user list.
        case kPrivateMessageId:
            OnSendPrivateMessage();
            return TRUE;
        default:
            break;
    }
    // The commands below are all carried out by the list. They get no name, so they depend on the
    // selection that SelectUserInList made before the menu opened.
    if (users == nullptr) return CEdit::OnCommand(wParam, lParam);
    switch (id) {
        case kWhoIsId:
            users->OnWhoIs();
            return TRUE;
        case kSendFileId:
            users->OnSendFile();
            return TRUE;
        case kCancelTransferId:
            users->OnCancelTransfer();
            return TRUE;
        case kFollowId:
            users->OnFollow();
            return TRUE;
        case kStopFollowingId:
            users->OnStopFollowing();
            return TRUE;
        case kEmotionAtId:
            users->OnEmotionAtUser();
            return TRUE;
        case kAllowId:
            users->OnAllowMessages();
            return TRUE;
        case kIgnoreId:
            users->OnIgnoreMessages();
            return TRUE;
        default:
            return CEdit::OnCommand(wParam, lParam);
    }
}

// True when the point is on an item of a user other than ourselves; only then is name set. The
// record may have been filled even when the result is false.
bool CPGEdit::OtherUserAt(CPoint point, std::string* name, StcItemRecord* record) {
    // The order matters: userTag means something only after GetItem has filled the record.
    if (!GetItem(ItemFromPoint(point), record) || record->userTag != ITEM_TAG_USER) return false;
    const auto* node = static_cast<const CPGItemNode*>(StcPointerFromKey(record->userValue));
    // Our own name is excluded regardless of case, so neither the user menu nor a private message
    // opens on ourselves.
    if (node == nullptr || strcasecmp(node->m_text.c_str(), m_chatState->m_userName) == 0) return false;
    *name = node->m_text;
    return true;
}

// Makes the named user the only selected row. When no row matches, nothing stays selected, and the
// callers detect that by a selection count other than 1.
void CPGEdit::SelectUserInList(const std::string& name) {
    CUserListBox* users = m_chatState->m_userList;
    if (users == nullptr || !users->GetSafeHwnd()) return;
    // Row -1 addresses all rows, so this clears any earlier selection first.
    users->SetSel(-1, FALSE);
    for (int row = 0; row < users->GetCount(); ++row) {
        std::string text;
        users->GetText(row, text);
        if (strcasecmp(text.c_str(), name.c_str()) != 0) continue;
        users->SetSel(row, TRUE);
        users->SetCurSel(row);
        return;
    }
}

void CPGEdit::OnRButtonDown(UINT /*flags*/, CPoint point) {
    // the press never reaches the control: it would move the selection
    CRect window;
    GetWindowRect(&window);
    // The menu is placed in screen coordinates, while the mouse point is relative to the control.
    const CPoint screen(window.left + point.x, window.top + point.y);
    if (ItemFromPoint(point) == 0) {
        ShowDisplayMenu(screen);
        return;
    }
    StcItemRecord record;
    std::string name;
    // A press on a link or on our own name ends here without a menu.
    if (!OtherUserAt(point, &name, &record)) return;
    // Has to precede the menu, because its commands act on the selected row and not on the name in
    // the caption.
    SelectUserInList(name);
    // the user may have left the room: no row of the list may then stand in for the pressed one
    if (m_chatState->m_userList && m_chatState->m_userList->GetSelCount() != 1) return;
    ShowUserMenu(name, screen);
}

// Only builds the items. Ticks and greying are added by OnInitMenuPopup when the menu opens, and
// the choice arrives in OnCommand, because this window owns the menu.
void CPGEdit::ShowDisplayMenu(CPoint screenPoint) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_DISPLAY_COPY, "Copy");
    menu.AppendMenu(MF_STRING, ID_DISPLAY_CLEAR_ALL, "Clear All");
    menu.AppendMenu(MF_STRING, ID_DISPLAY_FONT, "Font...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_DISPLAY_MONITOR, "Monitor");
    menu.AppendMenu(MF_STRING, ID_DISPLAY_SAVE, "Save To File");
    if (m_chatState->m_protocolType == kIrcProtocol) {
        menu.AppendMenu(MF_STRING, ID_DISPLAY_CHANGE_NICK, "Change Nickname...");
        menu.AppendMenu(MF_STRING, ID_DISPLAY_SYSTEM_MESSAGES, "Show System Messages");
    } else if (m_chatState->m_protocolType == kRoomProtocol) {
        menu.AppendMenu(MF_STRING, ID_DISPLAY_WHOS_ONLINE, "Who's online now");
        // The captions must come from the same list that OnExit invokes, in the same order, since
        // only the position is carried by the id.
        const std::vector<const char*> exits = RaisedExits(m_chatState->m_protocol);
        // Avoids a trailing separator when the room has no exits.
        if (!exits.empty()) menu.AppendMenu(MF_SEPARATOR);
        for (std::size_t i = 0; i < exits.size(); ++i) menu.AppendMenu(MF_STRING, kFirstExitId + i, exits[i]);
    }
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
    menu.DestroyMenu();
}

void CPGEdit::ShowUserMenu(const std::string& name, CPoint screenPoint) {
    const ChatState& state = *m_chatState;
    const char* user = name.c_str();
    CMenu menu;
    menu.CreatePopupMenu();
    AddFormatted(menu, MF_ENABLED, kPrivateMessageId, "Send private message to %s...", user);
    AddFormatted(menu, MF_ENABLED, kWhoIsId, "Who is %s...", user);
    // Without a server version sending is shown but greyed. Otherwise a running transfer in either
    // direction replaces the item with one that cancels it.
    if (state.m_serverVersion[0] == '\0')
        AddFormatted(menu, MF_GRAYED, kSendFileId, "Send file to %s...", user);
    else if (IsFileTransferSending() || IsFileTransferReceiving())
        menu.AppendMenu(MF_STRING, kCancelTransferId, "Cancel file transfer");
    else
        AddFormatted(menu, MF_ENABLED, kSendFileId, "Send file to %s...", user);
    if (state.m_protocolType == kRoomProtocol) {
        // Three cases. Following nobody offers to follow; following fox with the press on owl
        // gives "Stop following fox, start following owl", still under kFollowId; a press on fox
        // itself, or an unknown followed name, offers only to stop.
        if (!state.m_following)
            AddFormatted(menu, MF_ENABLED, kFollowId, "Start following %s", user);
        else if (state.m_followedName[0] != '\0' && strcasecmp(state.m_followedName, user) != 0)
            AddFormatted(menu, MF_ENABLED, kFollowId, "Stop following %s, start following %s",
                         state.m_followedName, user);
        else
            AddFormatted(menu, MF_ENABLED, kStopFollowingId, "Stop following %s", user);
    }
    CEmotionListBox* emotions = state.m_emotionList;
    // A missing list gives -1, the same as a list without a selection, so one test covers both.
    const int emotion = emotions && emotions->GetSafeHwnd() ? emotions->GetCurSel() : -1;
    if (emotion >= 0) {
        std::string text;
        emotions->GetText(emotion, text);
        AddFormatted(menu, MF_ENABLED, kEmotionAtId, "%s at %s", text.c_str(), user);
    }
    menu.AppendMenu(MF_SEPARATOR);
    // Exactly one of the two items appears. Without a protocol it is the one that ignores.
    if (state.m_protocol && state.m_protocol->IsIgnored(user))
        AddFormatted(menu, MF_ENABLED, kAllowId, "Allow messages from %s", user);
    else
        AddFormatted(menu, MF_ENABLED, kIgnoreId, "Ignore messages from %s", user);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
    menu.DestroyMenu();
}

void CPGEdit::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
    CEdit::OnInitMenuPopup(popup, index, sysMenu);
    // This runs for both menus. Changing an id that the popup does not contain has no effect, so
    // the code need not know which menu is opening.
    const bool irc = m_chatState->m_protocolType == kIrcProtocol;
    popup->CheckMenuItem(ID_DISPLAY_MONITOR, m_chatState->m_monitor ? MF_CHECKED : MF_UNCHECKED);
    if (irc)
        popup->CheckMenuItem(ID_DISPLAY_SYSTEM_MESSAGES,
                             m_chatState->m_showSystemMessages ? MF_CHECKED : MF_UNCHECKED);
    // When connected the items keep the state they were built with, including a greyed file item.
    if (Connected(m_chatState)) return;
    popup->EnableMenuItem(kPrivateMessageId, MF_GRAYED);
    if (irc) {
        popup->EnableMenuItem(ID_DISPLAY_CHANGE_NICK, MF_GRAYED);
        popup->EnableMenuItem(ID_DISPLAY_SYSTEM_MESSAGES, MF_GRAYED);
    } else if (m_chatState->m_protocolType == kRoomProtocol) {
        popup->EnableMenuItem(ID_DISPLAY_WHOS_ONLINE, MF_GRAYED);
        const int exits = ExitCount(m_chatState->m_protocol);
        // The ids run on from the first exit just as ShowDisplayMenu assigned them.
        for (int i = 0; i < exits; ++i) popup->EnableMenuItem(kFirstExitId + i, MF_GRAYED);
    }
}

// Opens a private message for a user item or the address of a link item; all other double-clicks
// keep the control's own behaviour.
void CPGEdit::OnLButtonDblClk(UINT flags, CPoint point) {
    m_moveCaretToEnd = TRUE;
    StcItemRecord record;
    const StcItemNumber item = ItemFromPoint(point);
    if (item == 0 || !GetItem(item, &record)) {
        CEdit::OnLButtonDblClk(flags, point);
        return;
    }
    if (record.userTag == ITEM_TAG_USER) {
        std::string name;
        if (!OtherUserAt(point, &name, &record)) return;
        SelectUserInList(name);
        // As with the right button, a user who is no longer listed gets no message window. The
        // check is skipped when there is no list at all.
        if (m_chatState->m_userList && m_chatState->m_userList->GetSelCount() != 1) return;
        OpenPrivateMessage();
        return;
    }
    if (record.userTag == ITEM_TAG_LINK) {
        const auto* node = static_cast<const CPGItemNode*>(StcPointerFromKey(record.userValue));
        // Typing does nothing in this control (see OnChar), so the focus is handed to the input
        // line.
        if (m_chatState->m_input) m_chatState->m_input->SetFocus();
        if (node) NPN_GetURL(node->m_text.c_str(), kEmptyTarget);
        return;
    }
    CEdit::OnLButtonDblClk(flags, point);
}

// There is one message window at most. If it is already open, it gets its recipients filled again
// and the focus; creating it a second time would reuse a dialog object that still has a window.
// Whoever closes it has to reset the flag.
void CPGEdit::OpenPrivateMessage() {
    CChatDlg* chat = m_chatState->m_chatDlg;
    if (chat == nullptr) return;
    if (m_chatState->m_privMsgDlgOpen) {
        chat->m_privMsgDlg.FillRecipients();
        chat->m_privMsgDlg.SetFocus();
        return;
    }
    chat->m_privMsgDlg.Create(IDD_PRIV_MSG, chat);
    m_chatState->m_privMsgDlgOpen = 1;
}

// Typed characters are dropped without calling the base class, so the user cannot type into the
// display.
void CPGEdit::OnChar(UINT, UINT, UINT) {}

// ---- commands ----

void CPGEdit::OnEditCopy() {
    SendMessage(WM_COPY);
}

// The text goes first and the nodes after it, because the items in the document refer to the
// nodes.
void CPGEdit::OnClearAll() {
    const StcRange whole{0, StcTextLength(m_document)};
    StcDeleteRange(m_document, &whole, STC_DRAW_NOW);
    FreeItemNodes();
}

// Applies the chosen font to three places: the profile, the input line and the text already
// displayed. Cancelling changes none of them.
void CPGEdit::OnFont() {
    LOGFONT current;
    GetLogFont(&current);
    CFontDialog dialog(&current, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
    if (dialog.DoModal() != IDOK) return;
    // the dialog's size is in tenths of a point; the stored size is in twips
    const int size = dialog.GetSize() * 2;
    const std::string face = dialog.GetFaceName();
    if (CWinApp* app = AfxGetApp()) {
        // Room for any 32-bit int: at most 11 characters with the sign, plus the NUL.
        char number[16];
        FormatBounded(number, sizeof number, "%d", size);
        app->WriteProfileString(kChatFontSection, kChatFontSizeEntry, number);
        app->WriteProfileString(kChatFontSection, kChatFontFamilyEntry, face.c_str());
    }
    if (CChatInput* input = m_chatState->m_input) {
        CopyBounded(input->m_faceName, sizeof input->m_faceName, face.c_str());
        input->m_fontSize = size;
        // Needed after the two fields are set, since they alone do not change the font in use.
        input->ApplyFont();
    }
    CFont font;
    // Back to tenths: a choice of 12 points comes as 120, is stored as 240 and is halved to 120
    // again.
    font.CreatePointFont(size / 2, face.c_str());
    LOGFONT chosen;
    font.GetLogFont(&chosen);
    // The font is applied to the selection, so everything is selected before it is set.
    SelectAll(FALSE);
    SetLogFont(&chosen, TRUE);
    // The whole text is still selected now; without this flag the next append would insert at that
    // selection and not at the end.
    m_moveCaretToEnd = TRUE;
}

// Switches the setting and stores it at once, so it is kept even if the program does not end
// normally.
void CPGEdit::OnMonitor() {
    m_chatState->m_monitor = m_chatState->m_monitor == 0 ? 1 : 0;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kChatFontSection, kMonitorEntry, m_chatState->m_monitor ? "Yes" : "No");
}

void CPGEdit::OnSaveToFile() {
    CFileDialog dialog(FALSE, kSaveExtension, kSaveName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSaveFilter,
                       this);
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    // An existing file is emptied on opening; the dialog's overwrite prompt has asked the user
    // about that beforehand.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool saved = fd >= 0 && SaveTextToFile(fd);
    // The close is checked as well, because some file systems report a failed write only then.
    if (fd >= 0 && ::close(fd) != 0) saved = false;
    if (saved) return;
    // the user asked for a file: a save that did not happen is said, not hidden
    char text[kMenuTextSize + CHAT_PATH_SIZE];
    FormatBounded(text, sizeof text, kSaveFailed, path.c_str());
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

void CPGEdit::OnChangeNickname() {
    CNicknameDlg dialog(nullptr);
    // the dialog stores the accepted nickname in the chat state and the registry
    if (dialog.DoModal() == IDOK && m_chatState->m_protocol)
        m_chatState->m_protocol->ChangeNick(m_chatState->m_nickname);
}

void CPGEdit::OnShowSystemMessages() {
    m_chatState->m_showSystemMessages = m_chatState->m_showSystemMessages ? 0 : 1;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kChatFontSection, kSystemMessagesEntry,
                                m_chatState->m_showSystemMessages ? "Yes" : "No");
}

void CPGEdit::OnWhosOnline() {
    if (m_chatState->m_protocol) m_chatState->m_protocol->RequestUserList();
}

// entry counts from 1, as OnCommand computes it from the id.
void CPGEdit::OnExit(int entry) {
    if (m_chatState->m_protocol) m_chatState->m_protocol->InvokeMenuItem(kExitMenuList, entry);
}

void CPGEdit::OnSendPrivateMessage() {
    if (m_chatState->m_chatDlg) m_chatState->m_chatDlg->OnMessageButton();
}

// ---- helpers ----

void CPGEdit::PlayMonitorSound() {
    CWavePlayer player;
    player.PlayResource(kMonitorSound, TRUE);
}

// Compares top-level windows, so focus in another child of the same window, such as the input
// line, still counts as active.
BOOL CPGEdit::ChatIsInactive() {
    CWnd* active = CWnd::FromHandle(::GetActiveWindow());
    // GetActiveWindow gives null when no window of this thread is active, for instance while the
    // user works in another program.
    if (!active) return TRUE;
    CWnd* activeTop = active->GetTopLevelParent();
    CWnd* ownTop = GetTopLevelParent();
    // An unknown top-level window counts as inactive. The handles are compared because different
    // CWnd objects can stand for the same window.
    return !activeTop || !ownTop || activeTop->m_hWnd != ownTop->m_hWnd;
}

// Prepares the part common to links and pictures; the caller adds itemData and any sizes. The
// item's position is the start of the current selection, so the caret must be placed before this
// call.
void CPGEdit::FillItemRecord(StcItemRecord* record, WORD type, DWORD tag, CPGItemNode* node) {
    // Fields that a caller does not set, such as the sizes of a text item, are thus zero rather
    // than stack leftovers.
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
    // For style 0 the reset above is already the whole job.
    if (style) SetInsertionStyle(style);
}
