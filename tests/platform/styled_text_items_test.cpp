// The styled-text control's items: hot text and pictures, their records, hit testing, the item
// notifications to the parent, and the scroll and mouse messages that reach the attached window.
#include <QScrollBar>
#include <QTextImageFormat>

#include "tests/platform/styled_text_fixture.h"

namespace {

/// Keeps the reasons of the item notifications the parent gets.
struct ReasonLog {
    // The three vectors grow together, one entry in each per notification, so the same index in
    // all of them describes one event.
    std::vector<WORD> reasons;
    std::vector<WORD> items;
    std::vector<WPARAM> ids;
    // The callback holds a pointer to this log, so the log has to stay where it is and be alive
    // whenever an item event arrives. Attaching replaces the handler the parent had before.
    void Attach(RecorderWnd& parent) {
        parent.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
            if (message != STCN_ITEM_EVENT) return;
            // The lParam is read as a pointer to the record. Its fields are copied out during the
            // call, so nothing here depends on how long the record lives.
            const auto* record = reinterpret_cast<const StcItemEventRecord*>(lParam);
            reasons.push_back(record->reason);
            items.push_back(record->item);
            ids.push_back(wParam);
        };
    }
};

// "see " takes positions 0 to 3, the link 4 to 11 and " now" 12 to 15. The points tested are the
// link's first and last characters, then one character in the plain text on either side.
TEST_F(StyledTextTest, LinkRecordComesBackFromThePoint) {
    Insert("see ");
    std::string url = "http://example.com/";
    const WORD link = InsertLink("the page", &url);
    ASSERT_NE(link, 0);
    Insert(" now");
    EXPECT_EQ(Text(), QStringLiteral("see the page now"));

    // The link keeps the colour and style current when it was inserted; the text after it too.
    EXPECT_EQ(ItemAt(PointOf(4)), link);
    EXPECT_EQ(ItemAt(PointOf(11)), link);
    EXPECT_EQ(ItemAt(PointOf(1)), 0);
    EXPECT_EQ(ItemAt(PointOf(14)), 0);
    // A point far from the only line of text also gives 0, the answer for no item.
    EXPECT_EQ(ItemAt(QPoint(390, 190)), 0);

    StcItemRecord record{};
    ASSERT_TRUE(Send(STC_GET_ITEM, link, reinterpret_cast<LPARAM>(&record)));
    EXPECT_EQ(record.type, STC_ITEM_TEXT);
    EXPECT_EQ(record.userTag, kLinkTag);
    // The record keeps pointers as keys, so they must be turned back with StcPointerFromKey before
    // they are compared. The user value gives back the address passed to InsertLink, and the owner
    // is the attached display window.
    EXPECT_EQ(StcPointerFromKey(record.userValue), &url);
    EXPECT_EQ(StcPointerFromKey(record.ownerWindow), display.m_hWnd);
    EXPECT_EQ(record.textPosition, 4);
    EXPECT_EQ(record.itemData, 0u);

    // The search needs both the tag and the user value to match: the same value under another tag
    // finds nothing and returns 0.
    StcItemRecord probe{};
    probe.userTag = kLinkTag;
    probe.userValue = StcKeyFromPointer(&url);
    EXPECT_EQ(Send(STC_FIND_ITEM, 0, reinterpret_cast<LPARAM>(&probe)), link);
    probe.userTag = kUserTag;
    EXPECT_EQ(Send(STC_FIND_ITEM, 0, reinterpret_cast<LPARAM>(&probe)), 0);
}

// Underline and colour are set before the insertion because the link takes its look from the
// current insertion format. InsertLink itself is given neither.
TEST_F(StyledTextTest, LinkTakesTheInsertionLook) {
    Send(STC_SET_STYLE_BITS, 0, STC_STYLE_UNDERLINE);
    Send(STC_SET_TEXT_COLOR, 0, RGB(0, 128, 128));
    // The variable only lends its address as the item's user value; its content is not looked at.
    int node = 0;
    InsertLink("go", &node);
    const QTextCharFormat format = FormatAt(0);
    EXPECT_TRUE(format.fontUnderline());
    EXPECT_EQ(format.foreground().color(), QColor(0, 128, 128));
}

