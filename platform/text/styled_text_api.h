#pragma once
// The styled-text control of the window class "paige": its messages, the records they exchange and
// the library's direct calls. A window of the class is created like any other (CreateWindowEx or
// CWnd::Create with the class name "paige") once StcLibraryStartup has run.
//
// Records are little-endian with fixed layouts. Their 32-bit pointer fields cannot hold a pointer
// of a 64-bit build, so they carry a key instead: StcKeyFromPointer gives the key of a pointer and
// StcPointerFromKey turns it back. The control keeps the keys of what it stores (item data, user
// values, owner windows) and hands the same keys back.
//
// Text positions count characters of the document: a line break and an embedded item count one.

#include <cstddef>

#include "platform/wnd/win_types.h"

// ---- messages (sent to the control's window) ----

enum : UINT {
    /// wParam: redraw (0/1); lParam: the control-flag word. Kept; it changes no behaviour.
    STC_SET_CONTROL_FLAGS = 0x1404,
    /// wParam: 0; lParam: the notify-flag word (STC_NOTIFY_ITEM_EVENTS).
    STC_SET_NOTIFY_FLAGS = 0x1406,
    /// Result: the document handle (STCDOC) for the direct calls.
    STC_GET_DOCUMENT = 0x1409,
    /// Result: the height of the document's text in pixels, insets included; the empty line after
    /// a final line end is not counted (the end of the text is visible without it).
    STC_GET_DOC_HEIGHT = 0x140E,
    /// lParam: LONG[2], filled with the vertical and the horizontal scroll position in pixels.
    STC_GET_SCROLL_POS = 0x1410,
    /// Makes the scroll bars match the document.
    STC_UPDATE_SCROLLBARS = 0x1417,
    /// wParam: redraw; lParam: const LOGFONT*. Face and size apply to the selection and to the
    /// text inserted next; bold, italic and underline stay with the style bits.
    STC_SET_FONT = 0x2600,
    /// lParam: LOGFONT*, filled with the face and size of the text inserted next.
    STC_GET_FONT = 0x2602,
    /// lParam: style bits; 0 makes the text inserted next plain, others switch those styles on.
    STC_SET_STYLE_BITS = 0x2604,
    /// Result: the style bits of the text inserted next.
    STC_GET_STYLE_BITS = 0x2605,
    /// lParam: COLORREF of the text inserted next.
    STC_SET_TEXT_COLOR = 0x2608,
    /// Result: the COLORREF of the text inserted next.
    STC_GET_TEXT_COLOR = 0x2609,
    /// lParam: LONG[2], filled with the selection's start and end.
    STC_GET_SELECTION = 0x2C00,
    /// wParam: redraw; lParam: a text block (StcTextBlock). The text goes where the caret is, takes
    /// the colour and style in effect there and replaces what is selected.
    STC_INSERT_TEXT = 0x2C02,
    /// wParam: redraw. Selects the whole text.
    STC_SELECT_ALL = 0x2C08,
    /// wParam: a caret code (STC_CARET_DOC_END).
    STC_MOVE_CARET = 0x2C0C,
    /// wParam: an open file descriptor with write access. Writes the whole text as plain text
    /// (Latin-1, "\n" line ends; a link as its shown text, a picture not at all). Result: TRUE when
    /// everything was written.
    STC_SAVE_PLAIN_TEXT = 0x2E02,
    /// lParam: StcItemRecord*. Embeds the item at the record's text position (-1: the insertion
    /// point). Result: the item's number (StcItemNumber), 0 when it was not taken.
    STC_INSERT_ITEM = 0x3000,
    /// wParam: the item number; lParam: StcItemRecord*, filled. Result: TRUE when the item exists
    /// (otherwise the record is zeroed).
    STC_GET_ITEM = 0x3003,
    /// lParam: (y << 16) | (x & 0xFFFF) in client coordinates. Result: which item lies under that
    /// point (0: none).
    STC_ITEM_FROM_POINT = 0x3007,
    /// lParam: StcItemRecord*. Result: the number of the first item whose user tag and user value
    /// match the record's, 0 for none.
    STC_FIND_ITEM = 0x3008,
    /// lParam: LONG[4] {left, top, right, bottom}: text margins in pixels.
    STC_SET_INSETS = 0x320C,
};

/// Sent by the control to its parent: wParam the control id, lParam a StcItemEventRecord* valid
/// during the call. Only while the notify flags hold STC_NOTIFY_ITEM_EVENTS.
inline constexpr UINT STCN_ITEM_EVENT = 0x3612;

/// Notify-flag bit: item events go to the parent.
inline constexpr DWORD STC_NOTIFY_ITEM_EVENTS = 0x20000;

/// Redraw arguments and draw modes of the direct calls.
enum : int { STC_DRAW_NONE = 0, STC_DRAW_NOW = 1 };

/// Caret codes of STC_MOVE_CARET.
enum : WORD { STC_CARET_DOC_END = 3 };

/// Style bits.
enum : DWORD { STC_STYLE_BOLD = 1, STC_STYLE_ITALIC = 2, STC_STYLE_UNDERLINE = 4 };

/// Item types.
enum : WORD {
    /// A picture played from a metafile (CMetaFileDC::Close) into the item's rectangle.
    STC_ITEM_PICTURE = 9,
    /// Hot text showing a string in the colour and style current at insertion.
    STC_ITEM_TEXT = 11,
};

