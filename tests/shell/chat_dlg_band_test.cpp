// The band along the chat window's top: the white band with its strip picture, the etched line, the
// sunken frame round the display, the status text, the tooltip texts, the map button that the
// first paint after the server version shows, and the timer that ends a button's highlight.
#include <QCursor>

#include "platform/controls/tool_tip_ctrl.h"
#include "tests/shell/chat_dlg_fixture.h"

namespace chat_dlg_test {
namespace {

// Grabs the window into an image and compares pixels, and drives the tooltip and timer handlers
// with messages sent by hand. The band is rows 0 to 23 and the etched line rows 24 and 25.
// Status-text tests compare the columns that hold dark pixels, found by DarkColumns(), and not the
// glyphs themselves. SetUp() hides the ticker, so a test that wants it has to show it again.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kBlack = 0xFF000000;

class ChatWindowChrome : public ChatWindowTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;

    void SetUp() override {
        ChatWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kWidth, kHeight));
        // the ticker covers the right of the band; the tests look at the window's own drawing
        dlg()->m_ticker->ShowWindow(SW_HIDE);
        QApplication::processEvents();
    }

    // The limit leaves the frame's grey out: qGray of 0xFF808080 is exactly 128, which is not
    // below 128, so only darker pixels count as text.
    static bool IsDark(QRgb pixel) { return qGray(pixel) < 128; }

    /// The leftmost and rightmost columns in [from, to) with a dark pixel in the band; -1 for none.
    static std::pair<int, int> DarkColumns(const QImage& image, int from, int to) {
        // The first hit fixes first, while every hit moves last, so gaps between letters do not
        // matter: dark pixels in columns 400, 405 and 410 give {400, 410}. One dark pixel settles
        // a column, hence the break.
        int first = -1;
        int last = -1;
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < 24; ++y) {
                if (!IsDark(image.pixel(x, y))) continue;
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
        return {first, last};
    }
};

TEST_F(ChatWindowChrome, BandShowsTheStripOnWhite) {
    // An empty status text keeps the right part of the band blank; text there could cross row 10,
    // which the last loop expects to be white.
    dlg()->ShowStatusText("", 0);
    const QImage image = Grab();
    const QImage strip = QImage(":/res/bitmap/219.bmp").convertToFormat(QImage::Format_RGB32);
    // The size is asserted before any pixel is read, because the loops below index the strip up to
    // column 263 and row 23.
    ASSERT_EQ(strip.size(), QSize(336, 24));
    // between the help and the logo buttons no button covers the strip
    for (int x = 144; x < 264; x += 7) {
        // Both sides are forced to full alpha, so that only the colours are compared.
        for (int y = 0; y < 24; ++y)
            ASSERT_EQ(image.pixel(x, y) | 0xFF000000, strip.pixel(x, y) | 0xFF000000) << x << "," << y;
    }
    // Column 336 is the first one past the strip, which is 336 pixels wide.
    for (int x = 336; x < kWidth; x += 13) EXPECT_EQ(image.pixel(x, 10), kWhite) << "band at " << x;
}

TEST_F(ChatWindowChrome, EtchedLineUnderTheBand) {
    const QImage image = Grab();
    // The first and the last column are included to show that the line runs the full width of the
    // window.
    for (int x : {0, 200, 400, kWidth - 1}) {
        EXPECT_EQ(image.pixel(x, 24), kGrey) << x;
        EXPECT_EQ(image.pixel(x, 25), kWhite) << x;
    }
}

TEST_F(ChatWindowChrome, SunkenFrameAroundTheDisplay) {
    const QImage image = Grab();
    const CRect frame = ChildRect(dlg()->m_displayFrame);
    const int l = frame.left;
    const int t = frame.top;
    // The right and bottom of a CRect lie one past the last pixel, so 1 is taken off to land on
    // the frame's own outermost lines.
    const int r = frame.right - 1;
    const int b = frame.bottom - 1;
    // Sampling half-way along each side keeps clear of the corners, where two differently coloured
    // lines meet.
    const int midX = (l + r) / 2;
    const int midY = (t + b) / 2;
    EXPECT_EQ(image.pixel(midX, t), kGrey) << "top";
    EXPECT_EQ(image.pixel(l, midY), kGrey) << "left";
    EXPECT_EQ(image.pixel(midX, t + 1), kBlack) << "inner top";
    EXPECT_EQ(image.pixel(l + 1, midY), kBlack) << "inner left";
    EXPECT_EQ(image.pixel(midX, b), kWhite) << "bottom";
    EXPECT_EQ(image.pixel(r, midY), kWhite) << "right";
    EXPECT_EQ(image.pixel(r, b), kWhite) << "the bottom line reaches the right one";
}

