#pragma once
// Fuzz helper: hands the input to a protocol the way the receive loop does, in two reads split at
// a position the input chose, the unconsumed tail of the first read kept in front of the second.
// Each read ends with the 0 byte and the spare byte a protocol may use.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/chat_protocol.h"

/// One read: the kept tail, then the data; keeps what the protocol left for the next read.
inline void FeedRead(CChatProtocol& protocol, std::vector<char>& tail, const std::uint8_t* data,
                     std::size_t size) {
    std::vector<char> buffer(tail);
    buffer.insert(buffer.end(), data, data + size);
    const int length = static_cast<int>(buffer.size());
    buffer.push_back('\0');
    buffer.push_back('\0');
    int incomplete = 0;
    char* rest = protocol.ProcessIncoming(buffer.data(), length, &incomplete);
    if (!incomplete) {
        tail.clear();
        return;
    }
    if (rest < buffer.data() || rest > buffer.data() + length) __builtin_trap();
    tail.assign(rest, buffer.data() + length);
}

/// The bytes after the input's first one (which chose the split and the settings), in two reads:
/// up to split, and the rest.
inline void FeedInTwoReads(CChatProtocol& protocol, const std::uint8_t* data, std::size_t size,
                           std::size_t split) {
    std::vector<char> tail;
    FeedRead(protocol, tail, data + 1, split > 0 ? split - 1 : 0);
    const std::size_t first = split > 0 ? split : 1;
    FeedRead(protocol, tail, data + first, size - first);
}
