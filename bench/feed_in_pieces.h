#pragma once
// Benchmark helper: hands a stream to a protocol in pieces of a fixed size, each behind the tail
// the previous call left unconsumed, with the 0 byte and spare byte after the data, as the receive
// loop does.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "protocol/chat_protocol.h"

inline void FeedInPieces(CChatProtocol& protocol, const std::string& stream, std::size_t pieceSize) {
    std::vector<char> buffer;
    std::string tail;
    for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
        const std::size_t count = std::min(stream.size() - at, pieceSize);
        buffer.assign(tail.begin(), tail.end());
        buffer.insert(buffer.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                      stream.begin() + static_cast<std::ptrdiff_t>(at + count));
        const int length = static_cast<int>(buffer.size());
        buffer.push_back('\0');
        buffer.push_back('\0');
        int incomplete = 0;
        char* rest = protocol.ProcessIncoming(buffer.data(), length, &incomplete);
        if (incomplete)
            tail.assign(rest, buffer.data() + length);
        else
            tail.clear();
    }
}
