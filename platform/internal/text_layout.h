#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: the lines DrawText shows for a text, a format and a box width.

#include <QFontMetrics>
#include <QString>
#include <vector>

#include "platform/wnd/win_types.h"

/// One line as it is drawn.
struct TextLine {
    QString text;
    int width = 0;
    /// Index of the character the prefix "&" marks (underlined), or -1.
    int underline = -1;
};

class TextLayout {
public:
    /// Splits text into lines (at line ends unless DT_SINGLELINE, and between words past boxWidth
    /// with DT_WORDBREAK), expands tabs (DT_EXPANDTABS), takes out the prefix characters unless
    /// DT_NOPREFIX and shortens lines wider than boxWidth with "..." (DT_END_ELLIPSIS,
    /// DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS).
    static std::vector<TextLine> Lay(const QString& text, UINT format, int boxWidth,
                                     const QFontMetrics& metrics);
};
