#pragma once
// The one boundary between the document text as the program builds and parses it (UTF-8)
// and as the sealed file stores it (Windows-1251).
#include <QStringView>
#include <string>
#include <string_view>

// UTF-8 -> Windows-1251. A character that Windows-1251 lacks becomes the decimal reference
// "&#N;" of its code point (a lone surrogate becomes "&#65533;").
std::string ToWindows1251(std::string_view Utf8);

// How AppendWindows1251 writes '&' and '"': as they stand, or as "&amp;" and "&quot;" (an
// attribute value of the document).
enum class TMarkup { AsIs, Escaped };

// The same conversion straight from UTF-16, appended to Out: the bytes ToWindows1251 makes of
// the text's UTF-8 form (a lone surrogate, which UTF-8 cannot carry, as "&#65533;").
void AppendWindows1251(std::string &Out, QStringView Text, TMarkup Markup = TMarkup::AsIs);

// Windows-1251 -> UTF-8. A reference "&#N;" (N in plain decimal, no leading zero) to a code
// point that Windows-1251 lacks becomes that character; every other byte and reference is
// taken as it stands, so every byte 0x01-0xFF comes back from ToWindows1251 unchanged.
std::string FromWindows1251(std::string_view Bytes);

// Whether the character has a Windows-1251 byte.
bool IsWindows1251Char(char32_t CodePoint);
