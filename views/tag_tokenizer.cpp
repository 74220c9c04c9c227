#include "views/tag_tokenizer.h"

#include <cctype>
#include <string>

#include "platform/app/bounded_copy.h"

namespace {

constexpr char kTagStart = '<';
constexpr char kTagEnd = '>';
constexpr char kEquals = '=';
constexpr char kBlank = ' ';
constexpr char kQuote = '"';

struct Prefix {
    const char* text;
    int type;
};

// Tested in this order: the first prefix a tag begins with gives its type.
constexpr Prefix kPrefixes[] = {
    {"<A ", TAG_A},       {"</A>", TAG_A_END},       {"<CENTER>", TAG_CENTER}, {"</CENTER>", TAG_CENTER_END},
    {"<FONT ", TAG_FONT}, {"</FONT>", TAG_FONT_END}, {"<P>", TAG_P},           {"</P>", TAG_P_END},
    {"<I>", TAG_I},       {"</I>", TAG_I_END},       {"<B>", TAG_B},           {"</B>", TAG_B_END},
    {"<U>", TAG_U},       {"</U>", TAG_U_END},       {"<EFFECT ", TAG_EFFECT}, {"<IMG ", TAG_IMG},
    {"<SND", TAG_SND},    {"<USER ", TAG_USER},      {"<HR ", TAG_HR},         {"<HR>", TAG_HR},
    {"<BR>", TAG_BR},
};

bool IsSeparator(char c) {
    return c == kBlank || c == kQuote;
}

// Trimming a value's end also drops the tag's closing ">".
bool IsValueEndSeparator(char c) {
    return IsSeparator(c) || c == kTagEnd;
}

// The length of the tag that begins at text, up to its first ">" inclusive, or 0 when it has a
// NUL, CR or LF before that, a second "<", or is longer than the limit.
int ScanTag(const char* text) {
    if (text == nullptr) return 0;
    for (int count = 1; count <= CTagTokenizer::kMaxTagLength; ++count) {
        const char c = text[count - 1];
        if (c == '\0' || c == '\r' || c == '\n') return 0;
        if (c == kTagStart && count > 1) return 0;
        if (c == kTagEnd) return count;
    }
    return 0;
}

}  // namespace

void CTagTokenizer::Parse(const char* text) {
    const int length = ScanTag(text);
    if (length == 0) {
        m_ok = 0;
        return;
    }
    m_tagText.assign(text, static_cast<std::size_t>(length));
    m_length = length;
    m_type = Classify(m_tagText.c_str());
    ParseAttributes();
}

// Every "=" separates two attributes: the text before it ends with a name, the text after it holds
// the value and, when another "=" follows, the next attribute's name at its end.
void CTagTokenizer::ParseAttributes() {
    if (m_type == TAG_NONE || m_length == 0) return;
    std::size_t equals = m_tagText.find(kEquals);
    if (equals == std::string::npos) return;
    Part left{0, static_cast<int>(equals)};
    int rightFirst = left.end + 1;
    for (;;) {
        int nameFirst = 0;
        int nameLast = 0;
        if (!FindName(left, &nameFirst, &nameLast)) {
            m_ok = 0;
            return;
        }
        equals = m_tagText.find(kEquals, static_cast<std::size_t>(rightFirst));
        const bool nameFollows = equals != std::string::npos;
        const Part right{rightFirst, nameFollows ? static_cast<int>(equals) : m_length};
        // two "=" in a row leave no value at all
        if (right.first == right.end) {
            m_ok = 0;
            return;
        }
        const int valueLast = FindValueEnd(right, nameFollows);
        const int valueFirst = FindValueStart(right, valueLast);
        if (!AddItem(nameFirst, nameLast, valueFirst, valueLast)) {
            m_ok = 0;
            return;
        }
        if (!nameFollows) return;
        left = right;
        rightFirst = right.end + 1;
    }
}

// The name at the end of the left part; its first character never belongs to a name, so a part
// of separators, or of one character, has none.
bool CTagTokenizer::FindName(Part left, int* nameFirst, int* nameLast) const {
    int last = left.end - 1;
    while (last > left.first && IsSeparator(m_tagText[last])) --last;
    if (last <= left.first) return false;
    int before = last;
    while (before > left.first && !IsSeparator(m_tagText[before])) --before;
    *nameFirst = before + 1;
    *nameLast = last;
    return true;
}

// The value's last character; when the next attribute's name ends the part, the value ends before
// it. No step goes before the part's first character.
int CTagTokenizer::FindValueEnd(Part right, bool nameFollows) const {
    int last = right.end - 1;
    while (last > right.first && IsValueEndSeparator(m_tagText[last])) --last;
    if (nameFollows) {
        while (last > right.first && !IsSeparator(m_tagText[last])) --last;
        while (last > right.first && IsValueEndSeparator(m_tagText[last])) --last;
    }
    return last;
}

int CTagTokenizer::FindValueStart(Part right, int valueLast) const {
    int first = right.first;
    while (first < valueLast && IsSeparator(m_tagText[first])) ++first;
    return first;
}

bool CTagTokenizer::AddItem(int nameFirst, int nameLast, int valueFirst, int valueLast) {
    if (m_count >= kMaxItems) return false;
    auto item = std::make_unique<Item>();
    const std::string name = m_tagText.substr(static_cast<std::size_t>(nameFirst),
                                              static_cast<std::size_t>(nameLast - nameFirst + 1));
    CopyBounded(item->name, sizeof item->name, name.c_str());
    item->valueLength = valueLast - valueFirst + 1;
    item->value =
        m_tagText.substr(static_cast<std::size_t>(valueFirst), static_cast<std::size_t>(item->valueLength));
    m_items[static_cast<std::size_t>(m_count++)] = std::move(item);
    return true;
}

const CTagTokenizer::Item* CTagTokenizer::FindItem(const char* name) const {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < m_count; ++i) {
        const Item* item = m_items[static_cast<std::size_t>(i)].get();
        if (StartsWithNoCase(name, item->name)) return item;
    }
    return nullptr;
}

const char* CTagTokenizer::GetAttribute(const char* name) const {
    const Item* item = FindItem(name);
    return item ? item->value.c_str() : nullptr;
}

int CTagTokenizer::GetAttributeLength(const char* name) const {
    const Item* item = FindItem(name);
    return item ? item->valueLength : 0;
}

const char* CTagTokenizer::GetItemName(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    return m_items[static_cast<std::size_t>(index)]->name;
}

const char* CTagTokenizer::GetItemValue(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    return m_items[static_cast<std::size_t>(index)]->value.c_str();
}

void CTagTokenizer::Clear() {
    for (auto& item : m_items) item.reset();
    m_tagText.clear();
    m_count = 0;
    m_length = 0;
    m_type = TAG_NONE;
}

int CTagTokenizer::Classify(const char* tag) {
    for (const Prefix& prefix : kPrefixes) {
        if (StartsWithNoCase(tag, prefix.text)) return prefix.type;
    }
    return TAG_NONE;
}

bool CTagTokenizer::StartsWithNoCase(const char* text, const char* prefix) {
    if (text == nullptr) return false;
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (*text == '\0') return false;
        const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
        if (upper(*text) != upper(*prefix)) return false;
    }
    return true;
}
