/*
 * Discards the event and both its values, keeping no state.
 */
#include "shell/transfer_notify.h"

int TransferNotify(int, std::intptr_t, std::intptr_t) {
    return 0;
}
