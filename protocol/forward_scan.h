#pragma once
// CForwardScan: a forward search through one buffer that remembers its last answer. The stream
// parsers ask "where is the next byte of this kind" from many positions of the same data (every
// "<" of a line looks for the same ">"); once a search from `from` has found `found`, no byte of the
// kind lies in between, so every later question from a position in that range has the same answer
// and costs nothing. Questions asked in increasing order therefore touch each byte once.

class CForwardScan {
public:
    /// Forgets the last answer: for new data, or a search of another bound.
    void Reset() { m_from = m_found = m_end = nullptr; }

    /// The first position at or after from and before end that accept takes; end when none. Whether
    /// accept takes a position may depend on the bytes there and after, never on from.
    template <class Accept>
    const char* Next(const char* from, const char* end, Accept accept) {
        if (end == m_end && m_from != nullptr && m_from <= from && from <= m_found) return m_found;
        const char* at = from;
        while (at < end && !accept(at)) ++at;
        m_from = from;
        m_found = at;
        m_end = end;
        return at;
    }

private:
    const char* m_from = nullptr;
    const char* m_found = nullptr;
    const char* m_end = nullptr;
};
