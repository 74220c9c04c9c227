// The chat window's layout: the lists anchored to the right edge, the frame and display taking
// the rest, the input line and the splitter at the bottom, and the band's ticker and progress bar.
#include "tests/shell/chat_dlg_fixture.h"

namespace chat_dlg_test {
namespace {

// Opens the chat window at chosen sizes and compares the rectangle of each child with one computed
// from the dialog template's own rectangles. PlacesEveryChild runs once per row of kLayoutCases:
// the row's settings and protocol decide which lists show, and its extra width and height become
// the offsets dx and dy added to the template's edges. The later tests use the same fixture
// without a table, for resizing an open window, for the band's children and for a very small
// window.
struct LayoutCase {
    const char* name;
    int extraWidth;
    int extraHeight;
    const char* showNameList;
    const char* showEmotionList;
    int protocolType;
    // expected
    bool nameListShown;
    bool emotionListShown;
    /// Which template edge the frame reaches: 'F' the frame's, 'E' the emotion list's, 'U' the name list's.
    char frameEdge;
    /// Where the emotion list stands when shown: 'E' its own place, 'U' the name list's.
    char emotionPlace;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in a
// failure instead of the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// The fewer lists the two settings ask for, the further right the frame reaches: 'F' with both,
// 'E' with one, 'U' with none. The IRC row keeps 'F' although its emotion list is hidden.
const LayoutCase kLayoutCases[] = {
    {"template size, both lists", 0, 0, "Yes", "Yes", PROTOCOL_ROOM, true, true, 'F', 'E'},
    {"100 wider, both lists", 100, 0, "Yes", "Yes", PROTOCOL_ROOM, true, true, 'F', 'E'},
    {"taller and wider, both lists", 60, 80, "Yes", "Yes", PROTOCOL_ROOM, true, true, 'F', 'E'},
    {"the settings' defaults: name list only", 100, 50, "Yes", "No", PROTOCOL_ROOM, true, false, 'E', '-'},
    {"name list hidden, emotion list shown", 100, 50, "No", "Yes", PROTOCOL_ROOM, false, true, 'E', 'U'},
    {"IRC mode hides the emotion list", 100, 50, "Yes", "Yes", PROTOCOL_IRC, true, false, 'F', '-'},
    {"neither list", 100, 50, "No", "No", PROTOCOL_ROOM, false, false, 'U', '-'},
};

class ChatWindowLayout : public ChatWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ChatWindowLayout, PlacesEveryChild) {
    const LayoutCase& row = GetParam();
    // Both settings are written before the window opens, because the rows that keep the current
    // protocol get no further layout call.
    WriteMain("Show Name List", row.showNameList);
    WriteMain("Show Emotion List", row.showEmotionList);
    const TemplateRects& t = templateRects;
    const int width = t.dialog.Width() + row.extraWidth;
    const int height = t.dialog.Height() + row.extraHeight;
    ASSERT_NO_FATAL_FAILURE(OpenWindow(width, height));
    CChatDlg* chat = dlg();
    // Setting the protocol field moves no child by itself, so a row that changes it asks for a new
    // layout.
    if (row.protocolType != GetChatState()->m_protocolType) {
        GetChatState()->m_protocolType = row.protocolType;
        chat->Relayout();
    }
    const int dx = row.extraWidth;
    const int dy = row.extraHeight;

    EXPECT_EQ(ChildRect(*chat).Size(), CSize(width, height)) << "the window fills the plug-in window";

    // The template edge that bounds the frame. For "neither list", 100 wider, the frame's right
    // side is expected at nameList.right + 100 - 4.
    const int edge = row.frameEdge == 'F'   ? t.frame.right
                     : row.frameEdge == 'E' ? t.emotionList.right
                                            : t.nameList.right;
    // The top is fixed at 28, four pixels under the 24 pixel high buttons, so extra height goes to
    // the bottom edge alone.
    const CRect frame(t.frame.left + 4, 28, edge + dx - 4, t.frame.bottom + dy - 4);
    EXPECT_EQ(ChildRect(chat->m_displayFrame), frame);
    CRect display = frame;
    display.DeflateRect(2, 2);
    EXPECT_EQ(ChildRect(chat->m_chatDisplay), display);

    // Top and bottom both shift by dy, so the input line keeps its template height, while its
    // width follows the frame.
    const CRect input(frame.left - 1, t.input.top + dy, frame.right, t.input.bottom + dy);
    EXPECT_EQ(ChildRect(chat->m_inputLine), input);
    // A strip six pixels high that ends where the input line begins; the area that is hit and the
    // bar that is drawn must be the same.
    const CRect splitter(input.left, input.top - 6, frame.right, input.top);
    EXPECT_EQ(chat->m_hitRect, splitter);
    EXPECT_EQ(chat->m_dragBarRect, splitter);

    // Checked for a hidden name list too, since an emotion list shown alone is expected in exactly
    // this rectangle.
    const CRect names(t.nameList.left + dx, frame.top, t.nameList.right + dx, input.bottom);
    EXPECT_EQ(ChildRect(chat->m_nameListBox), names);
    EXPECT_EQ(chat->m_nameListBox.IsWindowVisible() != FALSE, row.nameListShown);
    EXPECT_EQ(names.Width(), t.nameList.Width()) << "the name list keeps its template width";

