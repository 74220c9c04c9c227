// Compiles: the platform's public headers are all the module's code needs.
#include "platform/wnd/wnd.h"

int LayeringProbe() {
    return 0;
}
