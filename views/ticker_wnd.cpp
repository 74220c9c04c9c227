#include "views/ticker_wnd.h"

CTickerWnd::CTickerWnd(ChatState*) {}

CTickerWnd::~CTickerWnd() = default;
