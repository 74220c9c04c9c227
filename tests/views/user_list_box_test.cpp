// The user list: ordered insertion with the ASCII case fold, the marks and how each row is drawn
// (icons with their transparent colour, red and struck-through ignored rows), the popup menu built
// from the selection, the commands it sends, and the mouse and keys.
#include "views/user_list_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/app/win_app.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/wnd/menu.h"
#include "protocol/chat_protocol.h"
#include "protocol/chat_socket.h"
#include "shell/chat_state.h"
#include "tests/support/list_rows.h"
#include "tests/support/temp_home.h"
#include "views/chat_input.h"
#include "views/emotion_list_box.h"

namespace {

/// Keeps every request the list's commands make; IsIgnored answers from a set of names.
class UserCommandProtocol : public CChatProtocol {
public:
    // Requests are kept as plain text in the order they arrive, so a test can compare the whole
    // sequence at once: wrong names, wrong order and extra calls all show up as a difference.
    std::vector<std::string> calls;
    std::vector<std::string> ignored;

    void SendInput(const char* text) override { calls.push_back(std::string("input ") + text); }
    void SendRaw(const char* text) override { calls.push_back(std::string("raw ") + text); }
    void SetIgnore(const char* name, int on) override {
        // A nonzero `on` with the name bob is kept as "ignore bob", zero as "allow bob"; SetFollow
        // splits its two directions the same way.
        calls.push_back(std::string(on ? "ignore " : "allow ") + name);
    }
    void RequestWhois(const char* name) override { calls.push_back(std::string("whois ") + name); }
    void SetFollow(const char* name, int on) override {
        calls.push_back(std::string(on ? "follow " : "stopfollow ") + name);
    }
    // Matching goes through the list's own CompareNames, so an entry "Bob" also answers for the
    // row "bob". The menu test depends on that.
    int IsIgnored(const char* name) override {
        for (const std::string& entry : ignored)
            if (CUserListBox::CompareNames(entry.c_str(), name) == 0) return 1;
        return 0;
    }
};

/// One menu item as the menu showed it.
struct MenuItem {
    // A separator comes back as id 0 with empty text, not grayed, which is how the expected menus
    // below spell it.
    UINT id;
    std::string text;
    bool grayed;
    bool operator==(const MenuItem& other) const {
        return id == other.id && text == other.text && grayed == other.grayed;
    }
};

// Google Test finds this operator by the type's namespace and uses it to print both menus when a
// comparison fails; without it the items would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const MenuItem& item) {
    return out << "{" << item.id << ", \"" << item.text << "\", " << (item.grayed ? "grayed" : "enabled")
               << "}";
}

// There is no LBS_SORT here, so rows stay where they are put and the order under test is the work
// of AddName. LBS_EXTENDEDSEL allows several selected rows, and the fixed owner-draw style gives
// the rows one common height, which the drawing test relies on when it measures row 0 alone.
constexpr DWORD kNameListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED |
                                 LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                                 LBS_DISABLENOSCROLL;
// Unlike the user list this one sorts its strings and holds a single selection, so a row number
// depends on which other texts are present.
constexpr DWORD kEmotionListStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

// The cast is valid because this platform layer's window handle is the address of the Qt widget.
// QTest and grab() need the widget itself.
QWidget* WidgetOf(const CWnd& wnd) {
    return reinterpret_cast<QWidget*>(wnd.GetSafeHwnd());
}

// A COLORREF keeps red in its lowest byte, the reverse of Qt's packed form: RGB(255, 0, 0) is
// 0x0000FF, which Qt would read as blue. Hence the channels are passed one by one.
QColor Colour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