TEST_F(StyledTextTest, PictureIsPlayedIntoItsRectangleWithSpacing) {
    Insert("avatar ");
    int node = 0;
    HMETAFILE metafile = nullptr;
    const WORD picture = InsertPicture(20, 10, RGB(255, 0, 0), &node, &metafile);
    ASSERT_NE(picture, 0);
    Insert(" says hi");
    // A picture counts as one character in the text: 7 for "avatar ", 1 for the picture and 8 for
    // " says hi" make 16.
    EXPECT_EQ(StcTextLength(document), 7 + 1 + 8);

    const QTextCharFormat format = FormatAt(7);
    ASSERT_TRUE(format.isImageFormat());
    EXPECT_EQ(format.toImageFormat().width(), 20);
    // The picture is 10 high but its image format says 16: the extra 6 are spacing around it. The
    // width gets none and stays 20.
    EXPECT_EQ(format.toImageFormat().height(), 16);

    EXPECT_EQ(ItemAt(PointOf(7)), picture);
    StcItemRecord record{};
    ASSERT_TRUE(Send(STC_GET_ITEM, picture, reinterpret_cast<LPARAM>(&record)));
    EXPECT_EQ(record.userTag, kUserTag);
    EXPECT_EQ(StcPointerFromKey(record.userValue), &node);
    EXPECT_EQ(record.textPosition, 7);

    // The picture shows in red, 2 pixels below the top of its box.
    control->resize(400, 200);
    // The control is painted into an image and the pixel is read at the point PointOf gives for
    // the picture's character. That point is asked for after the resize, so it belongs to the
    // layout that was painted.
    const QImage shot = control->grab().toImage();
    const QPoint centre = PointOf(7);
    EXPECT_EQ(QColor(shot.pixel(centre)), QColor(Qt::red));

    // Deleting the text deletes the item, its metafile and the metafile's key.
    EXPECT_NE(MetaFileRecord::FromHandle(metafile), nullptr);
    // The key is fetched while the metafile still exists. After the deletion the key alone is
    // used, to show that it no longer leads to a pointer.
    const DWORD key = StcKeyFromPointer(metafile);
    StcRange all{0, StcTextLength(document)};
    StcDeleteRange(document, &all, STC_DRAW_NOW);
    EXPECT_EQ(MetaFileRecord::FromHandle(metafile), nullptr);
    EXPECT_FALSE(Send(STC_GET_ITEM, picture, reinterpret_cast<LPARAM>(&record)));
    // The record still held kUserTag from the earlier successful call. Reading 0 here shows that a
    // failed STC_GET_ITEM clears the record instead of leaving old values in it.
    EXPECT_EQ(record.userTag, 0u);
    EXPECT_EQ(StcPointerFromKey(key), nullptr);
}

// With the caret at the end of "ab" the picture becomes character 2 and the caret moves to 3. The
// "c" typed next lands at 3 and must not inherit the picture's image format.
TEST_F(StyledTextTest, ItemsGoAtTheInsertionPointAndTextFollowsThem) {
    Insert("ab");
    Send(STC_MOVE_CARET, STC_CARET_DOC_END);
    int node = 0;
    InsertPicture(4, 4, RGB(0, 0, 255), &node);
    EXPECT_EQ(Selection(), std::make_pair(LONG(3), LONG(3)));
    Insert("c");
    EXPECT_EQ(FormatAt(3).isImageFormat(), false);
    EXPECT_EQ(Text().at(3), QLatin1Char('c'));
}

// Two records are refused: one with a type the control does not know, and a picture whose itemData
// is 0 and so names no metafile. The length of 0 shows that neither left a placeholder character
// behind, and no item 1 exists afterwards.
TEST_F(StyledTextTest, UnknownItemsAreRefused) {
    StcItemRecord record{};
    record.type = 3;
    EXPECT_EQ(Send(STC_INSERT_ITEM, 0, reinterpret_cast<LPARAM>(&record)), 0);
    record.type = STC_ITEM_PICTURE;
    record.itemData = 0;
    EXPECT_EQ(Send(STC_INSERT_ITEM, 0, reinterpret_cast<LPARAM>(&record)), 0);
    EXPECT_EQ(StcTextLength(document), 0);
    EXPECT_FALSE(Send(STC_GET_ITEM, 1, reinterpret_cast<LPARAM>(&record)));
}

