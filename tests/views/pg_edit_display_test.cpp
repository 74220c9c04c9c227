// The chat display: looks of the text types, the caret kept at the end, the scroll lock, the node
// lists, items read back from a point, the saved text, the set-up and the item notification.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextFrame>

#include "platform/app/string_table.h"
#include "tests/views/pg_edit_fixture.h"
#include "views/text_types.h"

namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, so these read back to front
// compared with web notation: 0x0000FF is red, and 0x808000 is green plus blue, which is teal.
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kOlive = 0x008080;
constexpr COLORREF kTeal = 0x808000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kGreen = 0x008000;
constexpr COLORREF kBrown = 0x004080;

// Takes the bytes apart with the GDI macros, since handing the number straight to QColor would
// swap red and blue. For example 0x004080 becomes red 128, green 64, blue 0.
QColor Colour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// One appended text: its type and the display's defaults go in, and the remaining fields are the
// look expected on screen.
struct LookCase {
    const char* name;
    DWORD type;
    DWORD defaultStyle;
    COLORREF defaultColor;
    bool bold, italic, underline;
    COLORREF color;
};

// Styles add up while colours replace. A personal text is bold, and with an italic default it is
// bold and italic. An error stays red even when the default colour is brown, but a type without a
// colour of its own, such as 0x400 or 3, shows the default colour. Bits above the known flags
// change nothing, so 0x10000 with the debug type looks like plain debug.
const LookCase kLookCases[] = {
    {"normal", TEXT_NORMAL, 0, kBlack, false, false, false, kBlack},
    {"personal", TEXT_PERSONAL, 0, kBlack, true, false, false, kBlack},
    {"listing", TEXT_LISTING, 0, kBlack, false, false, false, kOlive},
    {"listing alt", TEXT_LISTING_ALT, 0, kBlack, false, false, false, kOlive},
    {"link-like", TEXT_LINKLIKE, 0, kBlack, false, false, true, kTeal},
    {"error", TEXT_ERROR, 0, kBlack, true, false, false, kRed},
    {"system", TEXT_SYSTEM, 0, kBlack, false, false, false, kGrey},
    {"debug", TEXT_DEBUG, 0, kBlack, false, false, false, kGreen},
    {"0x110 bold red", 0x110, 0, kBlack, true, false, false, kRed},
    {"0x400 alone", 0x400, 0, kBlack, false, false, true, kBlack},
    {"0x400 in the default colour", 0x400, 0, kBrown, false, false, true, kBrown},
    {"3: no look", 3, 0, kBrown, false, false, false, kBrown},
    {"0: no look", 0, 0, kBlack, false, false, false, kBlack},
    {"5: no look", 5, 0, kBlack, false, false, false, kBlack},
    {"italic flag", TEXT_NORMAL | TEXT_ITALIC, 0, kBlack, false, true, false, kBlack},
    {"all flags on system", TEXT_SYSTEM | TEXT_BOLD | TEXT_ITALIC | TEXT_UNDERLINE, 0, kBlack, true, true,
     true, kGrey},
    {"high bits ignored", 0x10000 | TEXT_DEBUG, 0, kBlack, false, false, false, kGreen},
    {"default italic + personal", TEXT_PERSONAL, STC_STYLE_ITALIC, kBlack, true, true, false, kBlack},
    {"default bold + normal", TEXT_NORMAL, STC_STYLE_BOLD, kBlack, true, false, false, kBlack},
    {"default underline + error", TEXT_ERROR, STC_STYLE_UNDERLINE, kBrown, true, false, true, kRed},
};

TEST_F(PGEditTest, TextTypesShowTheirLooks) {
    for (const LookCase& c : kLookCases) {
        SCOPED_TRACE(c.name);
        display.m_defaultStyle = c.defaultStyle;
        display.SetDefaultColor(c.defaultColor);
        // The cases pile up in one document, so the start of the new text is taken before the
        // append. Looking two positions further in lands inside the word, clear of the border with
        // the previous case.
        const LONG start = Length();
        display.AppendText("sample ", c.type);
        const QTextCharFormat format = FormatAt(start + 2);
        // Any weight from bold upwards counts as bold, so the check does not depend on the exact
        // weight chosen.
        EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_EQ(format.fontUnderline(), c.underline);
        EXPECT_EQ(format.foreground().color(), Colour(c.color));
    }
}