class UserListTest : public TempHomeTest {
protected:
    void SetUp() override {
        // The parent has to exist before its children are created. A failed ASSERT in SetUp also
        // keeps the test body from running on half-built windows.
        ASSERT_TRUE(
            window.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        // At 280 pixels high the box has free space below a handful of rows; the presses at y =
        // 250 need it.
        ASSERT_TRUE(list.Create(kNameListStyle, CRect(10, 10, 190, 290), &window, 1001));
        ASSERT_TRUE(emotions.Create(kEmotionListStyle, CRect(200, 10, 280, 290), &window, 1033));
        ASSERT_TRUE(input.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(290, 10, 390, 40), &window, 1000));
        ChatState* state = GetChatState();
        // The chat state is shared by the whole process. It is copied before the pointers below
        // are redirected to this fixture's members, and TearDown copies it back so that none of
        // them outlives the fixture.
        saved = *state;
        state->m_protocol = &protocol;
        state->m_protocolType = PROTOCOL_ROOM;
        state->m_socket = &socket;
        state->m_userList = &list;
        state->m_emotionList = &emotions;
        state->m_input = &input;
        state->m_chatDlg = nullptr;
        state->m_following = 0;
        state->m_followedName[0] = '\0';
        state->m_serverVersion[0] = '\0';
        socket.m_connected = 1;
    }
    void TearDown() override {
        // MenuAt's hook writes into a local vector through a reference, so it must not stay
        // installed once a test is over, however that test ended.
        SetTrackPopupMenuHook(nullptr);
        socket.m_connected = 0;
        *GetChatState() = saved;
    }

    /// The own name first, then the others in the given order, as the room engine fills the list.
    void Fill(const std::vector<const char*>& others, const char* self = "Me") {
        // AddString on the emptied list makes the own name row 0, which is why the flag can be set
        // on index 0 straight away.
        list.ResetContent();
        list.AddString(self);
        list.SetItemData(0, USERFLAG_SELF);
        // Index -1 appends without comparing, bypassing AddName, so a test can lay out its
        // starting rows independently of the code it checks. These rows begin with item data 0,
        // that is, without marks.
        for (const char* name : others) list.InsertString(-1, name);
    }
    std::vector<std::string> Rows() const { return testsupport::ListRows(list); }
    void Select(const std::vector<int>& rows) {
        // Index -1 addresses all rows, so the earlier selection is cleared first and the result
        // depends on `rows` alone. An empty vector leaves nothing selected.
        list.SetSel(-1, FALSE);
        for (int row : rows) list.SetSel(row, TRUE);
    }
    /// The menu a right press in the middle of a row shows; the press chooses nothing.
    std::vector<MenuItem> MenuAt(int row) {
        std::vector<MenuItem> items;
        // The hook stands in for the popup's modal loop, which would otherwise wait for a user.
        // The items are copied out while the menu still exists, and the answer 0 means that no
        // command was chosen.
        SetTrackPopupMenuHook([&items](CMenu& menu, int, int) -> UINT {
            for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                const UINT id = menu.GetMenuItemID(i);
                // State and text are asked by position because separators have no command id of
                // their own to look them up by.
                const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
                items.push_back(
                    {id, menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION), (state & MF_GRAYED) != 0});
            }
            return 0;
        });
        // Both halves of the click are sent while the hook is installed, and it is removed before
        // the items are returned.
        QTest::mousePress(WidgetOf(list), Qt::RightButton, {}, Middle(row));
        QTest::mouseRelease(WidgetOf(list), Qt::RightButton, {}, Middle(row));
        SetTrackPopupMenuHook(nullptr);
        return items;
    }
    QPoint Middle(int row) const {
        RECT rect;
        list.GetItemRect(row, &rect);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // The image uses the same client coordinates as GetItemRect, so the drawing test can add pixel
    // offsets directly to a row's rectangle.
    QImage Grab() const { return WidgetOf(list)->grab().toImage(); }
    CRect RowRect(int row) const {
        RECT rect;
        list.GetItemRect(row, &rect);
        return CRect(rect);
    }

    // Members are built in this order and destroyed in reverse: the application object comes
    // before any window and goes last, and the child controls go before the parent window.
    CWinApp app{"zelto Netscape Plugin"};
    CWnd window;
    CUserListBox list;
    CEmotionListBox emotions;
    CChatInput input;
    UserCommandProtocol protocol;
    CChatSocket socket;
    ChatState saved;
};

// ---- order ----

struct AddCase {
    const char* name;
    std::vector<const char*> rows;  // after the own name
    const char* added;
    // The row AddName must answer: where the name was inserted, or where an equal name already
    // stood.
    int index;
    std::vector<std::string> after;  // every row, the own name first
};

