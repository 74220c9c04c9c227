#pragma once

#include <QString>
#include <Qt>

/// One key as the test driver presses it: the Qt key, its modifiers and the text it types.
struct CKeyStroke {
    int m_key = 0;
    Qt::KeyboardModifiers m_modifiers;
    QString m_text;
};
