// Feeds arbitrary text to the ticker's tag tokenizer the way the ticker reads a message: every tag
// from a "<" on into one tokenizer, then the lookups the ticker makes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "views/tag_tokenizer.h"

namespace {

const char* const kLookups[] = {"HREF", "TARGET", "SRC", "PAUSE", "", "S"};

void LookUp(const CTagTokenizer& tokenizer) {
    for (const char* name : kLookups) {
        const char* value = tokenizer.GetAttribute(name);
        const int length = tokenizer.GetAttributeLength(name);
        // a present attribute has a value of its stated length, at least one character
        if (value != nullptr && (length < 1 || std::strlen(value) != static_cast<std::size_t>(length)))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CTagTokenizer tokenizer;
    for (const char* tag = std::strchr(text.c_str(), '<'); tag != nullptr; tag = std::strchr(tag + 1, '<')) {
        tokenizer.Parse(tag);
        if (tokenizer.GetCount() > CTagTokenizer::kMaxItems ||
            tokenizer.GetLength() > CTagTokenizer::kMaxTagLength)
            __builtin_trap();
        LookUp(tokenizer);
    }
    // the whole input as one tag too, wherever it starts
    tokenizer.Parse(text.c_str());
    LookUp(tokenizer);
    tokenizer.Clear();
    return 0;
}