    EXPECT_EQ(chat->m_emotionListBox.IsWindowVisible() != FALSE, row.emotionListShown);
    if (row.emotionListShown) {
        const CRect emotions = row.emotionPlace == 'U' ? names
                                                       : CRect(t.emotionList.left + dx, frame.top,
                                                               t.emotionList.right + dx, input.bottom);
        EXPECT_EQ(ChildRect(chat->m_emotionListBox), emotions);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChatWindowLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& row) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name, so "neither list" becomes "neither_list". The cast matters
                             // because std::isalnum is undefined for negative char values.
                             std::string name;
                             for (const char* c = row.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

using ChatWindowBand = ChatWindowTest;

TEST_F(ChatWindowBand, WiderWindowMovesBothListsAndWidensTheFrame) {
    WriteMain("Show Emotion List", "Yes");
    const int width = templateRects.dialog.Width();
    const int height = templateRects.dialog.Height();
    ASSERT_NO_FATAL_FAILURE(OpenWindow(width, height));
    const CRect frame = ChildRect(dlg()->m_displayFrame);
    const CRect display = ChildRect(dlg()->m_chatDisplay);
    const CRect names = ChildRect(dlg()->m_nameListBox);
    const CRect emotions = ChildRect(dlg()->m_emotionListBox);

    // Only the width changes. Comparing whole rectangles shows that the lists move without being
    // resized, while the frame and display take all 100 pixels.
    ASSERT_NO_FATAL_FAILURE(ResizeHost(width + 100, height));
    CRect moved = names;
    moved.OffsetRect(100, 0);
    EXPECT_EQ(ChildRect(dlg()->m_nameListBox), moved);
    moved = emotions;
    moved.OffsetRect(100, 0);
    EXPECT_EQ(ChildRect(dlg()->m_emotionListBox), moved);
    EXPECT_EQ(ChildRect(dlg()->m_displayFrame).Width(), frame.Width() + 100);
    EXPECT_EQ(ChildRect(dlg()->m_chatDisplay).Width(), display.Width() + 100);
}

TEST_F(ChatWindowBand, TickerAndProgressBarSitInTheBand) {
    const int width = 640;
    ASSERT_NO_FATAL_FAILURE(OpenWindow(width, 400));
    const CRect& label = templateRects.versionLabel;
    const int dx = width - templateRects.dialog.Width();

    // The left edge is fixed and the right edge stays 10 short of the window: 350 to 630 at this
    // width.
    EXPECT_EQ(ChildRect(*dlg()->m_ticker), CRect(350, 0, width - 10, label.top + 20));
    EXPECT_TRUE(dlg()->m_ticker->IsWindowVisible());
    EXPECT_EQ(dlg()->m_ticker->GetDlgCtrlID(), IDC_TICKER);

    // Follows the right edge by dx, unlike the ticker's fixed left side. Its bottom, 2 + label.top
    // + 18, equals the ticker's label.top + 20.
    const CRect progress(label.left + dx, 2, label.right + dx, 2 + label.top + 18);
    EXPECT_EQ(ChildRect(dlg()->m_progress), progress);
    EXPECT_FALSE(dlg()->m_progress.IsWindowVisible()) << "no transfer runs";
    // The version label shares the progress bar's rectangle, and both are hidden here.
    EXPECT_EQ(ChildRect(dlg()->m_versionLabel), progress);
    EXPECT_FALSE(dlg()->m_versionLabel.IsWindowVisible());
}

TEST_F(ChatWindowBand, PictureButtonsStandInTheirStripCells) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    struct ButtonRow {
        const CStripButton CChatDlg::*button;
        int x;
        int width;
        bool shown;
    };
    // Cells follow each other from 0 to 144, and the logo takes 264 to 336, short of the ticker at
    // 350. A hidden button still keeps its cell, so its neighbours do not close up.
    const ButtonRow rows[] = {
        {&CChatDlg::m_menuButton, 0, 24, true},     {&CChatDlg::m_urlButton, 24, 24, true},
        {&CChatDlg::m_messageButton, 48, 24, true}, {&CChatDlg::m_mapButton, 72, 24, false},
        {&CChatDlg::m_askButton, 96, 24, false},    {&CChatDlg::m_helpButton, 120, 24, true},
        {&CChatDlg::m_logoButton, 264, 72, true},
    };
    for (const ButtonRow& row : rows) {
        const CStripButton& button = dlg()->*row.button;
        EXPECT_EQ(ChildRect(button), CRect(row.x, 0, row.x + row.width, 24)) << "button at " << row.x;
        EXPECT_EQ(button.m_stripX, row.x);
        EXPECT_EQ(button.m_width, row.width);
        EXPECT_EQ(button.m_height, 24);
        EXPECT_EQ(button.IsWindowVisible() != FALSE, row.shown) << "button at " << row.x;
    }
    EXPECT_EQ(dlg()->m_stripOrigin, CRect(0, 0, 24, 24));
}

// At a width of 200 the ticker's fixed left edge of 350 lies outside the window, so only the
// window's size and a visible input line are asked for.
TEST_F(ChatWindowBand, NarrowWindowStillLaysOut) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(200, 120));
    EXPECT_EQ(ChildRect(*dlg()).Size(), CSize(200, 120));
    EXPECT_TRUE(dlg()->m_inputLine.IsWindowVisible());
}

}  // namespace
}  // namespace chat_dlg_test