// In the longer list, "dan" passes Carl and stops before Dave, since 'n' is less than 'v' at the
// third letter; with the own name at row 0 that gives index 4. The underscore case pins the
// direction of the fold: '_' is 95, below 'a' (97) but above 'A' (65), so folding to upper case
// would put "_x" after both names.
TEST_F(UserListTest, AddNameKeepsRowsAfterTheOwnNameInFoldedOrder) {
    const std::vector<AddCase> cases = {
        {"only the own name: appended", {}, "Zed", 1, {"Me", "Zed"}},
        {"the own name is never compared", {}, "Me", 1, {"Me", "Me"}},
        {"equal ignoring case: found", {"Bob"}, "bob", 1, {"Me", "Bob"}},
        {"between two rows", {"Anne", "Dave"}, "carl", 2, {"Me", "Anne", "carl", "Dave"}},
        {"after the last row", {"Anne", "Dave"}, "zed", 3, {"Me", "Anne", "Dave", "zed"}},
        {"before the first row", {"Anne", "Dave"}, "Aaron", 1, {"Me", "Aaron", "Anne", "Dave"}},
        {"letters fold to lower case, so an underscore comes before them",
         {"Anne", "bob"},
         "_x",
         1,
         {"Me", "_x", "Anne", "bob"}},
        {"a prefix comes first", {"Anne"}, "Ann", 1, {"Me", "Ann", "Anne"}},
        {"a longer list",
         {"Anne", "Bob", "Carl", "Dave", "Eve", "Fay", "Gus"},
         "dan",
         4,
         {"Me", "Anne", "Bob", "Carl", "dan", "Dave", "Eve", "Fay", "Gus"}},
        {"found in a longer list",
         {"Anne", "Bob", "Carl", "Dave", "Eve", "Fay", "Gus"},
         "FAY",
         6,
         {"Me", "Anne", "Bob", "Carl", "Dave", "Eve", "Fay", "Gus"}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.rows);
        // For a name already present the answer is the existing row and the list keeps its old
        // spelling: adding "bob" gives 1 and the row still reads "Bob".
        EXPECT_EQ(list.AddName(c.added), c.index);
        EXPECT_EQ(Rows(), c.after);
    }
    // An empty list takes the first name without comparing.
    list.ResetContent();
    EXPECT_EQ(list.AddName("anyone"), 0);
}

TEST_F(UserListTest, CompareNamesFoldsOnlyAsciiLetters) {
    EXPECT_EQ(CUserListBox::CompareNames("BOB", "bob"), 0);
    // Unfolded, 'a' (97) would come after 'B' (66) and the answer would be 1; folded, it is 97
    // against 98, so -1.
    EXPECT_EQ(CUserListBox::CompareNames("a", "B"), -1);
    EXPECT_EQ(CUserListBox::CompareNames("b", "A"), 1);
    EXPECT_EQ(CUserListBox::CompareNames("ab", "a"), 1);
    // Bytes above 127 keep their values: no locale folding.
    EXPECT_EQ(CUserListBox::CompareNames("\xC4", "\xE4"), -1);
    // The own row is recognised by its item data, not by its text: Zed carries the flag and sorts
    // before Anne, although comparing the names would give the opposite.
    COMPAREITEMSTRUCT self{};
    self.itemData1 = USERFLAG_SELF;
    self.itemID1 = 0;
    self.itemID2 = 1;
    Fill({"Anne"}, "Zed");
    EXPECT_EQ(list.CompareItem(&self), -1);
    // With the flag on both sides neither row goes first, so the comparison stays symmetric.
    self.itemData2 = USERFLAG_SELF;
    EXPECT_EQ(list.CompareItem(&self), 0);
}

// ---- marks ----

