#pragma once
// The ticker strip in the chat window's band. For now an empty child window of the class the chat
// window registers for it; the messages, their rendering and the scrolling come with the full
// ticker.

#include "platform/wnd/wnd.h"

struct ChatState;

class CTickerWnd : public CWnd {
public:
    explicit CTickerWnd(ChatState* state);
    ~CTickerWnd() override;

    /// Appends one message in ticker markup to the list.
    void AddMessage(const char* text);
    /// Starts scrolling with the period in milliseconds and the step in pixels: 0 when the list is
    /// empty, else 1. For now it only counts the messages.
    int Start(int period, int step);
    int MessageCount() const { return m_messageCount; }

private:
    int m_messageCount = 0;
};
