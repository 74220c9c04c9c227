// The ticker in a real chat window, its ticks driven one by one: the state table, the markup of a
// message, the scroll positions, picture messages from the avatar cache over loopback HTTP, the
// click, the request for new messages sent to the scripted room server, and a window destroyed
// while a picture is awaited.
#include "views/ticker_wnd.h"

#include <QDeadlineTimer>
#include <string>

#include "tests/shell/avatar_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/fake_clock.h"
#include "tests/support/param_name.h"
#include "views/chat_input.h"
#include "views/gif_reader.h"
#include "views/tag_tokenizer.h"

namespace chat_dlg_test {
namespace {

/// More ticks than any message in these tests needs; a ticker that never ends fails at this bound.
constexpr int kMostTicks = 20000;

class Ticker : public PictureWindowTest {
protected:
    void SetUp() override {
        PictureWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindowWithCache(false));
        ticker = dlg()->m_ticker;
        ASSERT_NE(ticker, nullptr);
    }

    /// Starts the list and stops the real timer: the test gives every tick itself.
    int StartDriven(int period, int step) {
        const int started = ticker->Start(period, step);
        ticker->KillTimer(TICKER_TIMER_ID);
        return started;
    }
    void Tick() { ticker->OnTimer(TICKER_TIMER_ID); }
    /// Ticks until the state is reached; the number of ticks given, or -1 at the bound.
    int TickUntil(int wanted) {
        for (int ticks = 0; ticks < kMostTicks; ++ticks) {
            if (ticker->State() == wanted) return ticks;
            Tick();
        }
        return -1;
    }
    int TextWidth(const std::string& text) { return ticker->OffscreenDC()->GetTextExtent(text).cx; }

