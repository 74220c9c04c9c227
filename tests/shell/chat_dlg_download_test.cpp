// Downloads through the browser: asking without waiting, a wait that the download ends, a wait
// that times out and the mark it leaves until a late download clears it.
#include <QTimer>
#include <string>

#include "tests/shell/chat_connection_fixture.h"
#include "views/avatar_cache.h"

namespace chat_dlg_test {
namespace {

constexpr char kPicture[] = "http://pictures.example/avatar.gif";
constexpr char kOtherPicture[] = "http://pictures.example/other.gif";
/// Longer than any test runs: such a wait ends by the download or by the watchdog.
constexpr int kLongWaitSeconds = 3600;

class ChatWindowDownload : public ChatConnectionTest {
protected:
    void SetUp() override {
        ChatConnectionTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
        state = GetChatState();
        state->m_useDiskCache = 0;
        downloadPath = home.path("avatar.gif");
    }

    /// The browser delivers every download from the event loop, for the given URL.
    void DeliverLater(const std::string& deliveredUrl) {
        g_answerDownload = [this, deliveredUrl](const UrlRequest&) {
            QTimer::singleShot(0, [this, deliveredUrl] {
                dlg()->StoreDownloadedFile(downloadPath.c_str(), deliveredUrl.c_str());
            });
        };
    }

    /// FetchUrl with a long wait; should the download not end it, a watchdog does (and says so).
    int FetchAndWait(const char* url) {
        bool stillWaiting = true;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (!stillWaiting) return;
            ADD_FAILURE() << "the download did not end the wait";
            dlg()->StoreDownloadedFile(downloadPath.c_str(), url);
        });
        watchdog.start(kWaitMs);
        const int result = dlg()->FetchUrl(url, 1, kLongWaitSeconds);
        stillWaiting = false;
        return result;
    }

    ChatState* state = nullptr;
    std::string downloadPath;
};

TEST_F(ChatWindowDownload, WithoutWaitAsksTheBrowserAndAnswers0) {
    EXPECT_EQ(dlg()->FetchUrl(kPicture, 0, kLongWaitSeconds), 0);
    ASSERT_EQ(g_urlRequests.size(), 1u);
    EXPECT_EQ(g_urlRequests[0].url, kPicture);
    EXPECT_FALSE(g_urlRequests[0].hasTarget) << "a download has no target";
    EXPECT_EQ(dlg()->m_waitingForUrl, 0);
    EXPECT_EQ(state->m_urlFetchTimedOut, 0);
}

TEST_F(ChatWindowDownload, DownloadArrivingDuringTheWaitEndsIt) {
    DeliverLater(kPicture);
    EXPECT_EQ(FetchAndWait(kPicture), 1);
    EXPECT_EQ(dlg()->m_waitingForUrl, 0);
    EXPECT_STREQ(dlg()->m_avatarCache->LastDownload(), downloadPath.c_str()) << "without the disk cache";
}

TEST_F(ChatWindowDownload, AnyDownloadEndsTheWait) {
    DeliverLater(kOtherPicture);
    EXPECT_EQ(FetchAndWait(kPicture), 1);
}

TEST_F(ChatWindowDownload, DownloadDeliveredWithinTheRequest) {
    g_answerDownload = [this](const UrlRequest& request) {
        dlg()->StoreDownloadedFile(downloadPath.c_str(), request.url.c_str());
    };
    EXPECT_EQ(FetchAndWait(kPicture), 1);
}

TEST_F(ChatWindowDownload, WithTheDiskCacheTheDownloadGoesToTheCache) {
    state->m_useDiskCache = 1;
    DeliverLater(kPicture);
    EXPECT_EQ(FetchAndWait(kPicture), 1);
    EXPECT_STREQ(dlg()->m_avatarCache->LastDownload(), "")
        << "the cache keeps it, not the last-download field";
}

TEST_F(ChatWindowDownload, WaitRunsTheMessagesUntilItsTimeIsUp) {
    bool ranDuringTheWait = false;
    QTimer::singleShot(0, [&] { ranDuringTheWait = true; });
    EXPECT_EQ(dlg()->FetchUrl(kPicture, 1, 1), 0);
    EXPECT_TRUE(ranDuringTheWait);
    EXPECT_EQ(dlg()->m_waitingForUrl, 0);
    EXPECT_EQ(state->m_urlFetchTimedOut, 1);
}

TEST_F(ChatWindowDownload, TimeOutStopsFurtherRequestsUntilALateDownloadComes) {
    EXPECT_EQ(dlg()->FetchUrl(kPicture, 1, 0), 0);
    EXPECT_EQ(state->m_urlFetchTimedOut, 1);
    EXPECT_EQ(dlg()->m_waitingForUrl, 0);
    ASSERT_EQ(g_urlRequests.size(), 1u);

    EXPECT_EQ(FetchAndWait(kOtherPicture), 0);
    EXPECT_EQ(dlg()->FetchUrl(kOtherPicture, 0, 0), 0);
    EXPECT_EQ(g_urlRequests.size(), 1u) << "the browser is not asked while the mark is set";

    dlg()->StoreDownloadedFile(downloadPath.c_str(), kPicture);
    EXPECT_EQ(state->m_urlFetchTimedOut, 0) << "the late download clears the mark";
    DeliverLater(kOtherPicture);
    EXPECT_EQ(FetchAndWait(kOtherPicture), 1);
    EXPECT_EQ(g_urlRequests.size(), 2u);
}

// The browser may destroy the plug-in while a download is awaited: the wait ends at once, without
// the time-out mark, and touches nothing of the window.
TEST_F(ChatWindowDownload, WindowDestroyedDuringTheWait) {
    QTimer::singleShot(0, [this] { CloseWindow(); });
    const QDeadlineTimer bound(kWaitMs);
    CChatDlg* chat = dlg();
    EXPECT_EQ(chat->FetchUrl(kPicture, 1, kWaitMs / 1000), 0);
    EXPECT_EQ(dlg(), nullptr);
    EXPECT_FALSE(bound.hasExpired()) << "the destruction ended the wait, not its time";
    EXPECT_EQ(state->m_urlFetchTimedOut, 0);
}

}  // namespace
}  // namespace chat_dlg_test
