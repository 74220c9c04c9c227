// List boxes: sorting and finding ignoring case, item data that follows its row, selections of
// every kind, the rows' geometry, the parent's notifications, and owner-drawn rows measured
// once and drawn by the parent's reflected WM_DRAWITEM.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/controls/list_box.h"
#include "platform/gdi/dc.h"
#include "platform/internal/qt_handles.h"
#include "tests/support/list_rows.h"
#include "tests/support/wnd_recorder.h"

namespace {

// Checks list boxes through their calls, through real mouse clicks on the Qt widget and, for
// owner-drawn lists, through the pixels they paint. The fixture owns a recording parent, and each
// test creates its list there with the styles under study. Clicks are aimed with the row
// rectangles the list itself reports, and the resulting notifications are counted from the
// parent's messages. Painting happens in the event loop, so the drawing tests wait for the calls
// they expect before they look at what was recorded.
constexpr UINT kListId = 1001;

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE,
                                      TestRect(0, 0, 300, 300), nullptr, 0));
    }
    void Make(CListBox& list, DWORD style, int height = 200) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | style,
                                TestRect(10, 10, 120, height), &m_parent, kListId));
    }
    static std::vector<std::string> Rows(const CListBox& list) { return testsupport::ListRows(list); }
    int Notifications(UINT code) const {
        int n = 0;
        for (const RecordedMessage& m : m_parent.messages)
            n += m.message == WM_COMMAND && m.wParam == MAKEWPARAM(kListId, code);
        return n;
    }
    static QWidget* Widget(CWnd& wnd) { return WidgetFromHwnd(wnd.GetSafeHwnd()); }
    // GetItemRect answers in the list's own coordinates, which are also what QTest's mouse calls
    // take. The row has to be in view for a click there to reach it.
    static QPoint Middle(CListBox& list, int index) {
        RECT row;
        list.GetItemRect(index, &row);
        return QPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    }

    RecorderWnd m_parent;
};

TEST_F(ListBoxTest, SortedListOrdersIgnoringCase) {
    CListBox list;
    Make(list, LBS_SORT);
    for (const char* name : {"carl", "Anne", "bob", "Dave", "anne"}) list.AddString(name);
    // "Anne" and "anne" are equal when case is ignored, so the one added later stands behind the
    // other.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Anne", "anne", "bob", "carl", "Dave"}));
    // AddString returns the row the text ended up in: after the two Annes, so 2.
    EXPECT_EQ(list.AddString("Bea"), 2);
}

TEST_F(ListBoxTest, UnsortedListKeepsOrderAndInsertsWhereAsked) {
    CListBox list;
    Make(list, 0);
    list.AddString("zed");
    list.AddString("amy");
    // -1 appends, while an index past the end is refused and adds nothing: 9 fails with four rows
    // in the list.
    EXPECT_EQ(list.InsertString(1, "mid"), 1);
    EXPECT_EQ(list.InsertString(-1, "end"), 3);
    EXPECT_EQ(list.InsertString(9, "far"), LB_ERR);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"zed", "mid", "amy", "end"}));
}

// One search and its expected row. The search begins at the row after startAfter and wraps round
// to the top; exact asks for the whole text instead of a prefix. The name becomes part of the
// test's name, so it must be unique.
struct FindCase {
    const char* name;
    bool exact;
    int startAfter;
    const char* text;
    int expected;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the bytes
// of the structure.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class ListBoxFind : public ListBoxTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(ListBoxFind, FindsAsTheWindowSystemDoes) {
    CListBox list;
    Make(list, 0);
    for (const char* name : {"Smile", "wave", "Bob", "bobby", "Anne"}) list.AddString(name);
    const FindCase& row = GetParam();
    int found = row.exact ? list.FindStringExact(row.startAfter, row.text)
                          : list.FindString(row.startAfter, row.text);
    EXPECT_EQ(found, row.expected);
}