    CTickerWnd* ticker = nullptr;
};

TEST_F(Ticker, StartWithAnEmptyListChangesNothing) {
    EXPECT_EQ(ticker->State(), TICKER_IDLE);
    EXPECT_EQ(ticker->Start(40, 1), 0);
    EXPECT_EQ(ticker->State(), TICKER_IDLE);
    EXPECT_EQ(ticker->CurrentIndex(), -1);
    EXPECT_EQ(ticker->Step(), 1);
    EXPECT_EQ(ticker->Period(), 40) << "the period is stored all the same";
}

// One message through every state: prepared in one tick, scrolled from the right edge until its
// right end has passed the left edge, then the end of the list.
TEST_F(Ticker, AMessageGoesThroughEveryStateOnce) {
    const struct {
        int given;
        int step;
    } rows[] = {{1, 1}, {2, 2}, {0, 1}, {3, 3}};
    for (const auto& row : rows) {
        ticker->AddMessage("Hello ticker");
        ASSERT_EQ(StartDriven(30, row.given), 1);
        EXPECT_EQ(ticker->Step(), row.step) << "a step of 0 is 1";
        EXPECT_EQ(ticker->State(), TICKER_PREPARE);
        EXPECT_EQ(ticker->CurrentIndex(), 0);
        Tick();
        ASSERT_EQ(ticker->State(), TICKER_SCROLL);
        EXPECT_EQ(ticker->MessageText(), "Hello ticker");
        const int width = ticker->ContentWidth();
        EXPECT_EQ(width, TextWidth("Hello ticker") + 2);
        EXPECT_EQ(ticker->GetScrollX(), ticker->ClientWidth()) << "the first frame at the right edge";

        const int travel = ticker->ClientWidth() + width;
        const int expectedTicks = (travel + row.step - 1) / row.step + 1;
        EXPECT_EQ(TickUntil(TICKER_NEXT), expectedTicks) << "step " << row.step;
        EXPECT_EQ(ticker->TickCount(), 0);
        Tick();
        EXPECT_EQ(ticker->State(), TICKER_FINISH);
        Tick();
        EXPECT_EQ(ticker->State(), TICKER_IDLE);
        EXPECT_EQ(ticker->MessageCount(), 0) << "the list is emptied";
        EXPECT_EQ(ticker->CurrentIndex(), -1);
        EXPECT_EQ(ticker->Step(), 1);
        EXPECT_EQ(ticker->MessageText(), "");
    }
}

struct Markup {
    const char* message;
    const char* text;
    const char* link;
    const char* target;
    const char* picture;
    int pause;  // -1: no pause request
};
void PrintTo(const Markup& row, std::ostream* out) {
    *out << '"' << row.message << '"';
}

class TickerMarkup : public Ticker, public ::testing::WithParamInterface<Markup> {};

TEST_P(TickerMarkup, TheTagsFillTheFieldsAndTheRestIsText) {
    const Markup& row = GetParam();
    ticker->AddMessage(row.message);
    ASSERT_EQ(StartDriven(40, 1), 1);
    Tick();
    EXPECT_EQ(ticker->State(), TICKER_SCROLL) << "rendered in one tick";
    EXPECT_EQ(ticker->MessageText(), row.text);
    EXPECT_EQ(ticker->LinkAddress(), row.link);
    EXPECT_EQ(ticker->LinkTarget(), row.target);
    EXPECT_EQ(ticker->PictureAddress(), row.picture);
    EXPECT_EQ(ticker->PauseRequested(), row.pause >= 0 ? 1 : 0);
    if (row.pause >= 0) {
        EXPECT_EQ(ticker->PauseLength(), row.pause);
    }
    EXPECT_EQ(ticker->ContentWidth(), TextWidth(row.text) + 2);
}

const Markup kMarkups[] = {
    {"Plain words", "Plain words", "", "", "", -1},
    {"<a href=\"http://news.example/\" target=\"news\">Read it</a>", "Read it", "http://news.example/",
     "news", "", -1},
    {"<A HREF=first.html>one</A> and <a href=second.html>two</a>", "one and two", "first.html", "", "", -1},
    {"<a >no link</a>", "no link", "", "", "", -1},
    {"<effect pause=3>Hold on", "Hold on", "", "", "", 3},
    {"<EFFECT PAUSE=  12>x", "x", "", "", "", 12},
    {"<effect pause=soon>x", "x", "", "", "", 0},
    {"<b>bold</b> <i>and</i> <font color=red>more</font>", "bold and more", "", "", "", -1},
    {"<b><i></i></b>", "", "", "", "", -1},
    {"", "", "", "", "", -1},
    // a "<" without ">": the text before it is the message
    {"Before <a href=x.html and never closed", "Before ", "", "", "", -1},
    {"a > b", "a > b", "", "", "", -1},
    {"<a > <effect pause=3> Welcome to the zelto Plugin version 2.2. You are logged on to: 127.0.0.1 </a>",
     "  Welcome to the zelto Plugin version 2.2. You are logged on to: 127.0.0.1 ", "", "", "", 3},
};
INSTANTIATE_TEST_SUITE_P(Messages, TickerMarkup, ::testing::ValuesIn(kMarkups),
                         testsupport::NumberedPrintedName());

// A message's tags may carry more attributes than the tokenizer holds: the first ones count and the
// rest are dropped.
TEST_F(Ticker, AttributesBeyondTheTokenizersRecordAreDropped) {
    std::string message;
    for (int i = 0; i < CTagTokenizer::kMaxItems; ++i) message += "<font x" + std::to_string(i) + "=1>";
    message += "<a href=late.html>late</a>";
    ticker->AddMessage(message.c_str());
    ASSERT_EQ(StartDriven(40, 1), 1);
    Tick();
    EXPECT_EQ(ticker->State(), TICKER_SCROLL);
    EXPECT_EQ(ticker->MessageText(), "late");
    EXPECT_EQ(ticker->LinkAddress(), "") << "the link tag's attribute was one too many";
}

TEST_F(Ticker, MessagesFollowOneAnotherAndOneAddedMeanwhileIsShownInTheSamePass) {
    ticker->AddMessage("first");
    ticker->AddMessage("second");
    ASSERT_EQ(StartDriven(40, 2), 1);
    ASSERT_GE(TickUntil(TICKER_NEXT), 0);
    ticker->AddMessage("third");
    Tick();
    EXPECT_EQ(ticker->State(), TICKER_PREPARE);
    EXPECT_EQ(ticker->CurrentIndex(), 1);
    Tick();
    EXPECT_EQ(ticker->MessageText(), "second");
    ASSERT_GE(TickUntil(TICKER_NEXT), 0);
    Tick();
    Tick();
    EXPECT_EQ(ticker->MessageText(), "third");
    ASSERT_GE(TickUntil(TICKER_FINISH), 0);
}

TEST_F(Ticker, StartWhileScrollingBeginsAgainWithTheFirstMessage) {
    ticker->AddMessage("<a href=one.html>one</a>");
    ticker->AddMessage("two");
    ASSERT_EQ(StartDriven(40, 1), 1);
    ASSERT_GE(TickUntil(TICKER_NEXT), 0);
    Tick();
    Tick();
    for (int i = 0; i < 5; ++i) Tick();
    ASSERT_EQ(ticker->MessageText(), "two");
    ASSERT_EQ(StartDriven(30, 2), 1);
    EXPECT_EQ(ticker->State(), TICKER_PREPARE);
    EXPECT_EQ(ticker->CurrentIndex(), 0);
    Tick();
    EXPECT_EQ(ticker->MessageText(), "one");
    EXPECT_EQ(ticker->LinkAddress(), "one.html");
    EXPECT_EQ(ticker->TickCount(), 0);
}

// The strip shows the message where the tick put it: black text on white.
TEST_F(Ticker, TheTextIsDrawnIntoTheStripAtItsPosition) {
    ticker->AddMessage("WWWWWWWW");
    ASSERT_EQ(StartDriven(40, 2), 1);
    const int half = ticker->ClientWidth() / 2;
    Tick();
    while (ticker->State() == TICKER_SCROLL && ticker->GetScrollX() > half) Tick();
    ASSERT_EQ(ticker->State(), TICKER_SCROLL);
    QApplication::processEvents();
    const QImage strip = WidgetOf(*ticker)->grab().toImage();
    const int drawnAt = ticker->GetScrollX() + 2;  // the last frame drawn, one step back
    int darkLeft = strip.width();
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (qGray(strip.pixel(x, y)) < 64) darkLeft = std::min(darkLeft, x);
    EXPECT_GE(darkLeft, drawnAt);
    EXPECT_LE(darkLeft, drawnAt + 4) << "the text starts one pixel into its box";
}

// ---- the pause at the centre ----

class TickerPause : public Ticker {
protected:
    int Centre() const { return (ticker->ClientWidth() - ticker->ContentWidth()) / 2; }
    /// Ticks until the message stands at the centre or has passed it; true when it stands there.
    bool TickToCentre() {
        for (int ticks = 0; ticks < kMostTicks && ticker->State() == TICKER_SCROLL; ++ticks) {
            if (ticker->GetScrollX() <= Centre()) return ticker->GetScrollX() == Centre();
            Tick();
        }
        return false;
    }
    /// Whether the tick counter stands still over a few ticks.
    bool Held() {
        const int before = ticker->TickCount();
        for (int i = 0; i < 5; ++i) Tick();
        return ticker->TickCount() == before;
    }