// Each append starts from the defaults: nothing of the previous look stays on.
TEST_F(PGEditTest, LooksDoNotCarryOver) {
    // The italic default has to survive both appends, while the bold, red and underline of the
    // error text must be gone from the second one.
    display.SetDefaultItalic(TRUE);
    display.AppendText("error ", TEXT_ERROR | TEXT_UNDERLINE);
    const LONG start = Length();
    display.AppendText("normal", TEXT_NORMAL);
    const QTextCharFormat format = FormatAt(start);
    EXPECT_TRUE(format.fontItalic());
    EXPECT_EQ(format.fontWeight(), QFont::Normal);
    EXPECT_FALSE(format.fontUnderline());
    EXPECT_EQ(format.foreground().color(), Colour(kBlack));

    // The room engine clears the defaults at a line end: the next text is plain again.
    display.SetDefaultItalic(FALSE);
    const LONG next = Length();
    display.AppendText("plain", TEXT_NORMAL);
    EXPECT_FALSE(FormatAt(next).fontItalic());
}

// Bold and underline are set first; adding italic and clearing bold must then leave italic and
// underline. A setter that overwrote the whole style would lose the other bits.
TEST_F(PGEditTest, DefaultStyleSettersTouchOneBitEach) {
    display.SetDefaultBold(TRUE);
    display.SetDefaultUnderline(TRUE);
    EXPECT_EQ(display.m_defaultStyle, STC_STYLE_BOLD | STC_STYLE_UNDERLINE);
    display.SetDefaultItalic(TRUE);
    display.SetDefaultBold(FALSE);
    EXPECT_EQ(display.m_defaultStyle, STC_STYLE_ITALIC | STC_STYLE_UNDERLINE);
    display.SetDefaultColor(kTeal);
    EXPECT_EQ(display.m_defaultColor, kTeal);
}

TEST_F(PGEditTest, EmptyTextAppendsNothing) {
    display.AppendText("abc", TEXT_NORMAL);
    // The error type is given on purpose: with no text to carry it, neither the content nor the
    // length of 3 may change.
    display.AppendText("", TEXT_ERROR);
    EXPECT_EQ(Text(), QStringLiteral("abc"));
    EXPECT_EQ(Length(), 3);
}

TEST_F(PGEditTest, RuleIsALineEndAndUnderscores) {
    display.AppendText("before", TEXT_NORMAL);
    display.AppendRule();
    // The rule begins on a new line even though the text before it had no line end, and it closes
    // with a line end of its own after 43 underscores.
    EXPECT_EQ(Text(), QStringLiteral("before\n") + QString(43, QLatin1Char('_')) + QStringLiteral("\n"));
}

// ---- the caret kept at the end ----

enum class FirstArrival { Text, Link, Avatar };

TEST_F(PGEditTest, WhatArrivesAfterAClickGoesToTheEnd) {
    // Text, links and avatars are inserted by different methods, and each of them has to move the
    // caret to the end by itself, so each gets a turn as the first arrival.
    for (FirstArrival first : {FirstArrival::Text, FirstArrival::Link, FirstArrival::Avatar}) {
        SCOPED_TRACE(static_cast<int>(first));
        // The document is emptied on every pass, because the lengths checked below count from an
        // empty display.
        StcRange all{0, Length()};
        StcDeleteRange(display.m_document, &all, STC_DRAW_NOW);
        display.AppendText("old text here\r\n", TEXT_NORMAL);
        // Cleared by hand first, so that finding it set afterwards proves the mouse selection did
        // it.
        display.m_moveCaretToEnd = FALSE;
        UserSelects(1, 6);
        EXPECT_TRUE(display.m_moveCaretToEnd);
        ASSERT_EQ(Selection(), std::make_pair(LONG(1), LONG(6)));

        CBitmap bitmap;
        switch (first) {
            case FirstArrival::Text:
                display.AppendText("new", TEXT_NORMAL);
                break;
            case FirstArrival::Link:
                display.InsertLink("new", "http://example.com/");
                break;
            case FirstArrival::Avatar:
                display.InsertAvatar(MakeBitmap(bitmap, 8, 8, kRed), nullptr, "alice");
                break;
        }
        // The flag is used up by the first arrival; it takes another click to set it again.
        EXPECT_FALSE(display.m_moveCaretToEnd);
        EXPECT_TRUE(Text().startsWith(QStringLiteral("old text here\n")));
        // The old text is 13 characters and its "\r\n" counts as one position, making 14. An
        // avatar takes a single position, so the total is 15 with it and 17 with the three letters
        // of "new".
        EXPECT_EQ(Length(), 14 + (first == FirstArrival::Avatar ? 1 : 3));
        const LONG end = Length();
        // Equal start and end mean that the user's selection is gone and a bare caret stands
        // behind the new content.
        EXPECT_EQ(Selection(), std::make_pair(end, end));
    }
}