// The rows are Smile 0, wave 1, Bob 2, bobby 3, Anne 4. PrefixWrapsAround starts after 3, passes
// Anne, Smile and wave, and ends at Bob, 2. An empty prefix matches whatever row comes next, so a
// start of 1 gives 2. A start of 99 is no row, so the search runs from the top and finds wave at
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, ListBoxFind,
                         ::testing::Values(FindCase{"PrefixIgnoringCase", false, -1, "BO", 2},
                                           FindCase{"PrefixAfterStart", false, 2, "bo", 3},
                                           FindCase{"PrefixWrapsAround", false, 3, "bo", 2},
                                           FindCase{"EmptyPrefixIsNextRow", false, 1, "", 2},
                                           FindCase{"ExactIgnoringCase", true, -1, "BOB", 2},
                                           FindCase{"ExactIsWhole", true, -1, "bobb", LB_ERR},
                                           FindCase{"ExactWraps", true, 4, "smile", 0},
                                           FindCase{"Missing", false, -1, "x", LB_ERR},
                                           FindCase{"StartOutOfRangeSearchesAll", false, 99, "wa", 1}),
                         [](const ::testing::TestParamInfo<FindCase>& row) {
                             // GoogleTest accepts only letters, digits and underscores here, which
                             // limits what a case may be called.
                             return std::string(row.param.name);
                         });

TEST_F(ListBoxTest, ItemDataFollowsItsRowAndTextsAreBounded) {
    CListBox list;
    Make(list, LBS_SORT);
    int carl = list.AddString("carl");
    list.SetItemData(carl, 0x10);
    int ptrTarget = 0;
    list.SetItemDataPtr(list.AddString("dave"), &ptrTarget);
    list.AddString("anne");
    // Adding "anne" moved "carl" from 0 to 1, so the index kept from AddString is stale and the
    // row is looked up again.
    int moved = list.FindStringExact(-1, "carl");
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(list.GetItemData(moved), 0x10u);
    EXPECT_EQ(list.GetItemDataPtr(2), &ptrTarget);
    // A row that was never given data reads as 0.
    EXPECT_EQ(list.GetItemData(0), 0u);
    EXPECT_EQ(static_cast<int>(list.GetItemData(7)), LB_ERR);

    char small[3];
    EXPECT_EQ(list.GetText(1, small, sizeof small), 2);
    EXPECT_STREQ(small, "ca");
    EXPECT_EQ(list.GetTextLen(1), 4);
    EXPECT_EQ(list.GetText(9, small, sizeof small), LB_ERR);
    // A failed GetText empties the buffer, so the "ca" of the earlier call is gone.
    EXPECT_STREQ(small, "");
}