TEST_F(UserListTest, MarksChangeTheFirstRowOfTheNameIgnoringCase) {
    Fill({"Anne", "Bob"});
    list.MarkFollowing("BOB");
    EXPECT_EQ(list.GetItemData(2), USERFLAG_FOLLOWED);
    // following and followed never go together
    list.MarkFollowsMe("bob");
    EXPECT_EQ(list.GetItemData(2), USERFLAG_FOLLOWS_ME);
    list.MarkFollowing("bob");
    EXPECT_EQ(list.GetItemData(2), USERFLAG_FOLLOWED);
    // The ignored mark is a separate bit: it joins whichever follow mark is set, and clearing
    // either one leaves the other, as the next steps show.
    list.MarkIgnored("bob");
    EXPECT_EQ(list.GetItemData(2), USERFLAG_FOLLOWED | USERFLAG_IGNORED);
    list.UnmarkFollowing("bob");
    EXPECT_EQ(list.GetItemData(2), USERFLAG_IGNORED);
    list.UnmarkIgnored("Bob");
    EXPECT_EQ(list.GetItemData(2), 0u);
    list.MarkFollowsMe("anne");
    list.UnmarkFollowsMe("anne");
    EXPECT_EQ(list.GetItemData(1), 0u);
    // Nobody of that name: nothing changes.
    list.MarkIgnored("carl");
    // "Ann" is a prefix of the row "Anne"; the mark must not land there, so whole names have to
    // match.
    list.MarkIgnored("Ann");
    // Row 0 is left out because it still holds its own flag, checked separately below.
    for (int row = 1; row < list.GetCount(); ++row) EXPECT_EQ(list.GetItemData(row), 0u);
    EXPECT_EQ(list.GetItemData(0), USERFLAG_SELF);
}

// ---- drawing ----

/// Checks the icon drawn at (x, y) of the image: each pixel of the icon's transparent colour shows
/// the background, every other pixel is the icon's own.
void ExpectIcon(const QImage& image, UINT bitmapId, COLORREF transparent, int x, int y, COLORREF background) {
    CBitmap icon;
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its next
    // check.
    ASSERT_TRUE(icon.LoadBitmap(bitmapId));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&icon);
    int own = 0;
    for (int j = 0; j < 11; ++j) {
        for (int i = 0; i < 11; ++i) {
            const COLORREF pixel = dc.GetPixel(i, j);
            // For an icon whose transparent colour is white, a white pixel must show the row's
            // background in the image, while a black one must stay black.
            const QColor expected = Colour(pixel == transparent ? background : pixel);
            // Counts the pixels that belong to the shape. Without a minimum, a blank icon on a
            // blank row would match at all 121 positions and prove nothing.
            own += pixel != transparent;
            EXPECT_EQ(image.pixelColor(x + i, y + j), expected) << bitmapId << " at " << i << "," << j;
        }
    }
    // The first bitmap is selected back so that the icon is no longer held by the device context
    // when it is deleted.
    dc.SelectObject(old);
    EXPECT_GT(own, 20) << "the icon has a shape";
}

