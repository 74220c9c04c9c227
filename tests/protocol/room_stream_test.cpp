// The incoming stream of the room protocol: chat text and line ends, markup tags, colour sequences
// and framed blocks, shown in a real chat display.
#include <QDir>
#include <QImage>
#include <cstdlib>

#include "tests/protocol/room_protocol_fixture.h"

namespace {

const std::string kEsc = "\x1b";
// The line of 43 underscores that an <hr> tag puts into the text.
const QString kRule = QString(43, QLatin1Char('_'));

TEST_F(RoomProtocolTest, LineEndsStayInTheTextAndEndTheEffects) {
    // Enough lines to overflow the view. Otherwise it would already be at its end, and the scroll
    // checked below would prove nothing.
    FillLines(40);
    ASSERT_FALSE(display.IsScrolledToEnd());
    // None of the three tags is closed, so it is the line end that switches the effects off before
    // "next". The '\r' is dropped and the '\n' stays in the text.
    EXPECT_EQ(Feed("<b><i><u>word\r\nnext"), 0);
    EXPECT_TRUE(Text().endsWith(QStringLiteral("word\nnext")));
    const QTextCharFormat word = FormatOf("word");
    EXPECT_TRUE(IsBold(word));
    EXPECT_TRUE(word.fontItalic());
    EXPECT_TRUE(word.fontUnderline());
    const QTextCharFormat next = FormatOf("next");
    EXPECT_FALSE(IsBold(next) || next.fontItalic() || next.fontUnderline());
    EXPECT_TRUE(display.IsScrolledToEnd());
}

struct ScrollCase {
    const char* name;
    std::string bytes;
    bool scrolled;
};

// Two things are needed for a scroll: a line end in the chat text and nothing left waiting.
// "line\r\n<a href=u>t" has the line end, but its open link stays in the tail, so the view doesn't
// move. Line ends that belong to a block don't count.
const std::vector<ScrollCase> kScrollCases = {
    {"text without a line end", "word", false},
    {"a line end", "word\r\n", true},
    {"a line end, then an item that waits", "line\r\n<a href=u>t", false},
    {"a line end, then a block that waits", "line\n\x01<begin>\n", false},
    {"the line ends of a block", "x\x01<begin>\n<end>\r\n", false},
};

TEST_F(RoomProtocolTest, ScrollsOnlyAfterALineEndInCompleteData) {
    for (const ScrollCase& c : kScrollCases) {
        SCOPED_TRACE(c.name);
        control->clear();
        // The rows with an item or block that waits leave bytes here, which Feed() would put in
        // front of the next row's bytes.
        tail.clear();
        FillLines(40);
        ASSERT_EQ(Bar()->value(), 0);
        Feed(c.bytes);
        // Appending alone leaves the view at the top; only the scroll to the end moves it.
        EXPECT_EQ(Bar()->value() > 0, c.scrolled);
    }
}

struct ShownCase {
    const char* name;
    std::string bytes;
    QString shown;
};

// Markup that doesn't match its form completely is shown as ordinary text, less any '\r', while a
// recognised tag disappears or is replaced. The rule brings its own line end before and after, so
// "<hr>\r\nnext" shows two line ends before "next": one from the rule and one from the stream.
const std::vector<ShownCase> kShownCases = {
    {"a blank after < starts no tag", "a < x b", "a < x b"},
    {"an unknown tag", "<em>x</em>", "<em>x</em>"},
    {"bold needs the >", "<bold>x", "<bold>x"},
    {"a rule and its line end", "<hr>\r\nnext", "\n" + kRule + "\n\nnext"},
    {"a rule with blanks", "<HR  >", "\n" + kRule + "\n"},
    {"the rule has no closing form", "</hr>x", "</hr>x"},
    {"the sound tag has no closing form", "</snd x>y", "</snd x>y"},
    {"the sound tag is lower case only", "<SND x>y", "<SND x>y"},
    {"a sound tag vanishes", "a<snd=ding>(ding)b", "a(ding)b"},
    {"a sound tag with a line end is text", "<snd x\r\n>", "<snd x\n>"},
    {"a link", "see <a href=\"http://x.org/p\">the page</a>!", "see the page!"},
    {"a link in capitals with blanks", "<A  HREF = http://x.org/p >here< /A >.", "here."},
    {"a link's other attributes", "<a target=_top href=http://x.org/p>t</a>", "t"},
    {"a link without an address is text", "<a name=x>t</a>", "<a name=x>t</a>"},
    {"a link whose text holds a line end is text", "<a href=u>t\r\nu</a>", "<a href=u>t\nu</a>"},
    {"a link whose text holds a <", "<a href=u>x<y</a>", "x<y"},
    {"an avatar tag not shown", "<user avatar=pic.gif name=Bob Smith>says", "says"},
    {"an avatar tag without avatar= is text", "<user pic.gif name=b>", "<user pic.gif name=b>"},
    {"a user tag without name= is text", "<user avatar=p.gif nom=b>", "<user avatar=p.gif nom=b>"},
    {"ESC [ 2 J drops only the ESC", kEsc + "[2Jtext\r\n", "[2Jtext\n"},
    {"ESC without [ drops only the ESC", kEsc + "x31m", "x31m"},
    {"a sequence waits for its m or a line end", kEsc + "[2J", ""},
    {"a sequence cut by a line end", kEsc + "[31\r\nx", "[31\nx"},
    {"a sequence ending in another letter", kEsc + "[1;2Hm", "[1;2Hm"},
    {"a block is consumed", "a\x01<begin>\n<user> bob\n<end>\nb", "ab"},
};

TEST_F(RoomProtocolTest, WhatIsShownAsText) {
    for (const ShownCase& c : kShownCases) {
        SCOPED_TRACE(c.name);
        control->clear();
        // Clearing the control empties the text but not the display's lists of links and avatars,
        // so those are dropped separately.
        display.FreeItemNodes();
        tail.clear();
        Feed(c.bytes);
        EXPECT_EQ(Text(), c.shown);
        // An empty expected text stands for input that is still waiting, so all its bytes must be
        // in the tail. This applies to the unfinished ESC [2J row; the other rows must leave
        // nothing behind.
        EXPECT_EQ(tail, c.shown.isEmpty() ? c.bytes : "");
    }
}

TEST_F(RoomProtocolTest, EffectTagsSwitchTheirEffect) {
    // Blanks inside "< B >" are accepted, but "</ b>" with a blank after the slash is no closing
    // tag. It is shown as text, and bold therefore stays on from "three" through "seven", while
    // italic and underline open and close on their own.
    Feed("<b>one</b>two < B >three</ b>four<i>five</I><u >six</u>seven");
    EXPECT_EQ(Text().toStdString(), "onetwo three</ b>fourfivesixseven");
    struct Case {
        const char* piece;
        bool bold, italic, underline;
    } cases[] = {{"one", true, false, false},  {"two", false, false, false}, {"three", true, false, false},
                 {"four", true, false, false}, {"five", true, true, false},  {"six", true, false, true},
                 {"seven", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const QTextCharFormat format = FormatOf(c.piece);
        EXPECT_EQ(IsBold(format), c.bold);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_EQ(format.fontUnderline(), c.underline);
    }
}

TEST_F(RoomProtocolTest, LinksKeepTheirAddressAndAtMost255Characters) {
    // The address has 13 + 300 = 313 characters and the text 300, so both are over the limit of
    // 255 and each is cut separately.
    const std::string url = "http://x.org/" + std::string(300, 'u');
    const std::string text(300, 't');
    Feed("<a href=\"http://x.org/q a\">quoted</a>,<a href=" + url + ">" + text + "</a>");
    ASSERT_EQ(display.m_linkItems.size(), 2u);
    // Quotes let an address hold a blank, and they aren't part of the stored address.
    EXPECT_EQ(display.m_linkItems.front().m_text, "http://x.org/q a");
    EXPECT_EQ(display.m_linkItems.back().m_text, url.substr(0, 255));
    EXPECT_EQ(Text().toStdString(), "quoted," + text.substr(0, 255));
    EXPECT_TRUE(FormatOf("quoted").fontUnderline());
}

TEST_F(RoomProtocolTest, AvatarTagsInsertTheCachePictureWhileAvatarsAreShown) {
    // SetUp() turns avatars off, and then the tag is consumed without a picture.
    state->m_showAvatars = 1;
    // The name runs up to the '>', so it may hold blanks. Capitals and extra blanks in the second
    // tag make no difference.
    Feed("<user avatar=pic.gif name=Bob Smith>: hi\r\n<USER   AVATAR=x.gif NAME=carol>");
    std::vector<std::string> names;
    for (const CPGItemNode& node : display.m_userItems) names.push_back(node.m_text);
    EXPECT_EQ(names, (std::vector<std::string>{"Bob Smith", "carol"}));
    EXPECT_TRUE(Text().contains(QStringLiteral(": hi\n")));

    // A picture name of 349 characters still makes a tag; only 99 characters of the name are used.
    control->clear();
    Feed("<user avatar=" + std::string(349, 'p') + " name=" + std::string(120, 'n') + ">x");
    // The count goes on from the two avatars above, since clearing the control leaves the item
    // list as it was.
    ASSERT_EQ(display.m_userItems.size(), 3u);
    EXPECT_EQ(display.m_userItems.back().m_text, std::string(99, 'n'));
    EXPECT_EQ(Text().toStdString(), "x");

    // A picture name of 350 characters makes no tag.
    control->clear();
    Feed("<user avatar=" + std::string(350, 'p') + " name=d>");
    EXPECT_TRUE(Text().startsWith(QStringLiteral("<user avatar=ppp")));
    // Still three: a tag shown as text adds no item.
    EXPECT_EQ(display.m_userItems.size(), 3u);
}

TEST_F(RoomProtocolTest, SoundTagsAreConsumedWhetherSoundsAreOnOrOff) {
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        control->clear();
        state->m_playSounds = on;
        // The three tags have a name after '=', a name after a blank, and no name at all. Just the
        // letters around them may remain, whatever the setting and whether or not such a sound
        // exists.
        Feed("a<snd=ding>b<snd ../../etc/x>c<snd>d");
        EXPECT_EQ(Text().toStdString(), "abcd");
    }
}

struct ColourCase {
    const char* name;
    std::string bytes;
    COLORREF colour;
    int bright;
};

// Numbers work from left to right. 1 sets bright, 0 clears it and returns to black, and a colour
// number uses the brightness of that moment: "1;0;31" gives 192 red, while "1;31" gives 255. In
// the row of eleven numbers, 31 comes after the tenth and is dropped, so the colour stays black
// although bright is 1.
const std::vector<ColourCase> kColourCases = {
    {"bright red", kEsc + "[1;31m", RGB(255, 0, 0), 1},
    {"then 0 gives black", kEsc + "[1;31;0m", RGB(0, 0, 0), 0},
    {"0 first, then red", kEsc + "[1;0;31m", RGB(192, 0, 0), 0},
    {"an empty number is 0", kEsc + "[1;;32m", RGB(0, 192, 0), 0},
    {"unknown numbers are ignored", kEsc + "[5;40;91;34m", RGB(0, 0, 192), 0},
    {"only ten numbers count", kEsc + "[1;2;2;2;2;2;2;2;2;2;31m", RGB(0, 0, 0), 1},
    {"a huge number", kEsc + "[99999999999999999999;36m", RGB(0, 192, 192), 0},
    {"no number at all is 0", kEsc + "[1;31m" + kEsc + "[m", RGB(0, 0, 0), 0},
};

TEST_F(RoomProtocolTest, ColourSequencesSetTheDefaultColour) {
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(c.name);
        // Brightness and default colour both outlast a call, so each row has to start again from
        // normal and black.
        engine->m_ansiBright = 0;
        display.SetDefaultColor(RGB(0, 0, 0));
        EXPECT_EQ(Feed(c.bytes + "x"), 0);
        EXPECT_EQ(display.m_defaultColor, c.colour);
        EXPECT_EQ(engine->m_ansiBright, c.bright);
    }
}

