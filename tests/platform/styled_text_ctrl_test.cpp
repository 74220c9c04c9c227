// The styled-text control: text, styles and colours, the insertion point, scrolling, insets and
// the plain-text save.
#include <fcntl.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextFrame>

#include "platform/internal/window_factory.h"
#include "tests/platform/styled_text_fixture.h"

namespace {

// The record is read back as bytes, so moved or repadded fields are noticed. The values follow
// little-endian order: 0x0B0A in type puts 0x0A at byte 2 and 0x0B at byte 3. The position of -1
// fills bytes 92 to 95 with 0xFF.
TEST(StyledTextRecords, FieldsSitAtTheirOffsets) {
    StcItemRecord record{};
    record.type = 0x0B0A;
    record.userTag = 0x04030201;
    record.textPosition = -1;
    record.ownerWindow = 0x0D0C0B0A;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    EXPECT_EQ(bytes[2], 0x0A);
    EXPECT_EQ(bytes[3], 0x0B);
    EXPECT_EQ(bytes[84], 0x01);
    EXPECT_EQ(bytes[87], 0x04);
    EXPECT_EQ(bytes[92], 0xFF);
    EXPECT_EQ(bytes[95], 0xFF);
    EXPECT_EQ(bytes[116], 0x0A);
    EXPECT_EQ(bytes[119], 0x0D);
    StcItemEventRecord event{};
    event.reason = STC_REASON_HOVER;
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&event)[0], STC_REASON_HOVER);
}

// Record fields have room for a DWORD only, so a pointer travels as a key that can be turned back
// into it. Null and key 0 stand for each other, which keeps 0 free to mean no pointer.
TEST(StyledTextKeys, SamePointerSameKeyUntilReleased) {
    int a = 0;
    int b = 0;
    const DWORD keyA = StcKeyFromPointer(&a);
    EXPECT_NE(keyA, 0u);
    EXPECT_EQ(StcKeyFromPointer(&a), keyA);
    EXPECT_NE(StcKeyFromPointer(&b), keyA);
    EXPECT_EQ(StcPointerFromKey(keyA), &a);
    EXPECT_EQ(StcKeyFromPointer(nullptr), 0u);
    EXPECT_EQ(StcPointerFromKey(0), nullptr);
    StcReleaseKey(keyA);
    EXPECT_EQ(StcPointerFromKey(keyA), nullptr);
    // Asking again for the key of b returns the one it already has, so this releases it and leaves
    // no entry behind.
    StcReleaseKey(StcKeyFromPointer(&b));
}

TEST(StyledTextLibrary, StartupsAreCountedAndRegisterTheClass) {
    // The count is shared by the whole process, so the test compares it with its starting value
    // and balances each startup with a shutdown.
    const int before = StcLibraryStartupCount();
    StcLibraryStartup(nullptr, "Times New Roman", nullptr);
    StcLibraryStartup(nullptr, "Times New Roman", nullptr);
    EXPECT_EQ(StcLibraryStartupCount(), before + 2);
    const WindowClassInfo* info = FindWindowClassInfo("paige");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->classStyle & CS_DBLCLKS);
    StcLibraryShutdown();
    StcLibraryShutdown();
    EXPECT_EQ(StcLibraryStartupCount(), before);
}

TEST_F(StyledTextTest, WindowIsTheControlAndShowsItsText) {
    EXPECT_EQ(display.GetClassName(), "paige");
    EXPECT_EQ(control->property("zeltoClass").toString(), QStringLiteral("paige"));
    EXPECT_TRUE(control->isReadOnly());
    EXPECT_EQ(control->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_NE(document, nullptr);
    Insert("hello\r\nworld");
    EXPECT_EQ(control->property("plainText").toString(), QStringLiteral("hello\nworld"));
}

struct StyleCase {
    DWORD bits;
    COLORREF color;
    bool bold, italic, underline;
};

TEST_F(StyledTextTest, TextTakesTheCurrentColourAndStyle) {
    const StyleCase cases[] = {
        {0, RGB(0, 0, 0), false, false, false},
        {STC_STYLE_BOLD, RGB(255, 0, 0), true, false, false},
        {STC_STYLE_ITALIC, RGB(0, 128, 128), false, true, false},
        {STC_STYLE_UNDERLINE, RGB(128, 128, 128), false, false, true},
        {STC_STYLE_BOLD | STC_STYLE_ITALIC | STC_STYLE_UNDERLINE, RGB(0, 128, 0), true, true, true},
    };
    int position = 0;
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.bits);
        // InsertStyled first sends zero style bits, because bits otherwise add to those of the
        // case before.
        InsertStyled("ab", c.bits, c.color);
        EXPECT_EQ(static_cast<DWORD>(Send(STC_GET_STYLE_BITS)), c.bits);
        EXPECT_EQ(static_cast<COLORREF>(Send(STC_GET_TEXT_COLOR)), c.color);
        // Each case adds two characters and the second one is examined: for the third case
        // position is 4 and the format is read at 5.
        const QTextCharFormat format = FormatAt(position + 1);
        EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_EQ(format.fontUnderline(), c.underline);
        EXPECT_EQ(format.foreground().color(),
                  QColor(GetRValue(c.color), GetGValue(c.color), GetBValue(c.color)));
        position += 2;
    }
}