TEST_F(UserListTest, RowsShowTheirFlags) {
    Fill({"follower", "followed", "both", "ignored"});
    // The own row is given the ignored flag on purpose: it must still show its own icon and no
    // line through the name.
    list.SetItemData(0, USERFLAG_SELF | USERFLAG_IGNORED);
    list.MarkFollowsMe("follower");
    // The row "both" gets the follows-me mark here and the following mark two steps later, which
    // replaces it; row 3 therefore expects icon 217 rather than 216.
    list.MarkFollowsMe("both");
    list.MarkFollowing("followed");
    list.MarkFollowing("both");
    list.MarkIgnored("ignored");
    Select({4});
    // Carries out pending painting, so the image shows the marks and the selection just set.
    list.UpdateWindow();
    const QImage image = Grab();
    const COLORREF windowColour = GetSysColor(COLOR_WINDOW);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const int height = RowRect(0).Height();
    ASSERT_GE(height, 15);
    auto iconTop = [&](int row) { return RowRect(row).top + height / 2 - 5; };
    const int left = RowRect(0).left;

    // Three pixels in from the left, the icon covers columns 3 to 13, clear of the text, which is
    // examined from column 17. This icon uses black as its transparent colour, the follow icons
    // white.
    ExpectIcon(image, 158, RGB(0, 0, 0), left + 3, iconTop(0), windowColour);
    ExpectIcon(image, 216, RGB(255, 255, 255), left + 3, iconTop(1), windowColour);
    ExpectIcon(image, 217, RGB(255, 255, 255), left + 3, iconTop(2), windowColour);
    // the later mark wins: only the I-follow icon
    ExpectIcon(image, 217, RGB(255, 255, 255), left + 3, iconTop(3), windowColour);

    // The strike-through runs from the text to 5 pixels before the right edge, one pixel high.
    auto strikeY = [&](int row) {
        // Looks for the first pixel line that is black over the whole span. Letters have gaps
        // between them, so text alone does not count as a line; -1 means none was found.
        for (int y = RowRect(row).top; y < RowRect(row).bottom; ++y) {
            bool line = true;
            for (int x = left + 17; x < RowRect(row).right - 5 && line; ++x)
                line = image.pixelColor(x, y) == QColor(Qt::black);
            if (line) return y;
        }
        return -1;
    };
    // the own row: no line, whatever its flags; its name not red
    EXPECT_EQ(strikeY(0), -1);
    EXPECT_EQ(strikeY(1), -1);
    // a selected ignored row: highlighted, struck through
    const CRect ignored = RowRect(4);
    EXPECT_NE(strikeY(4), -1);
    // This pixel lies to the right of where the strike-through ends and near the row's top edge,
    // so it shows the plain row background.
    EXPECT_EQ(image.pixelColor(ignored.right - 3, ignored.top + 1), Colour(highlight));
    // The scan starts at column 17 to skip the icon, and one pure red pixel is enough to tell that
    // the name was drawn in red.
    bool red = false;
    for (int y = ignored.top; y < ignored.bottom; ++y)
        for (int x = left + 17; x < left + 60; ++x) red = red || image.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_FALSE(red) << "a selected row is drawn in the highlight text colour";

    // Not selected, the ignored row's name is red.
    Select({});
    list.UpdateWindow();
    const QImage plain = Grab();
    red = false;
    for (int y = ignored.top; y < ignored.bottom; ++y)
        for (int x = left + 17; x < left + 60; ++x) red = red || plain.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    EXPECT_EQ(plain.pixelColor(ignored.right - 3, ignored.top + 1), Colour(windowColour));
}

// ---- the menu ----