TEST_F(PGEditTest, WithoutTheFlagTheInsertionPointStaysPut) {
    display.AppendText("abcdef", TEXT_NORMAL);
    display.m_moveCaretToEnd = FALSE;
    // The caret is put at the end by hand, so the new letter can land after "f" without help from
    // the flag. EnsureCaretAtEnd must not turn the flag on.
    display.MoveCaret(STC_CARET_DOC_END);
    display.EnsureCaretAtEnd();
    display.AppendText("g", TEXT_NORMAL);
    EXPECT_EQ(Text(), QStringLiteral("abcdefg"));
    EXPECT_FALSE(display.m_moveCaretToEnd);
}

// ---- scrolling ----

TEST_F(PGEditTest, ScrollToEndFollowsTheText) {
    // Forty lines are more than the 220-pixel display can show. Appending does not scroll by
    // itself, so the view is not at the end until ScrollToEnd is called.
    FillLines(40);
    EXPECT_FALSE(display.IsScrolledToEnd());
    display.ScrollToEnd();
    EXPECT_TRUE(display.IsScrolledToEnd());
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
}

TEST_F(PGEditTest, ScrollToEndReachesTheEndWhateverTheLastLineHolds) {
    // The last line may end with a line break, lack one, or be empty, and each leaves a different
    // last block in the document. Text from earlier passes stays, so every pass has to scroll
    // again.
    for (const char* last : {"last line\r\n", "last line without its end", "\r\n"}) {
        SCOPED_TRACE(last);
        FillLines(40);
        display.AppendText(last, TEXT_NORMAL);
        display.ScrollToEnd();
        EXPECT_TRUE(display.IsScrolledToEnd());
        EXPECT_EQ(Bar()->value(), Bar()->maximum());
    }
}

TEST_F(PGEditTest, ScrollLockKeepsTheViewUntilTheEndIsVisibleAgain) {
    // The fixture starts with smart scroll off, and without it no lock would be set.
    state->m_smartScroll = 1;
    FillLines(40);
    display.ScrollToEnd();
    ASSERT_TRUE(display.IsScrolledToEnd());

    // The user works the scroll bar: the lock comes on with the action, not with its end.
    Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(state->m_scrollSuspended, 1);
    EXPECT_TRUE(display.m_moveCaretToEnd);
    const int kept = Bar()->value();

    // Text arriving meanwhile is added but the view stays.
    FillLines(10);
    // ScrollToEnd is called outright and still must not move the view, because the lock is tested
    // inside it and not left to the callers.
    display.ScrollToEnd();
    EXPECT_EQ(Bar()->value(), kept);
    EXPECT_EQ(state->m_scrollSuspended, 1);

    // Back at the end, the next append ends the lock and the view follows again.
    Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(state->m_scrollSuspended, 1);
    display.AppendText("back\r\n", TEXT_NORMAL);
    EXPECT_EQ(state->m_scrollSuspended, 0);
    // More lines push the end out of view again, so the last check shows that scrolling really
    // works once the lock is gone.
    FillLines(5);
    display.ScrollToEnd();
    EXPECT_TRUE(display.IsScrolledToEnd());
}

TEST_F(PGEditTest, TurningSmartScrollOffKeepsTheLock) {
    state->m_smartScroll = 1;
    FillLines(40);
    display.ScrollToEnd();
    Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    ASSERT_EQ(state->m_scrollSuspended, 1);
    // Switched off while the lock is on. Reaching the end and appending would normally release the
    // lock, but that release depends on the setting, so the lock stays at 1 and ScrollToEnd keeps
    // holding the view.
    state->m_smartScroll = 0;
    Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
    display.AppendText("more\r\n", TEXT_NORMAL);
    EXPECT_EQ(state->m_scrollSuspended, 1);
    const int kept = Bar()->value();
    FillLines(5);
    display.ScrollToEnd();
    EXPECT_EQ(Bar()->value(), kept);
}

TEST_F(PGEditTest, WithoutSmartScrollScrollingSetsNoLock) {
    FillLines(40);
    display.ScrollToEnd();
    // The scroll action still sets the caret flag, which does not depend on smart scroll; only the
    // lock does.
    Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(state->m_scrollSuspended, 0);
    EXPECT_TRUE(display.m_moveCaretToEnd);
    display.ScrollToEnd();
    EXPECT_TRUE(display.IsScrolledToEnd());
}

// ---- nodes and items ----