TEST_F(ListBoxTest, DeletingRowsMovesOrDropsTheSelection) {
    CListBox list;
    Make(list, 0);
    for (const char* name : {"a", "b", "c", "d"}) list.AddString(name);
    EXPECT_EQ(list.SetCurSel(2), 2);
    // The result is the number of rows left. Removing row 0 shifts the selected "c" from 2 to 1,
    // and the selection goes with it.
    EXPECT_EQ(list.DeleteString(0), 3);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.DeleteString(1), 2);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.DeleteString(5), LB_ERR);
    // -1 clears the selection, and LB_ERR is the normal answer to it, not a failure.
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ListBoxTest, ExtendedSelectionByMessagesAndByMouse) {
    CListBox list;
    Make(list, LBS_EXTENDEDSEL | LBS_NOTIFY);
    for (const char* name : {"a", "b", "c", "d", "e"}) list.AddString(name);
    // SetCurSel is for single-selection lists; an extended one is changed row by row with SetSel.
    EXPECT_EQ(list.SetCurSel(1), LB_ERR);
    list.SetSel(1);
    list.SetSel(3);
    EXPECT_EQ(list.GetSelCount(), 2);
    int items[5] = {};
    EXPECT_EQ(list.GetSelItems(5, items), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    // With several rows selected this gives 3, the row set last, not the first selected one.
    EXPECT_EQ(list.GetCurSel(), 3);
    // As an index, -1 stands for all rows at once.
    list.SetSel(-1, FALSE);
    EXPECT_EQ(list.GetSelCount(), 0);

    // a click selects one row, Ctrl adds one, Shift extends from the anchor
    QTest::mouseClick(Widget(list), Qt::LeftButton, {}, Middle(list, 1));
    QTest::mouseClick(Widget(list), Qt::LeftButton, Qt::ControlModifier, Middle(list, 4));
    EXPECT_EQ(list.GetSelCount(), 2);
    // The Ctrl click moved the anchor to 4, so Shift selects 2 to 4 and drops row 1: three rows in
    // all.
    QTest::mouseClick(Widget(list), Qt::LeftButton, Qt::ShiftModifier, Middle(list, 2));
    EXPECT_EQ(list.GetSelCount(), 3);
    EXPECT_EQ(list.GetSel(3), 1);
    EXPECT_EQ(list.GetSel(0), 0);
    // The caret is at the clicked end of the range, not at its anchor.
    EXPECT_EQ(list.GetCaretIndex(), 2);
    // One for each click; the SetSel calls above were the program's and sent none.
    EXPECT_EQ(Notifications(LBN_SELCHANGE), 3);
}

TEST_F(ListBoxTest, ClicksNotifyTheParentOfChangesAndDoubleClicks) {
    CListBox list;
    Make(list, LBS_NOTIFY);
    for (const char* name : {"a", "b", "c"}) list.AddString(name);
    QTest::mouseClick(Widget(list), Qt::LeftButton, {}, Middle(list, 1));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(Notifications(LBN_SELCHANGE), 1);
    // the same row again changes nothing
    QTest::mouseClick(Widget(list), Qt::LeftButton, {}, Middle(list, 1));
    EXPECT_EQ(Notifications(LBN_SELCHANGE), 1);
    QTest::mouseDClick(Widget(list), Qt::LeftButton, {}, Middle(list, 1));
    EXPECT_EQ(Notifications(LBN_DBLCLK), 1);
    // a press below the last row takes the last row
    QTest::mouseClick(Widget(list), Qt::LeftButton, {}, QPoint(20, 180));
    EXPECT_EQ(list.GetCurSel(), 2);
    // a change made by the program is not announced
    list.SetCurSel(0);
    // The two are the first click on row 1 and the click below the rows; the repeated click, the
    // double click and SetCurSel added none.
    EXPECT_EQ(Notifications(LBN_SELCHANGE), 2);
}

TEST_F(ListBoxTest, RowsGeometryAndScrolling) {
    CListBox list;
    Make(list, 0, 60);
    // A fixed height keeps the sums below independent of the font.
    list.SetItemHeight(0, 15);
    for (int i = 0; i < 10; ++i) list.AddString(std::to_string(i).c_str());
    EXPECT_EQ(list.GetItemHeight(0), 15);
    RECT row;
    ASSERT_EQ(list.GetItemRect(2, &row), LB_OKAY);
    // The border takes one pixel, so row 2 starts at 1 + 30 = 31.
    EXPECT_EQ(row.top, 1 + 2 * 15);
    EXPECT_EQ(row.bottom - row.top, 15);
    EXPECT_EQ(list.GetItemRect(10, &row), LB_ERR);

    BOOL outside = TRUE;
    // y is 19, inside row 1, which covers 16 to 30.
    EXPECT_EQ(list.ItemFromPoint(CPoint(10, 1 + 15 + 3), outside), 1u);
    EXPECT_FALSE(outside);

    // 58 pixels inside the border hold three whole rows: the top row can go down to 7
    EXPECT_EQ(list.SetTopIndex(9), LB_OKAY);
    EXPECT_EQ(list.GetTopIndex(), 7);
    ASSERT_EQ(list.GetItemRect(7, &row), LB_OKAY);
    EXPECT_EQ(row.top, 1);
    // Selecting a row that is out of view scrolls to it, so the top row goes from 7 back to 0.
    EXPECT_EQ(list.SetCurSel(0), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.SetHorizontalExtent(150);
    EXPECT_EQ(list.GetHorizontalExtent(), 150);
}

/// An owner-drawn list that records what it was asked.
class RecordingList : public CListBox {
public:
    // Holds copies, because the DRAWITEMSTRUCT and its device context are only good during the
    // call. Of the device context only its presence is kept.
    struct Draw {
        UINT item, action, state;
        CRect rect;
        UINT_PTR data;
        bool hasDc;
    };
    std::vector<Draw> draws;
    int measures = 0;

    void MeasureItem(MEASUREITEMSTRUCT* measure) override {
        ++measures;
        measure->itemHeight = 17;
    }
    void DrawItem(DRAWITEMSTRUCT* item) override {
        draws.push_back({item->itemID, item->itemAction, item->itemState, CRect(item->rcItem), item->itemData,
                         item->hDC != nullptr});
        // Paints the state as a colour, red for selected and blue otherwise, so that a test can
        // read it back from a single pixel.
        if (CDC* dc = CDC::FromHandle(item->hDC)) {
            dc->FillSolidRect(&item->rcItem,
                              (item->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
        }
    }
    // Keeps the order of drawing and any repeats, so comparing with a list of rows also checks
    // that each was drawn once.
    std::vector<UINT> Drawn(UINT action) const {
        std::vector<UINT> items;
        for (const Draw& d : draws) {
            if (d.action == action) items.push_back(d.item);
        }
        return items;
    }
};

TEST_F(ListBoxTest, OwnerDrawnRowsAreMeasuredOnceAndDrawnByTheParent) {
    RecordingList list;
    Make(list, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 60);
    for (const char* name : {"me", "Anne", "Bob", "Carl", "Dave"}) list.AddString(name);
    // Set before the wait below lets the list paint, so the value is already there in the first
    // drawing of row 2.
    list.SetItemData(2, 0x08);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_parent.widget()));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return list.Drawn(ODA_DRAWENTIRE).size() >= 4; }));
    EXPECT_EQ(list.measures, 1);
    EXPECT_EQ(list.GetItemHeight(0), 17);
    // 58 pixels inside the border show rows 0 to 3, the last one in part
    EXPECT_EQ(list.Drawn(ODA_DRAWENTIRE), (std::vector<UINT>{0, 1, 2, 3}));
    // Index 2 is Bob because the order 0 to 3 was checked just above. All reads through this
    // reference come before grab(), which paints again and may make the vector grow and move its
    // elements.
    const RecordingList::Draw& bob = list.draws[2];
    EXPECT_EQ(bob.rect.left, 1);
    EXPECT_EQ(bob.rect.top, 1 + 2 * 17);
    EXPECT_EQ(bob.rect.Height(), 17);
    EXPECT_EQ(bob.data, 0x08u);
    EXPECT_TRUE(bob.hasDc);
    // y is 43, the middle of row 2, which covers 35 to 51.
    EXPECT_EQ(WidgetFromHwnd(list.GetSafeHwnd())->grab().toImage().pixelColor(20, 1 + 2 * 17 + 8),
              QColor(Qt::blue));
    std::string text;
    list.GetText(2, text);
    EXPECT_EQ(text, "Bob");

    // a click redraws the row whose selection changed, selected
    list.draws.clear();
    QTest::mouseClick(Widget(list), Qt::LeftButton, {}, Middle(list, 1));
    std::vector<UINT> selected = list.Drawn(ODA_SELECT);
    // Nothing was selected before, so no second row has to be redrawn as deselected.
    ASSERT_EQ(selected, std::vector<UINT>{1});
    EXPECT_TRUE(list.draws.front().state & ODS_SELECTED);
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        return WidgetFromHwnd(list.GetSafeHwnd())->grab().toImage().pixelColor(20, 1 + 17 + 8) ==
               QColor(Qt::red);
    }));
    // A fixed-height list asks for its row height once for all rows, and neither painting nor
    // selecting asks again.
    EXPECT_EQ(list.measures, 1);
}

