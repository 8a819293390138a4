#pragma once
// UTF-8 bytes -> QString keeping every character: a leading U+FEFF is a character of the
// value, not a byte-order mark to drop (QString::fromUtf8 drops it).
#include <QString>
#include <string_view>

QString Utf8Text(std::string_view Bytes);