    testsupport::FakeClock clock;
};

// The clock counts whole seconds: a pause of 3 that starts late in a second ends a little after 2.
TEST_F(TickerPause, APauseHoldsTheMessageAtTheCentreForItsWholeSeconds) {
    const struct {
        DWORD intoTheSecond;  // milliseconds of the current second gone when the pause starts
        DWORD held;           // still held after this long
        DWORD released;       // moving again after this long
    } rows[] = {{0, 2999, 3000}, {999, 2000, 2001}, {500, 2499, 2500}};
    for (const auto& row : rows) {
        ticker->AddMessage("<effect pause=3>Hold on");
        ASSERT_EQ(StartDriven(40, 1), 1);
        Tick();
        ASSERT_TRUE(TickToCentre());
        clock.SetTime(clock.GetTime() + 1);  // at the start of a second
        clock.Advance(row.intoTheSecond);
        Tick();
        EXPECT_NE(ticker->PauseStart(), 0);
        EXPECT_TRUE(Held());
        clock.Advance(row.held);
        EXPECT_TRUE(Held()) << "after " << row.held << " ms";
        EXPECT_EQ(ticker->PauseRequested(), 1);
        clock.Advance(row.released - row.held);
        Tick();
        EXPECT_EQ(ticker->PauseRequested(), 0) << "after " << row.released << " ms";
        EXPECT_EQ(ticker->GetScrollX(), Centre()) << "the tick that ends the pause does not move";
        EXPECT_FALSE(Held());
        EXPECT_EQ(ticker->PauseStart(), 0);
        ASSERT_GE(TickUntil(TICKER_IDLE), 0) << "no second pause";
    }
}

TEST_F(TickerPause, AMessageWiderThanTheStripPausesAtItsNegativeCentre) {
    std::string wide = "<effect pause=1>";
    for (int i = 0; i < 40; ++i) wide += "wide words ";
    ticker->AddMessage(wide.c_str());
    ASSERT_EQ(StartDriven(40, 1), 1);
    Tick();
    ASSERT_GT(ticker->ContentWidth(), ticker->ClientWidth());
    EXPECT_LT(Centre(), 0);
    ASSERT_TRUE(TickToCentre());
    Tick();
    EXPECT_TRUE(Held());
    clock.Advance(1000);
    Tick();
    EXPECT_FALSE(Held());
}

// With a step of 2 only every other position is visited: the pause happens only when the centre is
// one of them.
TEST_F(TickerPause, AtStep2TheCentreIsMetOnlyWhenItsDistanceFromTheEdgeIsEven) {
    bool sawPause = false;
    bool sawPassing = false;
    for (const char* text :
         {"a", "ab", "abc", "abcd", "abcde", "abcdef", "Hello", "Hello!", "tick", "ticker"}) {
        ticker->AddMessage((std::string("<effect pause=2>") + text).c_str());
        ASSERT_EQ(StartDriven(30, 2), 1);
        Tick();
        const bool even = (ticker->ClientWidth() - Centre()) % 2 == 0;
        const bool stands = TickToCentre();
        EXPECT_EQ(stands, even) << text;
        if (stands) {
            Tick();
            EXPECT_TRUE(Held()) << text;
            clock.Advance(2000);
        }
        (even ? sawPause : sawPassing) = true;
        ASSERT_GE(TickUntil(TICKER_IDLE), 0) << text;
    }
    EXPECT_TRUE(sawPause);
    EXPECT_TRUE(sawPassing);
}

TEST_F(TickerPause, APauseOfZeroSecondsIsNoPause) {
    ticker->AddMessage("<effect pause=0>Go");
    ASSERT_EQ(StartDriven(40, 1), 1);
    Tick();
    EXPECT_EQ(ticker->PauseRequested(), 1);
    ASSERT_TRUE(TickToCentre());
    EXPECT_FALSE(Held());
}

// ---- the click ----

TEST_F(Ticker, AClickOpensTheLinkInItsTargetOrTheDefaultWindow) {
    const struct {
        const char* message;
        const char* target;  // nullptr: no link opened
    } rows[] = {
        {"<a href=\"http://news.example/\" target=\"news\">news</a>", "news"},
        {"<a href=\"http://news.example/\">news</a>", "RaridoDisp"},
        {"<a >nothing</a>", nullptr},
    };
    for (const auto& row : rows) {
        g_urlRequests.clear();
        ticker->AddMessage(row.message);
        ASSERT_EQ(StartDriven(40, 1), 1);
        Tick();
        ticker->SetFocus();
        QTest::mouseClick(WidgetOf(*ticker), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_TRUE(dlg()->IsInputFocused()) << row.message;
        if (row.target == nullptr) {
            EXPECT_TRUE(g_urlRequests.empty()) << row.message;
        } else {
            ASSERT_EQ(g_urlRequests.size(), 1u) << row.message;
            EXPECT_EQ(g_urlRequests[0].url, "http://news.example/");
            EXPECT_EQ(g_urlRequests[0].target, row.target);
        }
        ticker->ClearMessages();
    }
}

// ---- picture messages ----

TEST_F(Ticker, APictureMessageShowsThePictureAtItsOwnSize) {
    Serve("/ticker/banner.gif", GifFixture("good_100x60_8bit.gif"));
    const std::string message = "<img src=" + Url("/ticker/banner.gif") + ">Sale";
    ticker->AddMessage(message.c_str());
    ASSERT_EQ(StartDriven(40, 1), 1);
    Tick();
    ASSERT_EQ(ticker->State(), TICKER_SCROLL);
    EXPECT_NE(ticker->Picture(), nullptr);
    EXPECT_EQ(ticker->ContentWidth(), 100);
    EXPECT_EQ(ticker->ContentHeight(), TICKER_BITMAP_HEIGHT) << "cut to the strip's bitmap";
    EXPECT_EQ(HttpRequests(), 1);
    EXPECT_EQ(ticker->MessageText(), "Sale");

    // the picture's top-left pixels, and white beyond its width
    const QByteArray gif = GifFixture("good_100x60_8bit.gif");
    CGifReader reader(reinterpret_cast<const BYTE*>(gif.constData()), static_cast<std::size_t>(gif.size()),
                      nullptr);
    CDC pictureDC;
    pictureDC.CreateCompatibleDC(ticker->OffscreenDC());
    CBitmap* old = pictureDC.SelectObject(CBitmap::FromHandle(reader.GetBitmap()));
    for (const CPoint at : {CPoint(0, 0), CPoint(99, 0), CPoint(50, 29), CPoint(0, 29)})
        EXPECT_EQ(ticker->OffscreenDC()->GetPixel(at), pictureDC.GetPixel(at)) << at.x << "," << at.y;
    EXPECT_EQ(ticker->OffscreenDC()->GetPixel(100, 5), RGB(255, 255, 255));
    EXPECT_EQ(ticker->OffscreenDC()->GetPixel(1999, 29), RGB(255, 255, 255));
    pictureDC.SelectObject(old);
    DeleteObject(reader.GetBitmap());

    // the next pass finds it in the cache
    ASSERT_GE(TickUntil(TICKER_IDLE), 0);
    ticker->AddMessage(message.c_str());
    ASSERT_EQ(StartDriven(40, 1), 1);
    Tick();
    EXPECT_EQ(ticker->State(), TICKER_SCROLL);
    EXPECT_EQ(HttpRequests(), 1);
}

// A picture that cannot be had keeps the message for a few ticks, each asking again; then the
// message is shown as its text and the ticker moves on to ask for new messages.
TEST_F(Ticker, APictureThatNeverComesIsAskedForAFewTimesThenTheTextIsShown) {
    for (const bool diskCache : {false, true}) {
        state->m_useDiskCache = diskCache ? 1 : 0;
        state->m_urlFetchTimedOut = 1;  // an earlier wait ran out: downloads fail at once
        const std::string message =
            "<img src=" + Url(diskCache ? "/ticker/none-disk.gif" : "/ticker/none.gif") + ">Fallback";
        ticker->AddMessage(message.c_str());
        ASSERT_EQ(StartDriven(40, 1), 1);
        for (int attempt = 0; attempt < TICKER_PICTURE_ATTEMPTS; ++attempt) {
            Tick();
            EXPECT_EQ(ticker->State(), TICKER_PREPARE) << "attempt " << attempt;
        }
        Tick();
        EXPECT_EQ(ticker->State(), TICKER_SCROLL);
        EXPECT_EQ(ticker->Picture(), nullptr);
        EXPECT_EQ(ticker->ContentWidth(), TextWidth("Fallback") + 2);
        EXPECT_GE(TickUntil(TICKER_IDLE), 0) << "the ticker leaves the message";
    }
}

// The browser destroys the plug-in while the ticker's picture is awaited: the wait ends, and
// neither the ticker nor the cache nor the window is touched afterwards.
TEST_F(Ticker, TheWindowDestroyedWhileAPictureIsAwaitedIsNotTouched) {
    browser.geturl = RecordUrlRequest;
    g_answerDownload = [this](const UrlRequest&) { QTimer::singleShot(0, [this] { CloseWindow(); }); };
    const std::string message = "<img src=http://pictures.invalid/never.gif>Never";
    ticker->AddMessage(message.c_str());
    ASSERT_EQ(ticker->Start(1, 1), 1);  // the real timer: the tick comes from the event loop
    const QDeadlineTimer bound(kWaitMs);
    EXPECT_TRUE(testsupport::WaitUntil([this] { return plugin == nullptr; }, kWaitMs));
    EXPECT_FALSE(bound.hasExpired()) << "the destruction ended the wait, not its time";
    ASSERT_EQ(g_urlRequests.size(), 1u);
    EXPECT_EQ(g_urlRequests[0].url, "http://pictures.invalid/never.gif");
    // the event loop runs on with the window gone
    EXPECT_TRUE(testsupport::RunPendingEvents(5));
}

// ---- the server's side ----

// After its last message the ticker asks the room server for new ones.
TEST_F(Ticker, TheLastMessageGoneTheServerIsAskedForMore) {
    server.expect("<end>\n");  // the login block
    server.expect(TICKER_REQUEST);
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil([this] { return ticker->MessageCount() == 1; }))
        << "the welcome message";
    ticker->KillTimer(TICKER_TIMER_ID);
    ticker->ClearMessages();
    ticker->AddMessage("The last message");
    ASSERT_EQ(StartDriven(40, 2), 1);
    ASSERT_GE(TickUntil(TICKER_IDLE), 0);
    EXPECT_TRUE(server.waitForScriptDone(kWaitMs)) << server.describeState().toStdString();
    EXPECT_TRUE(server.received().endsWith(TICKER_REQUEST));

    // idle, the ticker sends nothing more; in a mode without raw sending it sends nothing at all
    const QByteArray before = server.received();
    Tick();
    state->m_protocol = &dlg()->m_ircClient;
    ticker->AddMessage("irc");
    ASSERT_EQ(StartDriven(40, 2), 1);
    ASSERT_GE(TickUntil(TICKER_IDLE), 0);
    state->m_protocol = &dlg()->m_roomEngine;
    ASSERT_EQ(dlg()->m_chatSocket.SendString("probe\n"), 0);
    ASSERT_TRUE(server.waitForReceived(QByteArray(before) + "probe\n", kWaitMs));
    EXPECT_EQ(server.received(), before + "probe\n");
}

}  // namespace
}  // namespace chat_dlg_test