/// An owner-drawn list without strings: its rows are numbers, ordered by CompareItem.
class NumberList : public CListBox {
public:
    // Compares the values as numbers: negative puts the first one ahead, and zero means equal.
    int CompareItem(COMPAREITEMSTRUCT* compare) override {
        if (compare->itemData1 == compare->itemData2) return 0;
        return compare->itemData1 < compare->itemData2 ? -1 : 1;
    }
};

TEST_F(ListBoxTest, OwnerDrawnRowsWithoutStringsKeepTheirValuesInOrder) {
    NumberList list;
    Make(list, LBS_OWNERDRAWFIXED | LBS_SORT);
    // Without LBS_HASSTRINGS the pointer argument is itself the row's value and is not read as
    // text, so numbers can be passed in its place.
    for (LPARAM value : {30, 10, 20}) list.AddString(reinterpret_cast<const char*>(value));
    EXPECT_EQ(list.GetItemData(0), 10u);
    EXPECT_EQ(list.GetItemData(1), 20u);
    EXPECT_EQ(list.GetItemData(2), 30u);
    // The value to find travels in the pointer argument as well; 20 stands between 10 and 30, at
    // row 1.
    EXPECT_EQ(list.FindStringExact(-1, reinterpret_cast<const char*>(LPARAM{20})), 1);
}

TEST_F(ListBoxTest, OwnerDrawnRowsRedrawWhenTheListIsInvalidated) {
    RecordingList list;
    Make(list, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 60);
    list.AddString("one");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_parent.widget()));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !list.Drawn(ODA_DRAWENTIRE).empty(); }));
    // The first painting has been waited for and is now discarded, so what is recorded next comes
    // from Invalidate.
    list.draws.clear();
    list.Invalidate();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return list.Drawn(ODA_DRAWENTIRE) == std::vector<UINT>{0}; }));
}

}  // namespace
