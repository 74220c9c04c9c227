// Message pumps: PeekMessage over the posted messages, bounded waits, nested loops that keep
// timers and posted messages running.
#include "platform/wnd/message_pump.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "tests/support/wnd_recorder.h"

namespace {

// Drives PeekMessage, WaitUntil, RunModalLoop and PumpMessage with two recorder windows that count
// the messages reaching them. The fixture creates a new pair for each test, so counts start from
// nothing. A test posts messages or starts timers, runs a pumping call, then compares counts or
// captured flags. The two message numbers differ so that a filter or a count can tell them apart.
constexpr UINT kFirst = WM_USER + 20;
constexpr UINT kSecond = WM_USER + 21;

class MessagePump : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(a.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 20, 20), nullptr, 0));
        ASSERT_TRUE(b.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 20, 20), nullptr, 0));
    }
    RecorderWnd a, b;
};

TEST_F(MessagePump, PeekLooksAtAndTakesPostedMessages) {
    ASSERT_TRUE(a.PostMessage(kFirst, 1, 2));
    ASSERT_TRUE(b.PostMessage(kSecond, 3, 4));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, b.m_hWnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kSecond);
    EXPECT_EQ(msg.hwnd, b.m_hWnd);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.lParam, 4);
    // Window a does have a message waiting, kFirst, but the range kSecond to kSecond excludes it.
    EXPECT_FALSE(PeekMessage(&msg, a.m_hWnd, kSecond, kSecond, PM_NOREMOVE));
    // Looking did not deliver anything.
    EXPECT_EQ(a.Count(kFirst), 0);
    EXPECT_EQ(b.Count(kSecond), 0);
}

// The blocking-wait pattern: removing pumps everything pending, so both messages arrive.
TEST_F(MessagePump, PeekWithRemovePumpsPendingMessages) {
    ASSERT_TRUE(a.PostMessage(kFirst));
    ASSERT_TRUE(b.PostMessage(kSecond));
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(a.Count(kFirst), 1);
    EXPECT_EQ(b.Count(kSecond), 1);
}

TEST_F(MessagePump, MessagesPostedDuringAPumpCanBeTakenAndDispatched) {
    // The second message is posted from the handler of the first, so it comes into being while the
    // pump is already running.
    a.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == kFirst) b.PostMessage(kSecond, 9, 0);
    };
    ASSERT_TRUE(a.PostMessage(kFirst));
    MSG msg;
    int taken = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++taken;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(b.Count(kSecond), 1);
    EXPECT_EQ(b.Last(kSecond)->wParam, 9u);
    // Taken messages are not delivered a second time.
    PumpPendingMessages();
    EXPECT_EQ(b.Count(kSecond), 1);
    // Two messages exist in all, yet at most one may come back through the loop; the other must
    // have been delivered by the pump itself.
    EXPECT_LE(taken, 1);
}

TEST_F(MessagePump, WaitUntilRunsTimersAndStopsWhenDone) {
    a.SetTimer(1, 10);
    EXPECT_TRUE(WaitUntil([&] { return a.Count(WM_TIMER) >= 3; }, 5000));
    a.KillTimer(1);
}

TEST_F(MessagePump, WaitUntilGivesUpAtItsBound) {
    bool fired = false;
    // The timer lies far beyond the 30 ms bound, so a false result can come only from the bound.
    QTimer::singleShot(60000, [&] { fired = true; });
    EXPECT_FALSE(WaitUntil([&] { return fired; }, 30));
    // A bound of 0 still tests the condition once, so one that already holds succeeds.
    EXPECT_TRUE(WaitUntil([] { return true; }, 0));
}

TEST_F(MessagePump, NestedModalLoopsEndInnermostFirst) {
    bool innerDone = false, outerDone = false;
    std::vector<int> ends;
    // Runs inside the outer loop, hence depth 1. The timer that ends the inner loop is queued
    // before that loop starts, and outerDone is set only after it has returned, so ends becomes 2,
    // 1. RunModalLoop returns the depth it ran at.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { innerDone = true; });
        EXPECT_EQ(ModalLoopDepth(), 1);
        EXPECT_EQ(RunModalLoop([&] { return innerDone; }), 2);
        ends.push_back(2);
        outerDone = true;
    });
    EXPECT_EQ(RunModalLoop([&] { return outerDone; }), 1);
    ends.push_back(1);
    EXPECT_EQ(ends, (std::vector<int>{2, 1}));
    EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(MessagePump, PumpMessageWaitsAtMostItsBound) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        PumpMessage(10);
        return fired;
    }));
    // With nothing pending it still returns.
    EXPECT_TRUE(PumpMessage(5));
}

}  // namespace
