#include "directory/document_encoding.h"
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdint>

namespace {

// The code page's upper half as Qt maps it, and the way back. Byte 0x98, which the code page
// leaves undefined, stands for U+0098 both ways, so every byte has exactly one character.
struct TCodePage {
    std::array<char16_t, 128> Upper{};
    std::array<std::string, 128> UpperUtf8;
    std::array<std::uint8_t, 0x10000> Byte{}; // 0: no byte for that character (above 0x7F)

    TCodePage() {
        QStringDecoder Decoder("windows-1251");
        for (int I = 0; I < 128; ++I) {
            const char B = static_cast<char>(0x80 + I);
            const QString C = Decoder.decode(QByteArrayView(&B, 1));
            char16_t U = C.size() == 1 ? C.front().unicode() : u'\uFFFD';
            if (U == u'\uFFFD' || U < 0x80 || Byte[U] != 0)
                U = static_cast<char16_t>(0x80 + I);
            Upper[I] = U;
            Byte[U] = static_cast<std::uint8_t>(0x80 + I);
            UpperUtf8[I] = QString(QChar(U)).toStdString();
        }
    }
};

const TCodePage &CodePage() {
    static const TCodePage Table;
    return Table;
}

bool IsAscii(char C) {
    return static_cast<unsigned char>(C) < 0x80;
}

void AppendReference(std::string &Out, char32_t CodePoint) {
    Out += "&#";
    Out += std::to_string(static_cast<std::uint32_t>(CodePoint));
    Out += ';';
}

// Encodes a run of non-ASCII UTF-8 bytes.
void EncodeRun(std::string &Out, std::string_view Run, const TCodePage &Page) {
    const QString Text = QString::fromUtf8(Run.data(), static_cast<qsizetype>(Run.size()));
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t U = Text[I].unicode();
        if (QChar::isHighSurrogate(U) && I + 1 < Text.size() &&
            QChar::isLowSurrogate(Text[I + 1].unicode())) {
            AppendReference(Out, QChar::surrogateToUcs4(U, Text[I + 1].unicode()));
            ++I;
        } else if (QChar::isSurrogate(U)) {
            AppendReference(Out, 0xFFFD);
        } else if (U < 0x80) {
            Out += static_cast<char>(U);
        } else if (Page.Byte[U] != 0) {
            Out += static_cast<char>(Page.Byte[U]);
        } else {
            AppendReference(Out, U);
        }
    }
}

// At Bytes[At] == '&': the code point of a canonical "&#N;" and its length, or 0 length.
std::size_t ParseReference(std::string_view Bytes, std::size_t At, char32_t &CodePoint) {
    std::size_t I = At + 1;
    if (I >= Bytes.size() || Bytes[I] != '#')
        return 0;
    ++I;
    const std::size_t Digits = I;
    std::uint32_t Value = 0;
    while (I < Bytes.size() && Bytes[I] >= '0' && Bytes[I] <= '9' && I - Digits < 8)
        Value = Value * 10 + static_cast<std::uint32_t>(Bytes[I++] - '0');
    if (I == Digits || I >= Bytes.size() || Bytes[I] != ';' || Bytes[Digits] == '0')
        return 0;
    CodePoint = Value;
    return I + 1 - At;
}

// Only references that ToWindows1251 can have made are turned back.
bool IsReferencedChar(char32_t CodePoint) {
    return CodePoint <= 0x10FFFF && !(CodePoint >= 0xD800 && CodePoint <= 0xDFFF) &&
           !IsWindows1251Char(CodePoint);
}

} // namespace

bool IsWindows1251Char(char32_t CodePoint) {
    return CodePoint < 0x80 || (CodePoint < 0x10000 && CodePage().Byte[CodePoint] != 0);
}

std::string ToWindows1251(std::string_view Utf8) {
    const TCodePage &Page = CodePage();
    std::string Out;
    Out.reserve(Utf8.size());
    std::size_t I = 0;
    while (I < Utf8.size()) {
        std::size_t J = I;
        while (J < Utf8.size() && IsAscii(Utf8[J]))
            ++J;
        Out.append(Utf8.substr(I, J - I));
        I = J;
        while (J < Utf8.size() && !IsAscii(Utf8[J]))
            ++J;
        if (J > I)
            EncodeRun(Out, Utf8.substr(I, J - I), Page);
        I = J;
    }
    return Out;
}

std::string FromWindows1251(std::string_view Bytes) {
    const TCodePage &Page = CodePage();
    std::string Out;
    Out.reserve(Bytes.size() + Bytes.size() / 4);
    std::size_t I = 0;
    while (I < Bytes.size()) {
        std::size_t J = I;
        while (J < Bytes.size() && IsAscii(Bytes[J]) && Bytes[J] != '&')
            ++J;
        Out.append(Bytes.substr(I, J - I));
        I = J;
        if (I == Bytes.size())
            break;
        const unsigned char B = static_cast<unsigned char>(Bytes[I]);
        if (B >= 0x80) {
            Out += Page.UpperUtf8[B - 0x80];
            ++I;
            continue;
        }
        char32_t CodePoint = 0;
        const std::size_t Length = ParseReference(Bytes, I, CodePoint);
        if (Length != 0 && IsReferencedChar(CodePoint)) {
            Out += QString::fromUcs4(&CodePoint, 1).toStdString();
            I += Length;
        } else {
            Out += '&';
            ++I;
        }
    }
    return Out;
}
