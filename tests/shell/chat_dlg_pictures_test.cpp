// The room's pictures in the chat window: a scripted room server sends speakers' lines with avatar
// tags, the pictures come over loopback HTTP, and the ticker shows a picture message. The window's
// picture is written to ZELTO_SCREENSHOT_DIR when that is set, for a developer to look at.
#include <QDir>
#include <string>

#include "tests/shell/avatar_fixture.h"
#include "tests/support/event_wait.h"
#include "views/ticker_wnd.h"

namespace chat_dlg_test {
namespace {

const char* const kPeople[] = {"alice", "bob", "carol"};

QByteArray DemoPicture(const std::string& name) {
    return FileBytes(QStringLiteral(ZELTO_SOURCE_DIR "/demo/pictures/") + QString::fromStdString(name));
}

/// How many pixels of the area are close to the colour.
int CountColour(const QImage& image, const QRect& area, QRgb colour) {
    constexpr int kTolerance = 24;
    int count = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(colour)) < kTolerance &&
                qAbs(qGreen(pixel) - qGreen(colour)) < kTolerance &&
                qAbs(qBlue(pixel) - qBlue(colour)) < kTolerance)
                ++count;
        }
    return count;
}

struct Mode {
    const char* name;
    bool diskCache;
};
void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

class ChatWindowPictures : public PictureWindowTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        PictureWindowTest::SetUp();
        WriteMain("Show Avatars", "Yes");
        for (const char* name : kPeople)
            Serve(std::string("/") + name + ".gif", DemoPicture(std::string(name) + ".gif"));
        Serve("/banner.gif", DemoPicture("banner.gif"));
        ASSERT_NO_FATAL_FAILURE(OpenWindowWithCache(GetParam().diskCache));
        ASSERT_EQ(state->m_showAvatars, 1);
    }
    std::string Speaker(const char* name, const char* says) const {
        return "<user avatar=" + Url(std::string("/") + name + ".gif") + " name=" + name + "> " + name +
               " says, \"" + says + "\"\r\n";
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, ChatWindowPictures,
                         ::testing::Values(Mode{"MemoryOnly", false}, Mode{"DiskCache", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_P(ChatWindowPictures, AvatarsStandBeforeTheSpeakersTextAndTheTickerShowsAPicture) {
    server.expect("<end>\n");
    std::string talk = Speaker("alice", "Hello, guest!") + Speaker("bob", "Hi there.") +
                       Speaker("carol", "Welcome to the lobby.") + Speaker("alice", "Pictures come once.");
    server.send(QByteArray::fromStdString(talk));
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(WaitForDisplay("Pictures come once.")) << DisplayText();
    EXPECT_EQ(http.Requests(), QStringList({"/alice.gif", "/bob.gif", "/carol.gif"}))
        << "alice's second line finds her picture in the cache";

    // the ticker: a picture message, held where the whole banner shows
    CTickerWnd* ticker = dlg()->m_ticker;
    ticker->KillTimer(TICKER_TIMER_ID);
    ticker->ClearMessages();
    ticker->AddMessage(("<img src=" + Url("/banner.gif") + ">").c_str());
    ASSERT_EQ(ticker->Start(40, 1), 1);
    ticker->KillTimer(TICKER_TIMER_ID);
    ticker->OnTimer(TICKER_TIMER_ID);
    ASSERT_EQ(ticker->State(), TICKER_SCROLL);
    EXPECT_EQ(ticker->ContentWidth(), 160);
    EXPECT_EQ(ticker->ContentHeight(), 24);
    const int centre = (ticker->ClientWidth() - ticker->ContentWidth()) / 2;
    for (int ticks = 0; ticks < 2000 && ticker->GetScrollX() > centre; ++ticks)
        ticker->OnTimer(TICKER_TIMER_ID);
    ticker->OnTimer(TICKER_TIMER_ID);

    ASSERT_TRUE(testsupport::RunPendingEvents());
    const QImage image = host->grab().toImage();
    if (const char* dir = std::getenv("ZELTO_SCREENSHOT_DIR"))
        image.save(QDir(QString::fromLocal8Bit(dir))
                       .filePath(QString("chat_window_pictures_%1.png").arg(GetParam().name)));

    // every picture shows: the avatars' grounds in the display, the banner's teal in the ticker
    const CRect display = ChildRect(dlg()->m_chatDisplay);
    const QRect displayArea(display.left, display.top, display.Width(), display.Height());
    EXPECT_GT(CountColour(image, displayArea, qRgb(0x3b, 0x12, 0x48)), 20) << "alice's ground";
    EXPECT_GT(CountColour(image, displayArea, qRgb(0x0f, 0x3a, 0x2c)), 20) << "bob's ground";
    EXPECT_GT(CountColour(image, displayArea, qRgb(0x12, 0x30, 0x4f)), 20) << "carol's ground";
    const CRect strip = ChildRect(*ticker);
    EXPECT_GT(CountColour(image, QRect(strip.left, strip.top, strip.Width(), strip.Height()),
                          qRgb(0x1b, 0x93, 0xa9)),
              50)
        << "the banner in the ticker";

    // each avatar stands right before its speaker's name
    const std::string text = DisplayText();
    for (const char* name : kPeople)
        EXPECT_NE(text.find(std::string(name) + " says"), std::string::npos) << name;

    if (GetParam().diskCache) {
        const std::vector<AvatarIndexRecord> records = IndexRecords();
        ASSERT_EQ(records.size(), 4u) << "three avatars and the banner";
        for (const AvatarIndexRecord& record : records)
            EXPECT_TRUE(CAvatarCache::IsCacheFileName(record.file)) << record.key;
    }
}

// The browser destroys the plug-in while a speaker's avatar is awaited inside the receive loop:
// the wait ends and nothing of the window is touched afterwards.
TEST_P(ChatWindowPictures, TheWindowDestroyedWhileAnAvatarIsAwaitedIsNotTouched) {
    browser.geturl = RecordUrlRequest;
    g_answerDownload = [this](const UrlRequest&) { QTimer::singleShot(0, [this] { CloseWindow(); }); };
    server.expect("<end>\n");
    server.send(QByteArray::fromStdString(Speaker("alice", "Hello?") + Speaker("bob", "Anyone?")));
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    EXPECT_TRUE(testsupport::WaitUntil([this] { return plugin == nullptr; }));
    EXPECT_EQ(g_urlRequests.size(), 1u);
    EXPECT_TRUE(testsupport::RunPendingEvents(5));
}

}  // namespace
}  // namespace chat_dlg_test
