#pragma once
// A protocol stand-in that records what the chat code hands it: the texts to send, and every
// buffer of the receive loop, split into lines. What follows the last line feed of a buffer is
// kept back as an unfinished item, as a real protocol does.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "protocol/chat_protocol.h"
#include "protocol/room_protocol.h"

namespace testsupport {

template <class Base>
class RecordingProtocolOf : public Base {
public:
    void SendInput(const char* text) override { inputs.emplace_back(text); }
    void SendRaw(const char* text) override { raws.emplace_back(text); }

    char* ProcessIncoming(char* buffer, int length, int* incomplete) override {
        buffers.emplace_back(buffer, static_cast<std::size_t>(length));
        terminated.push_back(buffer[length] == '\0');
        int lineStart = 0;
        for (int i = 0; i < length; ++i) {
            if (buffer[i] != '\n') continue;
            const std::string line(buffer + lineStart, static_cast<std::size_t>(i - lineStart));
            lineStart = i + 1;
            lines.push_back(line);
            if (onLine) onLine(line);
        }
        if (lineStart == length) return nullptr;
        *incomplete = 1;
        return buffer + lineStart;
    }

    /// Every line seen so far, joined with line feeds.
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    std::vector<std::string> inputs;
    std::vector<std::string> raws;
    std::vector<std::string> buffers;
    /// Whether each buffer had its 0 byte after the data.
    std::vector<bool> terminated;
    std::vector<std::string> lines;
    /// Called for each complete line as it is seen.
    std::function<void(const std::string&)> onLine;
};

using RecordingProtocol = RecordingProtocolOf<CChatProtocol>;
/// The room protocol with its sending recorded instead of going to the socket.
using RecordingRoomProtocol = RecordingProtocolOf<CRoomProtocol>;

}  // namespace testsupport