TEST_F(PGEditTest, NodesAreSharedIgnoringCase) {
    // The second address differs only in case, so it reuses the first node, and the node keeps the
    // spelling it was created with.
    display.InsertLink("one", "http://Example.com/Page");
    display.InsertLink("two", "HTTP://EXAMPLE.COM/page");
    EXPECT_EQ(display.m_linkItems.size(), 1u);
    EXPECT_EQ(display.m_linkItems.front().m_text, "http://Example.com/Page");
    display.InsertLink("three", "http://other.org/");
    EXPECT_EQ(display.m_linkItems.size(), 2u);

    CBitmap bitmap;
    const HBITMAP picture = MakeBitmap(bitmap, 4, 4, kGreen);
    // The spelling alternates, starting with "ALICE", yet a hundred avatars make one node. With
    // "bob" the list holds two.
    for (int i = 0; i < 100; ++i) display.InsertAvatar(picture, nullptr, i % 2 ? "Alice" : "ALICE");
    display.InsertAvatar(picture, nullptr, "bob");
    EXPECT_EQ(display.m_userItems.size(), 2u);
    // Asking for a known name returns the address of the existing node instead of a new one. Items
    // refer to their nodes by pointer, so that address matters.
    EXPECT_EQ(display.AddUserItem("alice"), &display.m_userItems.front());
}

TEST_F(PGEditTest, ItemsComeBackFromTheirPoint) {
    CBitmap bitmap;
    display.InsertAvatar(MakeBitmap(bitmap, 24, 24, kRed), nullptr, "carol");
    display.AppendText(" carol: see ", TEXT_PERSONAL);
    display.InsertLink("this page", "http://example.com/x");
    display.AppendText(" please\r\n", TEXT_NORMAL);
    display.ScrollToEnd();

    struct Case {
        int position;
        DWORD tag;
        const char* text;
    } cases[] = {{0, ITEM_TAG_USER, "carol"}, {14, ITEM_TAG_LINK, "http://example.com/x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CPoint point(PointOf(c.position).x(), PointOf(c.position).y());
        const WORD number = display.ItemFromPoint(point);
        // Zero means that no item is at the point, so it can't be used to look up a record.
        ASSERT_NE(number, 0);
        StcItemRecord record{};
        ASSERT_TRUE(display.GetItem(number, &record));
        EXPECT_EQ(record.userTag, c.tag);
        // The record carries the node as a key, which has to be turned back into a pointer. The
        // user tag checked before it tells links from users, as both kinds share the node type.
        const auto* node = static_cast<const CPGItemNode*>(StcPointerFromKey(record.userValue));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_text, c.text);
        EXPECT_EQ(StcPointerFromKey(record.ownerWindow), display.m_hWnd);
    }
    EXPECT_EQ(display.ItemFromPoint(CPoint(PointOf(3).x(), PointOf(3).y())), 0);

    // The link is underlined in teal; what follows it is not.
    EXPECT_TRUE(FormatAt(14).fontUnderline());
    EXPECT_EQ(FormatAt(14).foreground().color(), Colour(kTeal));
    EXPECT_FALSE(FormatAt(24).fontUnderline());
}

TEST_F(PGEditTest, AvatarIsItsBitmapAtItsSize) {
    CBitmap bitmap;
    auto* palette = new CPalette;
    LOGPALETTE entries;
    entries.palNumEntries = 1;
    palette->CreatePalette(&entries);
    display.InsertAvatar(MakeBitmap(bitmap, 30, 20, kRed), palette, "dave");
    const QTextCharFormat format = FormatAt(0);
    ASSERT_TRUE(format.isImageFormat());
    EXPECT_EQ(format.toImageFormat().width(), 30);
    // The width is the bitmap's own, but the height is 6 more than its 20 rows.
    EXPECT_EQ(format.toImageFormat().height(), 20 + 2 + 4);
    // The format only describes the image, so a painted pixel is checked too.
    const QImage shot = control->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(PointOf(0))), Colour(kRed));
    // The bitmap stays the caller's.
    BITMAP info;
    EXPECT_GT(bitmap.GetBitmap(&info), 0);
}

TEST_F(PGEditTest, SaveTextWritesThePlainText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.filePath("display.txt").toLocal8Bit();
    display.AppendText("* Welcome\r\n", TEXT_SYSTEM);
    display.InsertLink("docs", "http://example.com/");
    display.AppendText(" ok\r\n", TEXT_NORMAL);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(display.SaveTextToFile(fd));
    ::close(fd);
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Line ends are written as a bare "\n", and a link leaves only its visible text "docs" without
    // its address.
    EXPECT_EQ(file.readAll(), QByteArray("* Welcome\ndocs ok\n"));
}