// Indexed by the colour number less 30, as in the loop below: 33 is entry 3, which is 192,192,0
// normally and 255,255,0 when bright. Bright black is a grey.
TEST_F(RoomProtocolTest, ColourTableNormalAndBright) {
    const COLORREF normal[] = {RGB(0, 0, 0),   RGB(192, 0, 0),   RGB(0, 192, 0),   RGB(192, 192, 0),
                               RGB(0, 0, 192), RGB(192, 0, 192), RGB(0, 192, 192), RGB(192, 192, 192)};
    const COLORREF bright[] = {RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                               RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(30 + i);
        // The leading 0 or 1 sets the brightness afresh, so no result depends on the colour before
        // it.
        Feed(kEsc + "[0;" + std::to_string(30 + i) + "m");
        EXPECT_EQ(display.m_defaultColor, normal[i]);
        Feed(kEsc + "[1;" + std::to_string(30 + i) + "m");
        EXPECT_EQ(display.m_defaultColor, bright[i]);
    }
}

TEST_F(RoomProtocolTest, BrightnessOutlivesLineEndsAndCalls) {
    // Unlike bold, italic and underline, brightness isn't ended by a line end. The 1 alone doesn't
    // recolour the text, so "first" stays black, but it makes the later 31 give 255 rather than
    // 192.
    Feed(kEsc + "[1mfirst\r\n");
    Feed(kEsc + "[31mred");
    EXPECT_EQ(FormatOf("red").foreground().color(), Colour(RGB(255, 0, 0)));
    EXPECT_EQ(FormatOf("first").foreground().color(), Colour(RGB(0, 0, 0)));
}