TEST_F(StyledTextTest, StyleBitsAddUpAndZeroMakesPlain) {
    Send(STC_SET_STYLE_BITS, 0, STC_STYLE_ITALIC);
    Send(STC_SET_STYLE_BITS, 0, STC_STYLE_BOLD);
    EXPECT_EQ(static_cast<DWORD>(Send(STC_GET_STYLE_BITS)), STC_STYLE_ITALIC | STC_STYLE_BOLD);
    Insert("x");
    EXPECT_TRUE(FormatAt(0).fontItalic());
    EXPECT_EQ(FormatAt(0).fontWeight(), QFont::Bold);
    Send(STC_SET_STYLE_BITS, 0, 0);
    EXPECT_EQ(Send(STC_GET_STYLE_BITS), 0);
    Insert("y");
    EXPECT_FALSE(FormatAt(1).fontItalic());
    EXPECT_EQ(FormatAt(1).fontWeight(), QFont::Normal);
}

// More colours than the control keeps looks for, then the first ones again: each run has its own.
TEST_F(StyledTextTest, EveryRunKeepsItsColourWhateverCameBefore) {
    constexpr int kColours = 200;
    // The red part equals n, so all 200 colours differ: n = 0 gives (0, 255, 0) and n = 1 gives
    // (1, 254, 7).
    auto colour = [](int n) { return RGB(n, 255 - n, (n * 7) & 0xFF); };
    auto style = [](int n) { return n % 2 ? DWORD{STC_STYLE_BOLD} : DWORD{0}; };
    for (int n = 0; n < kColours; ++n) InsertStyled("a", style(n), colour(n));
    for (int n = 0; n < kColours; ++n) InsertStyled("b", style(n), colour(n));
    for (int position = 0; position < 2 * kColours; ++position) {
        SCOPED_TRACE(position);
        // The second pass repeats the first, so position 201 holds a "b" with the colour and
        // weight of n = 1.
        const int n = position % kColours;
        const QTextCharFormat format = FormatAt(position);
        EXPECT_EQ(format.foreground().color(),
                  QColor(GetRValue(colour(n)), GetGValue(colour(n)), GetBValue(colour(n))));
        EXPECT_EQ(format.fontWeight(), n % 2 ? QFont::Bold : QFont::Normal);
    }
}

// A line grown past 4096 characters goes on in a paragraph of its own; what counts is the line as it
// stands, after a line end in it was deleted and an item added at its end.
TEST_F(StyledTextTest, ALongLineIsCutAtItsLengthAfterADeletionAndAnItem) {
    // "x", a line end and 2998 a: 3000 characters, the last line 2998 long
    Insert("x\r\n" + std::string(2998, 'a'));
    // A line end takes one position in the document although it was inserted as two bytes, so the
    // range 1 to 2 covers all of it.
    const StcRange lineEnd{1, 2};
    StcDeleteRange(document, &lineEnd, STC_DRAW_NONE);
    InsertLink("y", this);  // the text ends where it did, on one line of 3000 characters
    Insert(std::string(1100, 'b'));
    QCoreApplication::processEvents();
    ASSERT_EQ(control->document()->blockCount(), 2);
    // The line held 1 + 2998 + 1 = 3000 characters, so 1096 of the 1100 new ones fit below 4096
    // and four go on in the second block. The added 1 is the block separator, which
    // QTextBlock::length counts.
    EXPECT_EQ(control->document()->firstBlock().length(), 4096 + 1);
    EXPECT_EQ(Text(), QStringLiteral("x") + QString(2998, u'a') + QStringLiteral("y") + QString(1096, u'b') +
                          QStringLiteral("\nbbbb"));
}

