/*
 * Turns a string into measured lines ready to draw. Lay splits the text at line breaks, then
 * expands tabs, takes out the & marks and wraps each piece as the format flags ask. A second pass
 * measures every line and shortens those wider than the box when an ellipsis flag is set. The
 * underline position travels with the text as an index, -1 for none, and is adjusted whenever the
 * text is cut.
 */
#include "platform/internal/text_layout.h"

#include <QStringList>
#include <algorithm>

#include "platform/gdi/dc.h"

namespace {

constexpr int TAB_STOP_CHARACTERS = 8;
const QString ELLIPSIS = QStringLiteral("...");

struct Paragraph {
    QString text;
    int underline = -1;
};

QStringList SplitLines(const QString& text, bool singleLine) {
    if (singleLine) {
        QString line = text;
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
        return {line};
    }
    QString normal = text;
    // The pair must be replaced first, or "\r\n" would become two breaks and add an empty line.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.split(QLatin1Char('\n'));
}

QString ExpandTabs(const QString& line, const QFontMetrics& metrics) {
    if (!line.contains(QLatin1Char('\t'))) return line;
    const int stop = TAB_STOP_CHARACTERS * std::max(1, metrics.averageCharWidth());
    const int space = std::max(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    QString out;
    for (QChar c : line) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        const int x = metrics.horizontalAdvance(out);
        // Goes to the next stop strictly after x, so a tab always advances. With stops every 40
        // pixels, x = 50 leads to 80 and x = 40 also to 80.
        const int next = (x / stop + 1) * stop;
        // Rounds up to whole spaces, so the text reaches the stop or passes it slightly: 30 pixels
        // at 4 a space take 8 spaces.
        out += QString((next - x + space - 1) / space, QLatin1Char(' '));
    }
    return out;
}

// "&x" marks x (underlined), "&&" is one "&".
Paragraph TakePrefixes(const QString& line, bool hideUnderline) {
    Paragraph paragraph;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('&') && i + 1 < line.size()) {
            ++i;
            // The index counts characters already output, not input: "A&B&&C" becomes "AB&C" with
            // underline 1. If several letters are marked, the last one wins.
            if (line[i] != QLatin1Char('&') && !hideUnderline)
                paragraph.underline = static_cast<int>(paragraph.text.size());
        } else if (line[i] == QLatin1Char('&')) {
            // A lone & at the end of the line marks nothing and is dropped.
            continue;
        }
        paragraph.text += line[i];
    }
    return paragraph;
}

// Greedy breaks between words; a word wider than the box keeps a line of its own.
std::vector<TextLine> Wrap(const Paragraph& paragraph, int boxWidth, const QFontMetrics& metrics) {
    std::vector<TextLine> lines;
    const QString& text = paragraph.text;
    const qsizetype n = text.size();
    qsizetype start = 0;
    // The body runs at least once, so an empty paragraph still yields one empty line.
    do {
        qsizetype end = start;
        while (true) {
            qsizetype next = end;
            while (next < n && text[next] == QLatin1Char(' ')) ++next;
            while (next < n && text[next] != QLatin1Char(' ')) ++next;
            if (next == end) break;
            // The test end > start lets the first word through whatever its width, which also
            // ensures that each pass moves on. At 10 pixels a character, "aa bb cc" in a box of 50
            // gives "aa bb" and "cc".
            if (end > start && metrics.horizontalAdvance(text.mid(start, next - start)) > boxWidth) break;
            end = next;
        }
        TextLine line;
        line.text = text.mid(start, end - start);
        // The underline index is relative to the paragraph and is rebased to the line that
        // contains it.
        if (paragraph.underline >= start && paragraph.underline < end)
            line.underline = paragraph.underline - static_cast<int>(start);
        lines.push_back(line);
        // The spaces at a break belong to neither line.
        start = end;
        while (start < n && text[start] == QLatin1Char(' ')) ++start;
    } while (start < n);
    return lines;
}

// Tries ever shorter beginnings until one fits. With atWord it cuts only at a space, so "one two
// three" can become "one two..." or "one...". If nothing fits, the bare ellipsis is returned even
// if it is wider than the box.
QString EndEllipsis(const QString& text, int boxWidth, const QFontMetrics& metrics, bool atWord) {
    for (qsizetype keep = text.size() - 1; keep > 0; --keep) {
        if (atWord && text[keep] != QLatin1Char(' ')) continue;
        const QString shortened = text.left(keep) + ELLIPSIS;
        if (metrics.horizontalAdvance(shortened) <= boxWidth) return shortened;
    }
    return ELLIPSIS;
}

// Keeps the last part of a path and shortens what comes before it.
QString PathEllipsis(const QString& text, int boxWidth, const QFontMetrics& metrics) {
    const qsizetype slash = std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
    // With no separator, or only one at the very start, there is nothing before the last part to
    // shorten.
    if (slash <= 0) return EndEllipsis(text, boxWidth, metrics, false);
    const QString tail = text.mid(slash);
    // For "/usr/lib/file" the first try is "/usr/li.../file" and the last ".../file". If even that
    // is too wide, the end is cut as in ordinary text.
    for (qsizetype keep = slash - 1; keep >= 0; --keep) {
        const QString shortened = text.left(keep) + ELLIPSIS + tail;
        if (metrics.horizontalAdvance(shortened) <= boxWidth) return shortened;
    }
    return EndEllipsis(text, boxWidth, metrics, false);
}

// Expects line.width to be measured already. Without an ellipsis flag a line that is too wide
// keeps its text and full width.
void Shorten(TextLine& line, UINT format, int boxWidth, const QFontMetrics& metrics) {
    if (line.width <= boxWidth) return;
    if (format & DT_PATH_ELLIPSIS) {
        line.text = PathEllipsis(line.text, boxWidth, metrics);
    } else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        line.text = EndEllipsis(line.text, boxWidth, metrics, (format & DT_WORD_ELLIPSIS) != 0);
    } else {
        return;
    }
    // After a cut at the end, an underline at or beyond the dots has lost its letter: in "one..."
    // that is index 3 and up.
    if (line.underline >= line.text.size() - ELLIPSIS.size()) line.underline = -1;
    line.width = metrics.horizontalAdvance(line.text);
}

}  // namespace

std::vector<TextLine> TextLayout::Lay(const QString& text, UINT format, int boxWidth,
                                      const QFontMetrics& metrics) {
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    std::vector<TextLine> lines;
    for (QString line : SplitLines(text, singleLine)) {
        if (format & DT_EXPANDTABS) line = ExpandTabs(line, metrics);
        Paragraph paragraph;
        if (format & DT_NOPREFIX) {
            paragraph.text = line;
        } else {
            paragraph = TakePrefixes(line, (format & DT_HIDEPREFIX) != 0);
        }
        // Single-line text is never wrapped, even when DT_WORDBREAK is set.
        if ((format & DT_WORDBREAK) && !singleLine) {
            for (TextLine& wrapped : Wrap(paragraph, boxWidth, metrics)) lines.push_back(wrapped);
        } else {
            lines.push_back(TextLine{paragraph.text, 0, paragraph.underline});
        }
    }
    for (TextLine& line : lines) {
        // Must come before Shorten, which compares this width with the box; the lines above were
        // stored without a final width.
        line.width = metrics.horizontalAdvance(line.text);
        Shorten(line, format, boxWidth, metrics);
    }
    return lines;
}