/// Some pixel is near the colour: glyph edges blend it with the white background, so the nearest
/// pixel of a thin stroke may be a little lighter.
bool HasColour(const QImage& image, QRgb colour) {
    // The distance allowed in each channel. For a channel of 192, values from 152 to 232 match.
    // White can't pass for the colours asked for below, because each of them has a channel at 0.
    constexpr int kTolerance = 40;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) <= kTolerance &&
                std::abs(qGreen(pixel) - qGreen(colour)) <= kTolerance &&
                std::abs(qBlue(pixel) - qBlue(colour)) <= kTolerance)
                return true;
        }
    }
    return false;
}

TEST_F(RoomProtocolTest, SampleStreamGrabbedForALook) {
    // The 0 after "everyone" clears bright as well as red, so the later 32 gives the 192 green
    // looked for below and not 255. The '<' before " 1 minute" is followed by a blank and stays
    // text.
    Feed("<b>Mira</b>: good evening, " + kEsc + "[1;31meveryone" + kEsc + "[0m!\r\n" +
         "<i>Jonas waves.</i>\r\n\x01<begin>\n<enter> Ada\n<end>\n" +
         "Tonight: <a href=\"http://www.zelto.com/schedule\">the schedule</a>\r\n<hr>\r\n" + kEsc +
         "[32mAda" + kEsc + "[0m has arrived < 1 minute ago\r\n");
    const QImage image = control->grab().toImage();
    // The picture is written just when this variable is set. The checks below use the image in
    // memory and don't need the file.
    if (const char* dir = std::getenv("ZELTO_SCREENSHOT_DIR"))
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath("room_stream_sample.png"));
    EXPECT_TRUE(Text().contains(QStringLiteral("Tonight: the schedule\n")));
    EXPECT_TRUE(HasColour(image, qRgb(255, 0, 0))) << "bright red";
    EXPECT_TRUE(HasColour(image, qRgb(0, 192, 0))) << "green";
    EXPECT_TRUE(HasColour(image, qRgb(0, 128, 128))) << "the link in teal";
}

TEST_F(RoomProtocolTest, ZeroBytesInTheDataAreDropped) {
    // The length is given because the string would otherwise end at its first 0 byte. The 0 inside
    // "<b\0>" also keeps it from being a tag: the 0 is dropped and "<b>" appears as text.
    EXPECT_EQ(Feed(std::string("ab\0cd<b\0>x", 10)), 0);
    EXPECT_EQ(Text().toStdString(), "abcd<b>x");
}

}  // namespace
