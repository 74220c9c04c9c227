#pragma once
// Reads one markup tag of a ticker message at a time, from "<" to ">", classifies it by its prefix
// and keeps its NAME=VALUE attributes in a small record. The same tokenizer can go on to more tags:
// their attributes accumulate until Clear, and a lookup answers with the first one added.

#include <array>
#include <memory>
#include <string>

/// Tag types, by the prefix a tag begins with (letter case ignored).
enum TagType {
    TAG_NONE = 0,
    TAG_A = 1,
    TAG_A_END = 2,
    TAG_P = 3,
    TAG_P_END = 4,
    TAG_I = 5,
    TAG_I_END = 6,
    TAG_B = 7,
    TAG_B_END = 8,
    TAG_U = 9,
    TAG_U_END = 10,
    TAG_IMG = 11,
    TAG_SND = 12,
    TAG_EFFECT = 13,
    TAG_HR = 14,
    TAG_BR = 15,
    TAG_USER = 16,
    TAG_CENTER = 17,
    TAG_CENTER_END = 18,
    TAG_FONT = 19,
    TAG_FONT_END = 20,
};

class CTagTokenizer {
public:
    /// The longest tag read, "<" and ">" included.
    static constexpr int kMaxTagLength = 1024;
    /// The most attributes the record holds until it is cleared.
    static constexpr int kMaxItems = 50;
    /// The size of an attribute's name field, its NUL included: longer names are cut.
    static constexpr int kNameSize = 16;

    CTagTokenizer() = default;
    ~CTagTokenizer() { Clear(); }
    CTagTokenizer(const CTagTokenizer&) = delete;
    CTagTokenizer& operator=(const CTagTokenizer&) = delete;

    /// Reads the tag that begins at text and adds its attributes. A NUL, CR or LF before the ">", a
    /// second "<", or no ">" within kMaxTagLength characters fails: ok becomes 0 and the record keeps
    /// the previous tag. An attribute without a name also sets ok to 0, keeping the items made so
    /// far, and so does one more attribute than the record holds (it and the rest are dropped).
    void Parse(const char* text);
    /// The value of the first attribute whose name begins the wanted name (letter case ignored),
    /// or NULL. A value has at least one character.
    const char* GetAttribute(const char* name) const;
    /// The length of that value, or 0 when there is no such attribute.
    int GetAttributeLength(const char* name) const;
    /// Forgets the tag and every attribute; the ok flag stays as it is.
    void Clear();

    int IsOk() const { return m_ok; }
    int GetType() const { return m_type; }
    int GetLength() const { return m_length; }
    int GetCount() const { return m_count; }
    /// The last tag read, "<" to ">", or NULL.
    const char* GetTagText() const { return m_length ? m_tagText.c_str() : nullptr; }
    /// The name and the value of the index'th attribute held, in the order added; NULL past the last.
    const char* GetItemName(int index) const;
    const char* GetItemValue(int index) const;

    /// The type of a tag text: that of the first prefix in the table that it begins with.
    static int Classify(const char* tag);
    /// Whether text begins with prefix, letter case ignored; a shorter text does not.
    static bool StartsWithNoCase(const char* text, const char* prefix);

private:
    struct Item {
        char name[kNameSize];
        int valueLength;
        std::string value;
    };
    /// A stretch of the tag text, first to last character; index 0 is first.
    struct Part {
        int first;
        int end;  // one past the last
    };

    void ParseAttributes();
    bool FindName(Part left, int* nameFirst, int* nameLast) const;
    int FindValueEnd(Part right, bool nameFollows) const;
    int FindValueStart(Part right, int valueEnd) const;
    bool AddItem(int nameFirst, int nameLast, int valueFirst, int valueLast);
    const Item* FindItem(const char* name) const;

    int m_ok = 1;
    std::string m_tagText;
    int m_length = 0;
    int m_type = TAG_NONE;
    int m_count = 0;
    std::array<std::unique_ptr<Item>, kMaxItems> m_items;
};
