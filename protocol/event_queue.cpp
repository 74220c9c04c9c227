/*
 * Keeps codes in a circular array in order of arrival; the separate count tells a full ring from
 * an empty one, since head and tail coincide in both.
 */
#include "protocol/event_queue.h"

BOOL CEventQueue::Push(int code) {
    if (m_count == EVENT_QUEUE_SLOTS) return FALSE;
    m_slot[m_tail] = code;
    // Slot 27 is followed by slot 0.
    m_tail = (m_tail + 1) % EVENT_QUEUE_SLOTS;
    ++m_count;
    return TRUE;
}

int CEventQueue::Pop() {
    if (m_count == 0) return EVENT_NONE;
    const int code = m_slot[m_head];
    m_slot[m_head] = EVENT_NONE;
    m_head = (m_head + 1) % EVENT_QUEUE_SLOTS;
    --m_count;
    return code;
}

int CEventQueue::Peek() const {
    return m_count == 0 ? EVENT_NONE : m_slot[m_head];
}

void CEventQueue::Clear() {
    for (int& slot : m_slot) slot = EVENT_NONE;
    m_head = 0;
    m_tail = 0;
    m_count = 0;
}