TEST_F(UserListTest, MenuFollowsTheSelection) {
    Fill({"bob", "carl", "dave"});
    emotions.AddString("Smile");
    emotions.SetCurSel(0);
    // A non-empty server version rules that out as the reason for the grayed file items in this
    // table; the next test leaves it empty.
    GetChatState()->m_serverVersion[0] = 'v';
    struct MenuCase {
        const char* name;
        std::vector<int> selected;
        int following;  // m_following, with m_followedName below
        const char* followed;
        bool ignoredBob;
        std::vector<MenuItem> items;
    };
    // One selected user gets either the ignore or the allow item, whichever fits that user's
    // present state, while several users get both. The follow item changes its id as well as its
    // text: 32812 when the selected user is the one followed, 32803 otherwise.
    const std::vector<MenuCase> cases = {
        {"one row",
         {1},
         0,
         "",
         false,
         {{32775, "Send private message to bob...", false},
          {32774, "Who is bob...", false},
          {32829, "Send file to bob...", true},  // the transfer engine is not running
          {32803, "Start following bob", false},
          {32814, "Smile at bob", false},
          {0, "", false},
          {32776, "Ignore messages from bob", false}}},
        {"three rows",
         {1, 2, 3},
         0,
         "",
         false,
         {{32775, "Send private message to selected...", false},
          {32774, "Who is this person...", true},
          {32829, "Send file to ...", true},
          {32803, "Follow this person", true},
          {32814, "Smile at selected persons", true},
          {0, "", false},
          {32776, "Ignore messages from selected", false},
          {32777, "Allow messages from selected", false}}},
        {"following the selected user, in other letter case",
         {1},
         1,
         "BOB",
         true,
         {{32775, "Send private message to bob...", false},
          {32774, "Who is bob...", false},
          {32829, "Send file to bob...", true},
          {32812, "Stop following bob", false},
          {32814, "Smile at bob", false},
          {0, "", false},
          {32777, "Allow messages from bob", false}}},
        {"following somebody else",
         {2},
         1,
         "dave",
         false,
         {{32775, "Send private message to carl...", false},
          {32774, "Who is carl...", false},
          {32829, "Send file to carl...", true},
          {32803, "Stop following dave, start following carl", false},
          {32814, "Smile at carl", false},
          {0, "", false},
          {32776, "Ignore messages from carl", false}}},
        {"nothing selected",
         {},
         0,
         "",
         false,
         {{32775, "Send private message to ...", true},
          {32774, "Who is ...", true},
          {32829, "Send file to ...", true},
          {32803, "Start following ", true},
          {32814, "Smile at ", true},
          {0, "", false},
          {32776, "Ignore messages from ", true}}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both follow fields and the ignored names are set anew for each case, so nothing carries
        // over from the case before.
        GetChatState()->m_following = c.following;
        std::snprintf(GetChatState()->m_followedName, CHAT_FIELD_SIZE, "%s", c.followed);
        protocol.ignored = c.ignoredBob ? std::vector<std::string>{"Bob"} : std::vector<std::string>{};
        Select(c.selected);
        // The press lands on a selected row, or on row 1 when there is no selection. In that last
        // case the menu must still name nobody, since a right press does not select the row under
        // it.
        EXPECT_EQ(MenuAt(c.selected.empty() ? 1 : c.selected.back()), c.items);
        // the press moved no selection
        for (int row = 0; row < list.GetCount(); ++row)
            EXPECT_EQ(list.GetSel(row) > 0,
                      std::find(c.selected.begin(), c.selected.end(), row) != c.selected.end());
    }
}

TEST_F(UserListTest, MenuWithoutServerExtrasEmotionOrConnection) {
    Fill({"bob"});
    Select({1});
    // Being ignored already, bob gets the allow item instead of the ignore item, which makes the
    // effect of the missing connection visible on it.
    protocol.ignored = {"bob"};
    socket.m_connected = 0;
    GetChatState()->m_protocolType = PROTOCOL_IRC;
    // No server version: sending files stays grayed; IRC has no follow item; no current emotion,
    // no emotion item; without a connection, allowing is grayed.
    EXPECT_EQ(MenuAt(1), (std::vector<MenuItem>{{32775, "Send private message to bob...", false},
                                                {32774, "Who is bob...", false},
                                                {32829, "Send file to bob...", true},
                                                {0, "", false},
                                                {32777, "Allow messages from bob", true}}));
}

TEST_F(UserListTest, MenuCutsLongNamesToFortyNineCharacters) {
    const std::string longName(80, 'n');
    Fill({longName.c_str()});
    Select({1});
    const std::vector<MenuItem> items = MenuAt(1);
    // Stops here if no menu came up, since items[0] must not be read from an empty vector.
    ASSERT_FALSE(items.empty());
    // The limit applies to the name, not to the whole text: 24 characters before it, 49 of the 80
    // letters and the three dots are expected.
    EXPECT_EQ(items[0].text, "Send private message to " + std::string(49, 'n') + "...");
}

// ---- commands ----

TEST_F(UserListTest, CommandsActOnTheirRows) {
    Fill({"bob", "carl", "dave"});
    emotions.AddString("Smile");
    emotions.AddString("Bow");
    // The list is sorted, so Bow takes row 0 and Smile row 1 although Smile was added first;
    // looking the text up avoids depending on that.
    emotions.SetCurSel(emotions.FindStringExact(-1, "Smile"));
    // With carl ignored, the two commands split the selection: ignoring skips him and allowing
    // reaches him alone.
    protocol.ignored = {"carl"};
    // The rows are selected out of order, yet the expected calls run bob, carl, dave: commands go
    // through the list from top to bottom.
    Select({3, 1, 2});
    // Puts the current row on carl while the first selected row is bob, so that the whois command
    // can be told apart from the follow and file commands. It comes after Select, so that
    // selecting rows cannot move it again.
    list.SetCaretIndex(2);
    struct CommandCase {
        UINT id;
        std::vector<std::string> calls;
    };
    const std::vector<CommandCase> cases = {
        {ID_USER_EMOTION, {"input /Smile bob\n", "input /Smile carl\n", "input /Smile dave\n"}},
        {ID_USER_IGNORE, {"ignore bob", "ignore dave"}},
        {ID_USER_ALLOW, {"allow carl"}},
        {ID_USER_FOLLOW, {"follow bob"}},
        {ID_USER_STOP_FOLLOWING, {"stopfollow bob"}},
        {ID_USER_WHOIS, {"whois carl"}},  // the current row, not the first selected one
        {ID_USER_SEND_FILE, {"raw \x01<begin>\n<ipaddress> bob\n<end>\n"}},
        {ID_USER_CANCEL_TRANSFER, {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.id);
        // SendMessage returns after the command has been handled, so clearing before it leaves
        // exactly this command's calls to compare.
        protocol.calls.clear();
        list.SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(protocol.calls, c.calls);
    }
}

TEST_F(UserListTest, CommandsWithoutRowsOrEmotionSendNothing) {
    Fill({"bob"});
    Select({});
    // The whois command is missing from this list because it uses the current row, which can exist
    // without a selection.
    for (UINT id : {ID_USER_IGNORE, ID_USER_ALLOW, ID_USER_FOLLOW, ID_USER_STOP_FOLLOWING, ID_USER_SEND_FILE,
                    ID_USER_EMOTION})
        list.SendMessage(WM_COMMAND, id, 0);
    EXPECT_TRUE(protocol.calls.empty());
    // a selection but no current emotion
    Select({1});
    list.SendMessage(WM_COMMAND, ID_USER_EMOTION, 0);
    EXPECT_TRUE(protocol.calls.empty());
    // an empty list has no current row
    list.ResetContent();
    list.SendMessage(WM_COMMAND, ID_USER_WHOIS, 0);
    EXPECT_TRUE(protocol.calls.empty());
    // no protocol at all
    GetChatState()->m_protocol = nullptr;
    Fill({"bob"});
    Select({1});
    // There is nothing left to record the calls, so the check is that these commands return
    // without touching the null protocol.
    for (UINT id : {ID_USER_WHOIS, ID_USER_IGNORE, ID_USER_FOLLOW, ID_USER_SEND_FILE})
        list.SendMessage(WM_COMMAND, id, 0);
}

// ---- mouse and keys ----

TEST_F(UserListTest, PressOnTheOwnRowIsSwallowed) {
    Fill({"bob", "carl"});
    QTest::mouseClick(WidgetOf(list), Qt::LeftButton, {}, Middle(2));
    EXPECT_EQ(list.GetSel(2), 1);
    // An ordinary click in an extended-selection list would select row 0 and drop row 2; the
    // checks below show that neither happens.
    QTest::mouseClick(WidgetOf(list), Qt::LeftButton, {}, Middle(0));
    EXPECT_EQ(list.GetSel(0), 0);
    EXPECT_EQ(list.GetSel(2), 1);
    EXPECT_EQ(list.GetSelCount(), 1);
    // below the last row counts as the last row
    QTest::mouseClick(WidgetOf(list), Qt::LeftButton, {}, QPoint(40, 250));
    EXPECT_EQ(list.GetSel(2), 1);
    // with only the own row, a press below it is a press on it
    Fill({});
    // The nearest row to this point is the own one, so the press is swallowed and nothing gets
    // selected.
    QTest::mouseClick(WidgetOf(list), Qt::LeftButton, {}, QPoint(40, 250));
    EXPECT_EQ(list.GetSelCount(), 0);
}

TEST_F(UserListTest, TabMovesTheFocusToTheInputLine) {
    Fill({"bob"});
    WidgetOf(window)->activateWindow();
    // Keyboard focus needs an active window, and activation arrives asynchronously. Without this
    // wait the focus checks could fail for reasons unrelated to the Tab key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(window)));
    list.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&list));
    QTest::keyClick(WidgetOf(list), Qt::Key_Tab);
    EXPECT_EQ(::GetFocus(), input.GetSafeHwnd());
}

}  // namespace
