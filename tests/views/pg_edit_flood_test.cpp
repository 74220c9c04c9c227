// The display under a flood: links far beyond 16-bit item numbers keep their text and their URL,
// one node per distinct URL however many there are, and a line that never ends is shown and saved
// exactly while it is kept in paragraphs of bounded length.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>

#include "tests/views/pg_edit_fixture.h"
#include "views/text_types.h"

namespace {

std::string Url(int n) {
    return "http://flood.example/page/" + std::to_string(n);
}

std::string LinkText(int n) {
    return "link " + std::to_string(n);
}

/// The URL of the item under the display's point, or "" when there is none.
std::string UrlAt(CPGEdit& display, QPoint point) {
    const StcItemNumber number = display.ItemFromPoint(CPoint(point.x(), point.y()));
    if (number == 0) return "";
    StcItemRecord record{};
    if (!display.GetItem(number, &record) || record.userTag != ITEM_TAG_LINK) return "";
    const auto* node = static_cast<const CPGItemNode*>(StcPointerFromKey(record.userValue));
    return node != nullptr ? node->m_text : "";
}

// Every link of the flood has its own URL: the 65,536th and the 200,000th still show their text and
// lead to their URL, as the first does.
TEST_F(PGEditTest, LinksBeyondSixteenBitNumbersKeepTheirTextAndUrl) {
    constexpr int kLinks = 200000;
    for (int n = 1; n <= kLinks; ++n) {
        display.AppendText("> ", TEXT_NORMAL);
        display.InsertLink(LinkText(n).c_str(), Url(n).c_str());
        display.AppendText("\r\n", TEXT_NORMAL);
    }
    display.ScrollToEnd();
    EXPECT_EQ(display.m_linkItems.size(), static_cast<std::size_t>(kLinks));
    for (int n : {1, 65535, 65536, 65537, 200000}) {
        SCOPED_TRACE(n);
        const QTextBlock line = control->document()->findBlockByNumber(n - 1);
        ASSERT_EQ(line.text().toStdString(), "> " + LinkText(n));
        const int at = line.position() + 2;
        StcScrollIntoView(display.m_document, at, 0, 0, 0, STC_DRAW_NOW);
        EXPECT_EQ(UrlAt(display, PointOf(at)), Url(n));
    }
}

// The same URL in another letter case, and again after many others, finds its one node.
TEST_F(PGEditTest, EachUrlHasOneNodeWhateverCameBetween) {
    display.InsertLink("first", "http://Example.org/A");
    for (int n = 0; n < 1000; ++n) display.InsertLink("x", Url(n).c_str());
    display.InsertLink("again", "HTTP://EXAMPLE.ORG/a");
    EXPECT_EQ(display.m_linkItems.size(), 1001u);
    EXPECT_EQ(display.AddLinkItem("http://example.org/a"), &display.m_linkItems.front());
    EXPECT_EQ(display.m_linkItems.front().m_text, "http://Example.org/A");
    display.FreeItemNodes();
    EXPECT_TRUE(display.m_linkItems.empty());
    EXPECT_NE(display.AddLinkItem("http://example.org/a"), nullptr);
    EXPECT_EQ(display.m_linkItems.size(), 1u);
}

// A line that never ends, in pieces and in one long piece, with a link in it: shown and saved as it
// came, while no paragraph grows past a bounded length.
TEST_F(PGEditTest, LineThatNeverEndsIsShownAndSavedExactly) {
    std::string line;
    for (int piece = 0; piece < 5000; ++piece) {
        const std::string text = "<x" + std::to_string(piece);
        display.AppendText(text.c_str(), TEXT_NORMAL);
        line += text;
    }
    display.InsertLink("in the middle", "http://example.org/");
    line += "in the middle";
    const std::string longPiece(20000, 'y');
    display.AppendText(longPiece.c_str(), TEXT_NORMAL);
    line += longPiece;
    display.AppendText(" end\r\nnext\r\n", TEXT_NORMAL);
    line += " end\nnext\n";
    display.ScrollToEnd();

    int longest = 0;
    for (QTextBlock block = control->document()->begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length());
    EXPECT_LE(longest, 4096 + 1);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.filePath("line.txt").toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(display.SaveTextToFile(fd));
    ::close(fd);
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string saved = file.readAll().toStdString();
    // compared by hand: a failure names the first difference, not megabytes of text
    const auto differs = std::mismatch(saved.begin(), saved.end(), line.begin(), line.end());
    EXPECT_TRUE(differs.first == saved.end() && differs.second == line.end())
        << "saved " << saved.size() << " bytes, sent " << line.size() << "; first difference at "
        << (differs.first - saved.begin()) << ": \"" << saved.substr(differs.first - saved.begin(), 40)
        << "\" for \"" << line.substr(differs.second - line.begin(), 40) << "\"";
    // the view's cursor followed every piece to the end
    EXPECT_EQ(control->textCursor().position(), Length());
}

/// The display's text as Save To File writes it.
std::string SavedText(CPGEdit& display) {
    QTemporaryDir dir;
    if (!dir.isValid()) return "<no temporary folder>";
    const QByteArray path = dir.filePath("saved.txt").toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return "<not opened>";
    const bool saved = display.SaveTextToFile(fd);
    ::close(fd);
    QFile file(QString::fromLocal8Bit(path));
    if (!saved || !file.open(QIODevice::ReadOnly)) return "<not saved>";
    return file.readAll().toStdString();
}

// Clear All in the middle of a line long enough to be continued: the lines after it are lines of
// their own again, continued only when they grow long themselves.
TEST_F(PGEditTest, LinesAfterClearingALongLineAreTheirOwn) {
    const std::string longPiece(5000, 'y');
    display.AppendText(longPiece.c_str(), TEXT_NORMAL);
    display.OnClearAll();
    display.AppendText("a\r\nb\r\n", TEXT_NORMAL);
    display.AppendText(longPiece.c_str(), TEXT_NORMAL);
    display.AppendText("\r\nc\r\n", TEXT_NORMAL);
    display.ScrollToEnd();
    EXPECT_EQ(SavedText(display), "a\nb\n" + longPiece + "\nc\n");
    EXPECT_EQ(control->document()->blockCount(), 6);
}

}  // namespace
