#pragma once
// Benchmark helpers: a stream of chat lines picked at random (with a fixed seed) from a list, and
// a stream handed to a protocol in pieces of a fixed size, each behind the tail the previous call
// left unconsumed, with the 0 byte and spare byte after the data, as the receive loop does: a tail
// that outgrows the loop's bound loses that much and the rest is read on.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "protocol/chat_protocol.h"
#include "shell/chat_dlg.h"

/// At least size bytes of whole lines drawn from lines by a generator seeded with seed.
inline std::string MixedLines(const std::vector<std::string>& lines, unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    std::string out;
    out.reserve(size + 256);
    while (out.size() < size) out += lines[random() % lines.size()];
    return out;
}

/// Feeds the stream; afterRead, when given, runs after each piece (an event-loop turn, as between
/// the receive loop's slices).
inline void FeedInPieces(CChatProtocol& protocol, const std::string& stream, std::size_t pieceSize,
                         const std::function<void()>& afterRead = {}) {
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
        char* from = buffer.data();
        char* const end = buffer.data() + length;
        tail.clear();
        for (;;) {
            int incomplete = 0;
            char* rest = protocol.ProcessIncoming(from, static_cast<int>(end - from), &incomplete);
            if (!incomplete) break;
            if (static_cast<std::size_t>(end - rest) <= CHAT_MAX_KEPT_BYTES) {
                tail.assign(rest, end);
                break;
            }
            from = rest + CHAT_MAX_KEPT_BYTES;
        }
        if (afterRead) afterRead();
    }
}