/// Reasons of STCN_ITEM_EVENT.
enum : WORD {
    /// The pointer passes over an item while no mouse button is down.
    STC_REASON_HOVER = 5,
    /// A mouse button is pressed in an item.
    STC_REASON_ITEM_PRESS = 8,
    /// The mouse moves with a button held after a press in an item.
    STC_REASON_ITEM_MOVE = 9,
    /// The button is released after a press in an item.
    STC_REASON_ITEM_RELEASE = 10,
    /// A double click in an item.
    STC_REASON_ITEM_DBLCLK = 11,
};

/// An item's number. The messages carry it whole (wParam and results are wider than 16 bits here),
/// so numbers do not run out: every item of a document keeps its own, however many there are.
using StcItemNumber = DWORD;

// ---- records ----

/// Text block of STC_INSERT_TEXT: a 32-bit length (characters, without the NUL), the characters
/// and a NUL; STC_TEXT_BLOCK_OVERHEAD bytes more than the text.
struct StcTextBlock {
    DWORD length;
    char text[1];
};
inline constexpr std::size_t STC_TEXT_BLOCK_OVERHEAD = 5;
static_assert(offsetof(StcTextBlock, text) == 4);

#pragma pack(push, 1)
/// The 132-byte item record that STC_FIND_ITEM, STC_GET_ITEM and STC_INSERT_ITEM use. Fields marked
/// key hold a key of StcKeyFromPointer in place of a 32-bit pointer.
struct StcItemRecord {
    WORD reserved0;
    WORD type;
    WORD width;
    WORD width2;
    WORD height;
    WORD spacing[4];
    BYTE reserved18[14];
    /// Key: pictures the metafile handle (the control takes it over); hot text a NUL-terminated
    /// string, read during STC_INSERT_ITEM only.
    DWORD itemData;
    BYTE reserved36[48];
    DWORD userTag;
    /// Key: the owner's value, handed back unchanged.
    DWORD userValue;
    /// Text position; -1 is the insertion point.
    LONG textPosition;
    BYTE reserved96[20];
    /// Key: the owner window's handle.
    DWORD ownerWindow;
    BYTE reserved120[12];
};
#pragma pack(pop)
static_assert(sizeof(StcItemRecord) == 132);
static_assert(offsetof(StcItemRecord, type) == 2);
static_assert(offsetof(StcItemRecord, width) == 4);
static_assert(offsetof(StcItemRecord, width2) == 6);
static_assert(offsetof(StcItemRecord, height) == 8);
static_assert(offsetof(StcItemRecord, spacing) == 10);
static_assert(offsetof(StcItemRecord, itemData) == 32);
static_assert(offsetof(StcItemRecord, userTag) == 84);
static_assert(offsetof(StcItemRecord, userValue) == 88);
static_assert(offsetof(StcItemRecord, textPosition) == 92);
static_assert(offsetof(StcItemRecord, ownerWindow) == 116);

#pragma pack(push, 1)
/// Record of STCN_ITEM_EVENT.
struct StcItemEventRecord {
    WORD reason;
    /// The low 16 bits of the item's number (STC_ITEM_FROM_POINT gives it whole).
    WORD item;
    /// The mouse position in the control's client coordinates.
    LONG x;
    LONG y;
    /// Mouse key flags (MK_*).
    DWORD keys;
};
#pragma pack(pop)
static_assert(offsetof(StcItemEventRecord, reason) == 0);
static_assert(offsetof(StcItemEventRecord, item) == 2);
static_assert(sizeof(StcItemEventRecord) == 16);

/// A text range of StcDeleteRange: start included, end excluded.
struct StcRange {
    LONG start = 0;
    LONG end = 0;
};

/// A control's document, for the direct calls. A handle whose control is gone is ignored.
struct STCDOC__;
using STCDOC = STCDOC__*;

// ---- pointer keys ----

/// The 32-bit key of a pointer: the same key for the same pointer until it is released; 0 for NULL.
DWORD StcKeyFromPointer(const void* pointer);
/// The pointer of a key; NULL for 0 or a key not given out.
void* StcPointerFromKey(DWORD key);
/// Forgets a key (its pointer gets a new key next time).
void StcReleaseKey(DWORD key);

// ---- direct calls ----

/// Starts the library: the first call registers the window class "paige" (with double-click
/// notification). defaultFace is the face of new documents (NULL: "Times New Roman");
/// backgroundBrush NULL paints white. Calls are counted. Always TRUE.
BOOL StcLibraryStartup(HINSTANCE module, const char* defaultFace, void* backgroundBrush);
/// Releases one start-up; the last one unregisters nothing but resets the library's defaults.
void StcLibraryShutdown();
/// The number of start-ups not yet released.
int StcLibraryStartupCount();
/// The number of characters of the document; 0 for an unknown document.
LONG StcTextLength(STCDOC document);
/// Removes the range's characters and the items embedded among them (a range past the end stops at
/// the end); with STC_DRAW_NOW the control repaints.
void StcDeleteRange(STCDOC document, const StcRange* range, int drawMode);
/// Scrolls a text position into view (-1: the insertion point); the three offsets are ignored.
void StcScrollIntoView(STCDOC document, LONG position, int reserved1, int reserved2, int reserved3,
                       int drawMode);
/// Repaints the visible part of the document (the four areas, NULL for all, are ignored).
void StcRedraw(STCDOC document, const void* area1, const void* area2, const void* area3, const void* area4,
               int drawMode);
