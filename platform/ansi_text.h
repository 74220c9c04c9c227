#pragma once
// Inside the platform only: the module's texts are 8-bit ANSI; Qt's are Unicode. Latin-1 maps
// every byte to one character and back, so no text is lost either way.

#include <QString>
#include <string>

inline QString QStringFromAnsi(const char* text) { return text ? QString::fromLatin1(text) : QString(); }
inline std::string AnsiFromQString(const QString& text) { return text.toLatin1().toStdString(); }