// CR LF, a lone CR and a lone LF each make one line end. A CR that closes one insertion and an LF
// that opens the next belong together, so the control has to remember the CR between calls; two
// LFs split the same way still make two lines.
TEST_F(StyledTextTest, LineEndsBecomeLinesEvenWhenSplit) {
    struct Case {
        std::vector<std::string> pieces;
        const char* text;
    } cases[] = {
        {{"a\r\nb"}, "a\nb"}, {{"a\r", "\nb"}, "a\nb"}, {{"a\n", "\nb"}, "a\n\nb"}, {{"a\rb"}, "a\nb"},
        {{""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StcRange all{0, StcTextLength(document)};
        StcDeleteRange(document, &all, STC_DRAW_NONE);
        for (const std::string& piece : c.pieces) Insert(piece);
        EXPECT_EQ(Text(), QString::fromLatin1(c.text));
        // A line end counts as one character, so the length matches the text with plain LFs:
        // "a\nb" is 3.
        EXPECT_EQ(StcTextLength(document), static_cast<LONG>(std::strlen(c.text)));
    }
}

TEST_F(StyledTextTest, LatinOneTextKeepsItsCharacters) {
    // Each byte above 0x7F is one character. Read as UTF-8, these single bytes would be invalid.
    Insert("caf\xE9 \xFC");
    EXPECT_EQ(Text(), QString::fromUtf8("café ü"));
}

TEST_F(StyledTextTest, InsertionReplacesTheSelectionUntilTheCaretMovesToTheEnd) {
    Insert("hello world");
    QTextCursor user = control->textCursor();
    user.setPosition(0);
    user.setPosition(5, QTextCursor::KeepAnchor);
    control->setTextCursor(user);
    // The selection was made through Qt's cursor, yet the control's own message reports it, so
    // both sides work on the same insertion point.
    EXPECT_EQ(Selection(), std::make_pair(LONG(0), LONG(5)));
    Insert("HI");
    EXPECT_EQ(Text(), QStringLiteral("HI world"));
    Send(STC_MOVE_CARET, STC_CARET_DOC_END);
    // "HI world" has 8 characters. Moving the caret collapses the selection to that end, and the
    // "!" is then added without replacing anything.
    EXPECT_EQ(Selection(), std::make_pair(LONG(8), LONG(8)));
    Insert("!");
    EXPECT_EQ(Text(), QStringLiteral("HI world!"));
    Send(STC_SELECT_ALL);
    EXPECT_EQ(Selection(), std::make_pair(LONG(0), LONG(9)));
}

TEST_F(StyledTextTest, InsertingNeverScrollsButScrollIntoViewDoes) {
    FillLines(60);
    ASSERT_GT(control->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(ScrollValue(), 0);
    // Position -1 means the end of the text here, not an offset.
    StcScrollIntoView(document, -1, 0, 0, 0, STC_DRAW_NOW);
    const int atEnd = ScrollValue();
    EXPECT_EQ(atEnd, control->verticalScrollBar()->maximum());

    // The slots start at -1 so that one left unwritten would fail the checks. The first receives
    // the vertical position and the second the horizontal one.
    LONG scroll[2] = {-1, -1};
    Send(STC_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(scroll));
    EXPECT_EQ(scroll[0], atEnd);
    EXPECT_EQ(scroll[1], 0);
    // At the end, the client height plus the position reaches the document height.
    EXPECT_GE(control->height() + scroll[0], Send(STC_GET_DOC_HEIGHT));

    // The view now stands at what used to be the end. Neither the scroll bar update nor the redraw
    // may move it; only the request to scroll into view does. Height plus position falling short
    // of the document height is how a caller can tell that the user is not at the end.
    FillLines(20);
    Send(STC_UPDATE_SCROLLBARS);
    StcRedraw(document, nullptr, nullptr, nullptr, nullptr, STC_DRAW_NOW);
    EXPECT_EQ(ScrollValue(), atEnd);
    EXPECT_LT(control->height() + ScrollValue(), Send(STC_GET_DOC_HEIGHT));
    StcScrollIntoView(document, -1, 0, 0, 0, STC_DRAW_NOW);
    EXPECT_GT(ScrollValue(), atEnd);
}

// A view that shows the end of the text keeps showing it when its window changes size, whether
// the lines wrap anew (narrower) or fewer of them fit (lower, as by the splitter); a view scrolled
// back stays on the line it shows.
TEST_F(StyledTextTest, AResizedViewThatShowedTheEndStillShowsIt) {
    struct Row {
        const char* name;
        int width, height;
    };
    const Row rows[] = {
        {"narrower", 180, 190},
        {"lower", 390, 90},
        {"narrower and lower", 150, 70},
        {"wider and higher", 400, 250},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts again from the same size and an empty document, so the outcome of one
        // resize cannot carry over into the next.
        display.MoveWindow(10, 10, 390, 190);
        StcRange all{0, StcTextLength(document)};
        StcDeleteRange(document, &all, STC_DRAW_NONE);
        for (int i = 0; i < 80; ++i)
            Insert("line " + std::to_string(i) + " says something long enough to wrap in a narrow view\r\n");
        Insert("the last line");
        StcScrollIntoView(document, -1, 0, 0, 0, STC_DRAW_NOW);
        ASSERT_GT(ScrollValue(), 0);

        display.MoveWindow(10, 10, row.width, row.height);
        LONG scroll[2] = {-1, -1};
        Send(STC_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(scroll));
        CRect client;
        display.GetClientRect(&client);
        // The test has not processed any events since MoveWindow, so the view must already be at
        // the end, with the new wrapping counted in the document height, when that call returns.
        EXPECT_GE(client.Height() + scroll[0], Send(STC_GET_DOC_HEIGHT));
        EXPECT_EQ(ScrollValue(), control->verticalScrollBar()->maximum());
        // and it stays so once Qt has finished whatever it left for later
        QCoreApplication::processEvents();
        EXPECT_EQ(ScrollValue(), control->verticalScrollBar()->maximum());
    }

    display.MoveWindow(10, 10, 390, 190);
    StcScrollIntoView(document, -1, 0, 0, 0, STC_DRAW_NOW);
    // An offset of 40 is far from the end of these 80 lines. The width stays at 390 in the move
    // that follows, so no line wraps anew and the same offset still means the same line.
    control->verticalScrollBar()->setValue(40);
    display.MoveWindow(10, 10, 390, 100);
    EXPECT_EQ(ScrollValue(), 40);
}

TEST_F(StyledTextTest, DocumentHeightGrowsWithTheText) {
    // Heights are compared with each other only, since their pixel values depend on the font.
    const LRESULT empty = Send(STC_GET_DOC_HEIGHT);
    FillLines(5);
    const LRESULT five = Send(STC_GET_DOC_HEIGHT);
    EXPECT_GT(five, empty);
    FillLines(5);
    EXPECT_GT(Send(STC_GET_DOC_HEIGHT), five);
}

TEST_F(StyledTextTest, TheEmptyLineAfterTheLastLineEndIsNotCounted) {
    Insert("a");
    const LRESULT one = Send(STC_GET_DOC_HEIGHT);
    Insert("\r\n");
    // Ending the line opens an empty one that adds no height; the "b" that follows fills it, and
    // from then on it counts.
    EXPECT_EQ(Send(STC_GET_DOC_HEIGHT), one);
    Insert("b");
    EXPECT_GT(Send(STC_GET_DOC_HEIGHT), one);
    // A document of one empty line has that line.
    StcRange all{0, StcTextLength(document)};
    StcDeleteRange(document, &all, STC_DRAW_NONE);
    EXPECT_GT(Send(STC_GET_DOC_HEIGHT), 0);
}

TEST_F(StyledTextTest, InsetsSetTheTextMargins) {
    Insert("x");
    const int plainLeft = control->cursorRect(QTextCursor(control->document())).left();
    const LRESULT plainHeight = Send(STC_GET_DOC_HEIGHT);
    // The order is left, top, right, bottom. Top and bottom differ so that swapping them would be
    // noticed.
    LONG insets[4] = {10, 3, 10, 5};
    Send(STC_SET_INSETS, 0, reinterpret_cast<LPARAM>(insets));
    const QTextFrameFormat root = control->document()->rootFrame()->frameFormat();
    EXPECT_EQ(root.leftMargin(), 10);
    EXPECT_EQ(root.topMargin(), 3);
    EXPECT_EQ(root.rightMargin(), 10);
    EXPECT_EQ(root.bottomMargin(), 5);
    EXPECT_EQ(control->cursorRect(QTextCursor(control->document())).left(), plainLeft + 10);
    // The top and bottom insets are part of the document height: 3 + 5 = 8 more than before.
    EXPECT_EQ(Send(STC_GET_DOC_HEIGHT), plainHeight + 8);
}

// A range includes its start and excludes its end: 2 to 5 removes "234". An end past the text is
// cut to its length, so 4 to 500 on the remaining seven characters leaves the first four.
TEST_F(StyledTextTest, DeleteRangeRemovesTextAndStaysInBounds) {
    Insert("0123456789");
    StcRange middle{2, 5};
    StcDeleteRange(document, &middle, STC_DRAW_NOW);
    EXPECT_EQ(Text(), QStringLiteral("0156789"));
    StcRange beyond{4, 500};
    StcDeleteRange(document, &beyond, STC_DRAW_NOW);
    EXPECT_EQ(Text(), QStringLiteral("0156"));
    StcRange all{0, StcTextLength(document)};
    StcDeleteRange(document, &all, STC_DRAW_NOW);
    EXPECT_EQ(StcTextLength(document), 0);
    // Calls on a document that is gone do nothing.
    display.DestroyWindow();
    // The handle still has its old value here, so the calls must notice by themselves that the
    // document is gone.
    EXPECT_EQ(StcTextLength(document), 0);
    StcDeleteRange(document, &all, STC_DRAW_NOW);
}

TEST_F(StyledTextTest, SavePlainTextWritesTheWholeText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.filePath("display.txt").toLocal8Bit();
    Insert("first line\r\nsecond ");
    InsertLink("a link", this);
    int node = 0;
    // The picture adds nothing to the saved text, while the link before it adds the text it shows.
    // The expected bytes therefore run straight from "a link" to " caf".
    InsertPicture(8, 8, RGB(255, 0, 0), &node);
    Insert(" caf\xE9\r\n");
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The file descriptor travels in wParam and stays the caller's to close, which happens before
    // the file is read back.
    EXPECT_TRUE(Send(STC_SAVE_PLAIN_TEXT, static_cast<WPARAM>(fd)));
    ::close(fd);
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Line ends are written as a single LF and characters as Latin-1, so the accented letter is
    // the one byte 0xE9 again.
    EXPECT_EQ(file.readAll(), QByteArray("first line\nsecond a link caf\xE9\n"));
    // This is the value a failed open returns; handing it on gets a false answer.
    EXPECT_FALSE(Send(STC_SAVE_PLAIN_TEXT, static_cast<WPARAM>(-1)));
}

TEST_F(StyledTextTest, CopyPutsTheSelectionOnTheClipboard) {
    Insert("copy me please");
    QTextCursor user = control->textCursor();
    // Positions 5 to 7 enclose the two letters of "me".
    user.setPosition(5);
    user.setPosition(7, QTextCursor::KeepAnchor);
    control->setTextCursor(user);
    display.SendMessage(WM_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("me"));
}

}  // namespace

namespace {

// CreatePointFont takes tenths of a point and GetLogFont gives back the height in pixels. At 96
// dots per inch, 100 is 10 points or about 13 pixels, and 240 is 24 points or 32 pixels, the sizes
// expected below.
LOGFONT PointFont(int tenths, const char* face) {
    CFont font;
    font.CreatePointFont(tenths, face);
    LOGFONT logFont;
    font.GetLogFont(&logFont);
    return logFont;
}

TEST_F(StyledTextTest, FontAppliesToTheSelectionAndWhatFollowsButKeepsStyles) {
    Send(STC_SET_STYLE_BITS, 0, STC_STYLE_BOLD);
    Insert("old");
    LOGFONT arial = PointFont(100, "Arial");
    Send(STC_SET_FONT, 0, reinterpret_cast<LPARAM>(&arial));
    // Nothing selected: only text to come changes.
    EXPECT_NE(FormatAt(0).property(QTextFormat::FontPixelSize).toInt(), 13);
    Insert("new");
    EXPECT_EQ(FormatAt(3).property(QTextFormat::FontPixelSize).toInt(), 13);
    // The text is shown in the replacement family for Arial, not under the requested name.
    EXPECT_EQ(FormatAt(3).fontFamilies().toStringList().value(0), QStringLiteral("Liberation Sans"));

    LOGFONT big = PointFont(240, "Courier New");
    Send(STC_SELECT_ALL);
    Send(STC_SET_FONT, 1, reinterpret_cast<LPARAM>(&big));
    // Position 0 lies in "old" and position 4 in "new", so both earlier fonts must give way while
    // the bold set at the start survives.
    for (int position : {0, 4}) {
        EXPECT_EQ(FormatAt(position).property(QTextFormat::FontPixelSize).toInt(), 32);
        EXPECT_EQ(FormatAt(position).fontFamilies().toStringList().value(0),
                  QStringLiteral("Liberation Mono"));
        EXPECT_EQ(FormatAt(position).fontWeight(), QFont::Bold);
    }
    LOGFONT back{};
    Send(STC_GET_FONT, 0, reinterpret_cast<LPARAM>(&back));
    // The control reports the face that was asked for, not the family it shows, so a caller can
    // store the answer and set it again.
    EXPECT_STREQ(back.lfFaceName, "Courier New");
    EXPECT_EQ(back.lfHeight, big.lfHeight);
}

TEST_F(StyledTextTest, NewDocumentsUseTheLibraryFace) {
    LOGFONT current{};
    Send(STC_GET_FONT, 0, reinterpret_cast<LPARAM>(&current));
    // This face comes from the StcLibraryStartup call in the fixture's SetUp, which runs before
    // the control is created.
    EXPECT_STREQ(current.lfFaceName, "Times New Roman");
    Insert("x");
    EXPECT_EQ(FormatAt(0).fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
}

TEST(StyledTextMetaFile, RecordsCopiesAndPlaysThemScaled) {
    HMETAFILE metafile = RecordSolidPicture(4, 2, RGB(0, 0, 255));
    MetaFileRecord* record = MetaFileRecord::FromHandle(metafile);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Extent(), QSize(4, 2));
    // The 4 by 2 picture is stretched twofold across and fourfold down. Checking opposite corners
    // shows that it fills the whole image instead of keeping its own size.
    const QImage played = record->Render(QSize(8, 8));
    EXPECT_EQ(QColor(played.pixel(0, 0)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(played.pixel(7, 7)), QColor(0, 0, 255));
    EXPECT_TRUE(DeleteMetaFile(metafile));
    // The handle is gone after the first call: a second delete fails and a lookup gives null, so
    // neither reaches freed memory.
    EXPECT_FALSE(DeleteMetaFile(metafile));
    EXPECT_EQ(MetaFileRecord::FromHandle(metafile), nullptr);
}

TEST(StyledTextMetaFile, OnlyPlainCopiesAreRecorded) {
    CBitmap bitmap;
    bitmap.CreateBitmap(2, 2, 1, 32, nullptr);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&bitmap);
    CMetaFileDC recorder;
    // Nothing can be recorded before Create has succeeded.
    EXPECT_FALSE(recorder.BitBlt(0, 0, 2, 2, &memory, 0, 0, SRCCOPY));
    // A metafile on disk is refused, and the refusal leaves the recorder closed, so the plain
    // Create after it succeeds. Once a recording is open, another Create fails.
    EXPECT_FALSE(recorder.Create("file.wmf"));
    ASSERT_TRUE(recorder.Create());
    EXPECT_FALSE(recorder.Create());
    // A refused copy, whether for its raster operation or for its missing source, does not end the
    // recording; the plain copy that follows is still accepted.
    EXPECT_FALSE(recorder.BitBlt(0, 0, 2, 2, &memory, 0, 0, SRCINVERT));
    EXPECT_FALSE(recorder.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(recorder.BitBlt(0, 0, 2, 2, &memory, 0, 0, SRCCOPY));
    // The old bitmap goes back first because a bitmap should not be destroyed while it is selected
    // into a device context.
    memory.SelectObject(old);
    HMETAFILE metafile = recorder.Close();
    EXPECT_NE(metafile, nullptr);
    // Close hands the metafile to the caller, who has to delete it, so a second call has nothing
    // left to give.
    EXPECT_EQ(recorder.Close(), nullptr);
    DeleteMetaFile(metafile);
}

}  // namespace
