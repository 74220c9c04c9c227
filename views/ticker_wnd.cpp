/*
 * Drops the message text and keeps only a running count, which Start tests.
 */
#include "views/ticker_wnd.h"

CTickerWnd::CTickerWnd(ChatState*) {}

CTickerWnd::~CTickerWnd() = default;

void CTickerWnd::AddMessage(const char*) {
    ++m_messageCount;
}

int CTickerWnd::Start(int, int) {
    return m_messageCount > 0 ? 1 : 0;
}