// ---- set-up ----

TEST_F(PGEditTest, SetUpGivesInsetsAndTheProfileFont) {
    // The insets appear as margins of the document's root frame, in the order left, top, right,
    // bottom of the rectangle the fixture passes.
    const QTextFrameFormat root = control->document()->rootFrame()->frameFormat();
    EXPECT_EQ(root.leftMargin(), 10);
    EXPECT_EQ(root.rightMargin(), 10);
    EXPECT_EQ(root.topMargin(), 0);
    EXPECT_EQ(root.bottomMargin(), 0);
    LOGFONT font{};
    display.GetLogFont(&font);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    // "200": 10 points, 13 pixels on a 96-dpi display.
    EXPECT_EQ(font.lfHeight, -13);
    EXPECT_NE(display.m_document, nullptr);
    EXPECT_EQ(display.GetDocument(), display.m_document);
}

TEST_F(PGEditTest, ProfileFontComesFromMain) {
    // The application object gets no name, and MFC then takes it from this string, so the table is
    // registered first.
    const StringEntry title[] = {{AFX_IDS_APP_TITLE, "zelto Netscape Plugin"}};
    RegisterStringTable(title, 1);
    CWinApp app{nullptr};
    app.SetRegistryKey("zelto\\npzelto");
    struct Case {
        const char* size;
        const char* face;
        LONG height;
        const char* expectedFace;
    } cases[] = {
        {"240", "Courier New", -16, "Courier New"},
        {"201", "Times New Roman", -13, "Times New Roman"},
        {"junk", "Arial", 0, "Arial"},
        {"200", "A face name far longer than thirty-one characters", -13, "A face name far longer than thi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        app.WriteProfileString("Main", "Font Size", c.size);
        app.WriteProfileString("Main", "Font Family", c.face);
        // The profile is read on each call, so a display that already exists picks up changed
        // settings.
        display.ApplyProfileFont();
        LOGFONT font{};
        display.GetLogFont(&font);
        EXPECT_STREQ(font.lfFaceName, c.expectedFace);
        EXPECT_EQ(font.lfHeight, c.height);
    }
}

// ---- notifications and mouse ----

TEST_F(PGEditTest, HoverOverALinkReachesTheParentAndTheDisplay) {
    display.AppendText("go to ", TEXT_NORMAL);
    display.InsertLink("the site", "http://example.com/");
    // Position 1 is in "go to " and 8 is in the link, which starts at 6. The move over plain text
    // must reach the parent with nothing.
    SendMouse(QEvent::MouseMove, PointOf(1), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(window.reasons.empty());
    SendMouse(QEvent::MouseMove, PointOf(8), Qt::NoButton, Qt::NoButton);
    // Checked with ASSERT because the lines below read the first reason and the last recorded
    // message, neither of which exists without a notification.
    ASSERT_EQ(window.reasons.size(), 1u);
    EXPECT_EQ(window.reasons[0], STC_REASON_HOVER);
    EXPECT_EQ(window.Last(STCN_ITEM_EVENT)->wParam, kDisplayId);
    // The pointer is the module's hand over the link, and the control's own again off it.
    EXPECT_EQ(control->viewport()->cursor().shape(), Qt::BitmapCursor);
    SendMouse(QEvent::MouseMove, PointOf(1), Qt::NoButton, Qt::NoButton);
    EXPECT_NE(control->viewport()->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(PGEditTest, ItemEventsWithTheFlagOffAreIgnored) {
    // The handler is called directly with a zeroed record. It returns 0 with the flag on as well
    // as off, and for a press as well as a hover.
    StcItemEventRecord record{};
    record.reason = STC_REASON_HOVER;
    EXPECT_EQ(display.OnItemEvent(kDisplayId, &record, FALSE), 0);
    EXPECT_EQ(display.OnItemEvent(kDisplayId, &record, TRUE), 0);
    record.reason = STC_REASON_ITEM_PRESS;
    EXPECT_EQ(display.OnItemEvent(kDisplayId, &record, TRUE), 0);
}

TEST_F(PGEditTest, LeftPressSetsTheCaretFlagAndStillSelects) {
    display.AppendText("some words", TEXT_NORMAL);
    display.m_moveCaretToEnd = FALSE;
    SendMouse(QEvent::MouseButtonPress, PointOf(3), Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, PointOf(3), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(display.m_moveCaretToEnd);
    // The text is 10 characters long, so a start below 10 shows that the click placed the caret
    // where it was pressed. The flag only notes that a later append has to move it.
    EXPECT_LT(Selection().first, 10);
}

}  // namespace
