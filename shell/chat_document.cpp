#include "shell/chat_document.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "platform/app/bounded_copy.h"

namespace {

constexpr char kRoomTypeWord[] = "zelto";

/// A keyword, how its value ends and how much of it is kept.
struct KeywordRule {
    const char* word;
    bool wholeLine;
    int size;
};

// In the order they are tested: the first keyword that begins a line wins.
constexpr KeywordRule kKeywords[ChatDocument::KEY_COUNT] = {
    {"type", false, CHAT_DOC_TYPE_SIZE},  {"server", false, CHAT_FIELD_SIZE},
    {"port", false, CHAT_FIELD_SIZE},     {"channel", false, CHAT_FIELD_SIZE},
    {"room", false, CHAT_FIELD_SIZE},     {"username", false, CHAT_FIELD_SIZE},
    {"password", false, CHAT_FIELD_SIZE}, {"cookie", false, CHAT_FIELD_SIZE},
    {"title", true, CHAT_FIELD_SIZE},
};

bool IsLineEnd(int ch) {
    return ch == '\r' || ch == '\n';
}

const char* SkipBlanks(const char* text) {
    while (*text == ' ') ++text;
    return text;
}

}  // namespace

BOOL ChatDocument::Read(const char* path) {
    if (path == nullptr) return FALSE;
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return FALSE;
    char line[CHAT_DOC_LINE_SIZE];
    int length = 0;
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) {
        if (IsLineEnd(ch)) {
            // line ends before a line are skipped, so an empty line is never taken
            if (length > 0) {
                line[length] = '\0';
                TakeLine(line);
                length = 0;
            }
            continue;
        }
        if (length < CHAT_DOC_LINE_SIZE - 1) line[length++] = static_cast<char>(ch);
    }
    // a path that opens but cannot be read (a directory) is no document
    const bool unreadable = std::ferror(file) != 0;
    std::fclose(file);
    if (unreadable) {
        *this = ChatDocument{};
        return FALSE;
    }
    return TRUE;
}

void ChatDocument::TakeLine(const char* line) {
    const char* text = SkipBlanks(line);
    for (int keyword = 0; keyword < KEY_COUNT; ++keyword) {
        const KeywordRule& rule = kKeywords[keyword];
        const std::size_t wordLength = std::strlen(rule.word);
        if (strncasecmp(text, rule.word, wordLength) != 0) continue;
        const char* value = SkipBlanks(text + wordLength);
        std::size_t valueLength = rule.wholeLine ? std::strlen(value) : std::strcspn(value, " ");
        // a value longer than its field is cut
        CopyBounded(m_values[keyword], static_cast<std::size_t>(rule.size), value, valueLength);
        m_present[keyword] = 1;
        return;
    }
}

int ChatDocument::ProtocolType() const {
    return std::strcmp(m_values[KEY_TYPE], kRoomTypeWord) == 0 ? PROTOCOL_ROOM : PROTOCOL_IRC;
}
