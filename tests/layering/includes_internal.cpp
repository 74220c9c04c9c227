// Must not compile: platform/internal/ belongs to the platform's own sources.
#include "platform/internal/window_record.h"

int LayeringProbe() {
    return 0;
}
