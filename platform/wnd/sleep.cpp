// The pause belongs to the clock in use, so that a test's clock can stand in for the waiting.
#include "platform/wnd/sleep.h"

#include "platform/app/clock.h"

void Sleep(DWORD milliseconds) {
    GetClock().Sleep(milliseconds);
}