// The link covers positions 5 to 8, so position 6 is on it and position 1 is in the plain text
// before it.
TEST_F(StyledTextTest, HoverOverAnItemNotifiesTheParent) {
    ReasonLog log;
    log.Attach(parent);
    Insert("text ");
    int node = 0;
    const WORD link = InsertLink("link", &node);

    // Without the notify flag the parent hears nothing.
    SendMouse(QEvent::MouseMove, PointOf(6), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(log.reasons.empty());

    Send(STC_SET_NOTIFY_FLAGS, 0, STC_NOTIFY_ITEM_EVENTS);
    // With the flag set, moving over plain text still sends nothing. This also takes the pointer
    // off the link, so the next move enters it anew.
    SendMouse(QEvent::MouseMove, PointOf(1), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(log.reasons.empty());
    SendMouse(QEvent::MouseMove, PointOf(6), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(log.reasons.size(), 1u);
    EXPECT_EQ(log.reasons[0], STC_REASON_HOVER);
    EXPECT_EQ(log.items[0], link);
    // The notification's wParam carries the control id, which tells the parent which control sent
    // it.
    EXPECT_EQ(log.ids[0], kDisplayId);
}

// The picture is character 0 and position 3 lies in " name", outside it. The move and the release
// there are still reported as item events, because the press began on the item.
TEST_F(StyledTextTest, PressMoveReleaseAndDoubleClickInAnItem) {
    ReasonLog log;
    log.Attach(parent);
    Send(STC_SET_NOTIFY_FLAGS, 0, STC_NOTIFY_ITEM_EVENTS);
    int node = 0;
    InsertPicture(30, 30, RGB(0, 255, 0), &node);
    Insert(" name");
    const QPoint on = PointOf(0);
    SendMouse(QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
    // A Qt move event names no button of its own; the held left button is given in the last
    // argument.
    SendMouse(QEvent::MouseMove, PointOf(3), Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, PointOf(3), Qt::LeftButton, Qt::NoButton);
    SendMouse(QEvent::MouseButtonDblClick, on, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(log.reasons, (std::vector<WORD>{STC_REASON_ITEM_PRESS, STC_REASON_ITEM_MOVE,
                                              STC_REASON_ITEM_RELEASE, STC_REASON_ITEM_DBLCLK}));
}

// The attached window sees the press first; when it keeps it, the control does not move its
// insertion point.
TEST_F(StyledTextTest, MousePressReachesTheAttachedWindowFirst) {
    Insert("some old text");
    Send(STC_MOVE_CARET, STC_CARET_DOC_END);
    display.handled.insert(WM_LBUTTONDOWN);
    SendMouse(QEvent::MouseButtonPress, PointOf(2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, PointOf(2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(display.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(Selection(), std::make_pair(LONG(13), LONG(13)));

    display.handled.clear();
    SendMouse(QEvent::MouseButtonPress, PointOf(2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, PointOf(2), Qt::LeftButton, Qt::NoButton);
    // The recorded messages were not cleared, so the count adds up over both presses.
    EXPECT_EQ(display.Count(WM_LBUTTONDOWN), 2);
    // Only leaving 13 is required, since the caret may land on either side of the character that
    // was hit.
    EXPECT_NE(Selection().first, 13);
}

// Each row pairs a Qt slider action with the scroll code expected for it. An action must give
// exactly two messages, its own code and then SB_ENDSCROLL.
TEST_F(StyledTextTest, ScrollBarActionsSendVScrollThenEndScroll) {
    FillLines(60);
    StcScrollIntoView(document, -1, 0, 0, 0, STC_DRAW_NOW);
    QScrollBar* bar = control->verticalScrollBar();
    struct Case {
        QAbstractSlider::SliderAction action;
        UINT code;
    } cases[] = {
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
    };
    for (const Case& c : cases) {
        // Adds the scroll code to the failure message, as all rows share the same check.
        SCOPED_TRACE(c.code);
        display.messages.clear();
        bar->triggerAction(c.action);
        std::vector<UINT> codes;
        for (const RecordedMessage& m : display.messages) {
            // The low word of a WM_VSCROLL wParam holds the scroll code.
            if (m.message == WM_VSCROLL) codes.push_back(LOWORD(m.wParam));
        }
        EXPECT_EQ(codes, (std::vector<UINT>{c.code, SB_ENDSCROLL}));
    }
    // Programmatic scrolling is not the user's.
    display.messages.clear();
    // The last row asked for the bottom, so going to position 0 is a real scroll, yet the window
    // must get no WM_VSCROLL for it.
    StcScrollIntoView(document, 0, 0, 0, 0, STC_DRAW_NOW);
    EXPECT_EQ(display.Count(WM_VSCROLL), 0);
}

// The codes that come before the end depend on which part of the bar lies under the point. The
// test therefore fixes only that SB_ENDSCROLL comes last and comes once.
TEST_F(StyledTextTest, ClickOnTheBarEndsWithOneEndScroll) {
    FillLines(60);
    QScrollBar* bar = control->verticalScrollBar();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 30));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 30));
    std::vector<UINT> codes;
    for (const RecordedMessage& m : display.messages) {
        if (m.message == WM_VSCROLL) codes.push_back(LOWORD(m.wParam));
    }
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SB_ENDSCROLL), 1);
}

}  // namespace