TEST_F(ChatWindowChrome, ShorterStatusTextLeavesNoRemains) {
    dlg()->ShowStatusText("Connected: chat.example.org:6667", 0);
    const QImage longer = Grab();
    // The scan starts at 340, a little right of the strip, whose own dark pixels would otherwise
    // be taken for text. The strict comparison below also fails for -1, the answer when no text
    // was drawn.
    const auto [longFirst, longLast] = DarkColumns(longer, 340, kWidth);
    ASSERT_GT(longFirst, 340) << "the status text is drawn right of the strip";
    EXPECT_LE(longLast, kWidth - 4) << "right-aligned 4 pixels from the edge";
    // With the check before it, this puts the last dark column between 632 and 636 for a width of
    // 640, which leaves room for blank pixels at the edge of the last letter.
    EXPECT_GE(longLast, kWidth - 8);

    dlg()->ShowStatusText("Not Connected", 0);
    const QImage shorter = Grab();
    const auto [shortFirst, shortLast] = DarkColumns(shorter, 340, kWidth);
    // Right-aligned text that is shorter has to start further right. This also guarantees that the
    // loop below has columns to look at.
    ASSERT_GT(shortFirst, longFirst);
    EXPECT_LE(shortLast, kWidth - 4);
    EXPECT_EQ(DarkColumns(shorter, 340, shortFirst).first, -1) << "the longer text is wiped";
    // (the column just left of the new text holds its smoothing)
    for (int x = longFirst; x < shortFirst - 1; ++x) {
        // This is stricter than IsDark(): any pixel that is not pure white fails, so a pale trace
        // of the longer text's smoothing is caught too.
        for (int y = 0; y < 24; ++y) ASSERT_EQ(shorter.pixel(x, y), kWhite) << x << "," << y;
    }
}

TEST_F(ChatWindowChrome, StatusTextShowsThroughTheIdleTicker) {
    // SetUp() hid the ticker; here it lies over the band again, and the text still has to be found
    // in the grabbed image.
    dlg()->m_ticker->ShowWindow(SW_SHOW);
    dlg()->ShowStatusText("Connected: chat.example.org:6667", 0);
    const auto [first, last] = DarkColumns(Grab(), 340, kWidth);
    EXPECT_GT(first, 340);
    EXPECT_GE(last, kWidth - 8);
}

TEST_F(ChatWindowChrome, StatusTextSurvivesARepaintOfTheBand) {
    dlg()->ShowStatusText("Not Connected", 0);
    const auto before = DarkColumns(Grab(), 340, kWidth);
    // Invalidate() marks the whole window including its background, and UpdateWindow() paints at
    // once, so the next grab shows the band after a complete repaint.
    dlg()->Invalidate(TRUE);
    dlg()->UpdateWindow();
    EXPECT_EQ(DarkColumns(Grab(), 340, kWidth), before);
    // Without this check two blank bands would pass, as both would give {-1, -1} and compare
    // equal.
    EXPECT_GT(before.first, 340);
}

TEST_F(ChatWindowChrome, MapButtonAppearsAtTheFirstPaintAfterTheServerVersion) {
    EXPECT_FALSE(dlg()->m_mapButton.IsWindowVisible());
    dlg()->Invalidate(TRUE);
    dlg()->UpdateWindow();
    EXPECT_FALSE(dlg()->m_mapButton.IsWindowVisible()) << "no server version yet";

    // The version is written straight into the shared state, with no server involved, so that the
    // paint is the only thing that can react to it.
    std::snprintf(GetChatState()->m_serverVersion, CHAT_FIELD_SIZE, "%s", "4.1");
    EXPECT_FALSE(dlg()->m_mapButton.IsWindowVisible()) << "only a paint shows it";
    dlg()->Invalidate(TRUE);
    dlg()->UpdateWindow();
    EXPECT_TRUE(dlg()->m_mapButton.IsWindowVisible());

    // An emptied version is the same state as at the start of the test, yet the button has to stay
    // once it has been shown.
    GetChatState()->m_serverVersion[0] = '\0';
    dlg()->Invalidate(TRUE);
    dlg()->UpdateWindow();
    EXPECT_TRUE(dlg()->m_mapButton.IsWindowVisible()) << "painting never hides it";
}

