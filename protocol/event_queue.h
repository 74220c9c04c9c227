#pragma once
// The ring of pending file-transfer engine events: codes go in at the tail and come out at the head,
// at most 28 at a time.

#include "platform/wnd/win_types.h"

/// The number of slots of the ring.
inline constexpr int EVENT_QUEUE_SLOTS = 28;
/// The code that stands for no event (what an empty queue gives).
inline constexpr int EVENT_NONE = 0;

class CEventQueue {
public:
    /// Stores the code at the tail; FALSE (the code dropped) when 28 are queued.
    BOOL Push(int code);
    /// Takes the code at the head; EVENT_NONE when the queue is empty.
    int Pop();
    /// The code at the head, left in place; EVENT_NONE when the queue is empty.
    int Peek() const;
    /// Empties the queue.
    void Clear();
    /// The number of queued codes.
    int GetCount() const { return m_count; }

private:
    int m_slot[EVENT_QUEUE_SLOTS] = {};
    int m_head = 0;  // next to take
    int m_tail = 0;  // next free
    int m_count = 0;
};
