// The engine's ring of events: first in, first out, 28 at most, indexes wrapping around.
#include "protocol/event_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Drain(CEventQueue& queue) {
    std::vector<int> codes;
    while (queue.GetCount() > 0) codes.push_back(queue.Pop());
    return codes;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> codes;
    for (int code = first; code <= last; ++code) codes.push_back(code);
    return codes;
}

TEST(EventQueue, AnEmptyQueueGivesNoEvent) {
    CEventQueue queue;
    EXPECT_EQ(queue.Peek(), EVENT_NONE);
    EXPECT_EQ(queue.Pop(), EVENT_NONE);
    EXPECT_EQ(queue.GetCount(), 0);
    // Popping an empty queue leaves it usable.
    EXPECT_TRUE(queue.Push(15));
    EXPECT_EQ(queue.Pop(), 15);
    EXPECT_EQ(queue.Pop(), EVENT_NONE);
}

TEST(EventQueue, CodesComeOutInTheOrderTheyWentIn) {
    CEventQueue queue;
    for (int code : {15, 13, 8}) ASSERT_TRUE(queue.Push(code));
    EXPECT_EQ(queue.Peek(), 15);
    EXPECT_EQ(queue.Peek(), 15);  // peeking takes nothing
    EXPECT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(Drain(queue), std::vector<int>({15, 13, 8}));
    EXPECT_EQ(queue.Peek(), EVENT_NONE);
}

TEST(EventQueue, AFullQueueDropsTheCode) {
    CEventQueue queue;
    for (int code = 1; code <= EVENT_QUEUE_SLOTS; ++code) ASSERT_TRUE(queue.Push(code)) << code;
    EXPECT_FALSE(queue.Push(99));
    EXPECT_EQ(queue.GetCount(), EVENT_QUEUE_SLOTS);
    EXPECT_EQ(Drain(queue), Range(1, EVENT_QUEUE_SLOTS));
}

TEST(EventQueue, IndexesWrapAroundTheRing) {
    CEventQueue queue;
    for (int code = 1; code <= EVENT_QUEUE_SLOTS; ++code) ASSERT_TRUE(queue.Push(code));
    for (int code = 1; code <= 10; ++code) ASSERT_EQ(queue.Pop(), code);
    // The tail has wrapped: ten more fit, then the ring is full again.
    for (int code = 29; code <= 38; ++code) ASSERT_TRUE(queue.Push(code)) << code;
    EXPECT_FALSE(queue.Push(99));
    EXPECT_EQ(queue.Peek(), 11);
    EXPECT_EQ(Drain(queue), Range(11, 38));

    // The engine's pattern: a few codes queued at a time, for many rounds of the ring.
    ASSERT_TRUE(queue.Push(15));
    for (int round = 0; round < 5 * EVENT_QUEUE_SLOTS; ++round) {
        ASSERT_TRUE(queue.Push(100 + round));
        ASSERT_EQ(queue.Pop(), 15) << round;
        ASSERT_TRUE(queue.Push(15));
        ASSERT_EQ(queue.Pop(), 100 + round) << round;
    }
    EXPECT_EQ(Drain(queue), std::vector<int>({15}));
}

TEST(EventQueue, ClearEmptiesAWrappedQueue) {
    CEventQueue queue;
    for (int code = 1; code <= 20; ++code) queue.Push(code);
    for (int code = 1; code <= 15; ++code) queue.Pop();
    for (int code = 21; code <= 40; ++code) queue.Push(code);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.Peek(), EVENT_NONE);
    EXPECT_EQ(queue.Pop(), EVENT_NONE);
    for (int code = 1; code <= EVENT_QUEUE_SLOTS; ++code) ASSERT_TRUE(queue.Push(code));
    EXPECT_FALSE(queue.Push(99));
    EXPECT_EQ(Drain(queue), Range(1, EVENT_QUEUE_SLOTS));
}

}  // namespace