struct TipCase {
    int id;
    const char* text;
};

TEST_F(ChatWindowChrome, ToolTipTexts) {
    std::snprintf(GetChatState()->m_title, CHAT_FIELD_SIZE, "%s", "Harbour Room");
    const TipCase cases[] = {
        {IDC_LOGOBTN, "Goto www.zelto.com"},
        {IDC_MSGBTN, "Send Private Message"},
        {IDC_HLPBTN, "Help"},
        {IDC_URLBTN, "Open URL"},
        {IDC_ASKBTN, "Submit a question"},
        {IDC_EVENTMAPBTN, "View a map of Harbour Room"},
        {IDC_MENUBTN, "Open Menu"},
        {IDC_PROGRESS, "Idle transfer."},
    };
    for (const TipCase& row : cases) {
        NMTTDISPINFO info;
        info.hdr.hwndFrom = dlg()->m_toolTips.GetSafeHwnd();
        // With TTF_IDISHWND set, idFrom carries the control's window handle instead of its number.
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(dlg()->GetDlgItem(row.id)->GetSafeHwnd());
        info.hdr.code = TTN_NEEDTEXT;
        info.uFlags = TTF_IDISHWND;
        // The text pointer starts out at the structure's own buffer. The result is read through
        // the pointer, so the handler may either fill the buffer or point to a string elsewhere.
        info.lpszText = info.szText;
        dlg()->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
        ASSERT_NE(info.lpszText, nullptr);
        EXPECT_STREQ(info.lpszText, row.text) << "control " << row.id;
    }
}

TEST_F(ChatWindowChrome, ToolTipTextOnlyForToolsNamedByWindow) {
    NMTTDISPINFO info;
    info.hdr.hwndFrom = dlg()->m_toolTips.GetSafeHwnd();
    // Here idFrom is a plain control number and the flag is clear, so the handler must neither
    // move the pointer nor write a text, even though the number belongs to a button that has one.
    info.hdr.idFrom = IDC_MSGBTN;
    info.hdr.code = TTN_NEEDTEXT;
    info.uFlags = 0;
    info.lpszText = info.szText;
    dlg()->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.lpszText, info.szText);
    EXPECT_STREQ(info.szText, "");
}

TEST_F(ChatWindowChrome, TimerTickEndsTheHighlightOnceThePointerHasLeft) {
    CStripButton* button = &dlg()->m_urlButton;
    CRect rect = WindowRect(*button);
    const QPoint inside((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    QCursor::setPos(inside);
    // A platform may ignore a request to move the pointer, and the highlight checks below would
    // then prove nothing.
    ASSERT_EQ(QCursor::pos(), inside);

    CStripButton::s_pHotButton = button;
    dlg()->SendMessage(WM_TIMER, CHAT_TIMER_ID, 0);
    EXPECT_EQ(CStripButton::s_pHotButton, button) << "the pointer is still over it";

    // A point 200 pixels below the button's centre is outside it, so this tick has to clear the
    // highlight.
    QCursor::setPos(inside + QPoint(0, 200));
    dlg()->SendMessage(WM_TIMER, CHAT_TIMER_ID, 0);
    EXPECT_EQ(CStripButton::s_pHotButton, nullptr);
}

TEST_F(ChatWindowChrome, EveryTickArmsTheTimerAgain) {
    CStripButton* button = &dlg()->m_helpButton;
    const CRect rect = WindowRect(*button);
    // The pointer is parked below the button for the whole test, so each tick that arrives finds
    // it outside and clears the highlight.
    QCursor::setPos(QPoint(rect.left, rect.bottom + 100));
    dlg()->SendMessage(WM_TIMER, CHAT_TIMER_ID, 0);
    // no tick is sent by hand from here on: the one above has armed the next
    CStripButton::s_pHotButton = button;
    EXPECT_TRUE(testsupport::WaitUntil([] { return CStripButton::s_pHotButton == nullptr; }));
    // The highlight is set a second time because one clearing only proves that the tick sent by
    // hand armed a timer. The second needs a tick armed by one that came from the timer itself.
    CStripButton::s_pHotButton = button;
    EXPECT_TRUE(testsupport::WaitUntil([] { return CStripButton::s_pHotButton == nullptr; }))
        << "and that tick the next again";
}

}  // namespace
}  // namespace chat_dlg_test
