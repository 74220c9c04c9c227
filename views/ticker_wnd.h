#pragma once
// The ticker strip in the chat window's band. For now an empty child window of the class the chat
// window registers for it; the messages, their rendering and the scrolling come with the full
// ticker.

#include "platform/wnd.h"

struct ChatState;

class CTickerWnd : public CWnd {
public:
    explicit CTickerWnd(ChatState* state);
    ~CTickerWnd() override;
};
