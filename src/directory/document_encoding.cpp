#include "directory/document_encoding.h"
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The code page's upper half as Qt maps it, and the way back. Byte 0x98, which the code page
// leaves undefined, stands for U+0098 both ways, so every byte has exactly one character.
struct TCodePage {
    std::array<std::array<char, 4>, 128> UpperUtf8{}; // UTF-8 bytes, then their count
    std::array<std::uint8_t, 0x10000> Byte{};         // 0: no byte for that character (above 0x7F)
    // The byte of every character that a value carries as it stands; 0 for NUL, '&', '"' and
    // the characters without a byte, which take a closer look.
    std::array<std::uint8_t, 0x10000> Plain{};

    TCodePage() {
        QStringDecoder Decoder("windows-1251");
        for (int I = 0; I < 128; ++I) {
            const char B = static_cast<char>(0x80 + I);
            const QString C = Decoder.decode(QByteArrayView(&B, 1));
            char16_t U = C.size() == 1 ? C.front().unicode() : u'\uFFFD';
            if (U == u'\uFFFD' || U < 0x80 || Byte[U] != 0)
                U = static_cast<char16_t>(0x80 + I);
            Byte[U] = static_cast<std::uint8_t>(0x80 + I);
            const QByteArray Utf8 = QString(QChar(U)).toUtf8();
            std::copy(Utf8.begin(), Utf8.end(), UpperUtf8[I].begin());
            UpperUtf8[I][3] = static_cast<char>(Utf8.size());
        }
        Plain = Byte;
        for (char16_t U = 1; U < 0x80; ++U)
            Plain[U] = U == u'&' || U == u'"' ? 0 : static_cast<std::uint8_t>(U);
    }
};

const TCodePage &CodePage() {
    static const TCodePage Table;
    return Table;
}

bool IsAscii(char C) {
    return static_cast<unsigned char>(C) < 0x80;
}

constexpr std::uint64_t HighBits = 0x8080808080808080ull;
constexpr std::uint64_t LowBits = 0x0101010101010101ull;

std::uint64_t Word(const char *At) {
    std::uint64_t W;
    std::memcpy(&W, At, sizeof W);
    return W;
}

bool IsPlainWord(std::uint64_t W) {
    return (W & HighBits) == 0;
}

// Eight ASCII bytes none of which is '&'.
bool IsPlainWordWithoutAmpersand(std::uint64_t W) {
    const std::uint64_t Same = W ^ (LowBits * '&');
    return ((W | ((Same - LowBits) & ~Same)) & HighBits) == 0;
}

// Writes Text at Out[Used] in place of the Replaced bytes of room kept there for the
// character it stands for, making room for the rest.
void PutText(std::string &Out, std::size_t &Used, std::string_view Text, std::size_t Replaced) {
    Out.resize(Out.size() + Text.size() - Replaced);
    Out.replace(Used, Text.size(), Text);
    Used += Text.size();
}

// Writes "&#N;" at Out[Used] (a surrogate code point as U+FFFD), as PutText.
void PutReference(std::string &Out, std::size_t &Used, char32_t C, std::size_t Replaced) {
    PutText(Out, Used, "&#" + std::to_string(C >= 0xD800 && C <= 0xDFFF ? 0xFFFD : C) + ";",
            Replaced);
}

// Collects output in a small buffer of its own and appends it to Out block by block, so
// that characters of one to four bytes are written without a call each. What is still in the
// buffer reaches Out only through Flush (a destructor that appended could throw).
class TStaging {
public:
    explicit TStaging(std::string &Out) : FOut(Out) {}
    TStaging(const TStaging &) = delete;
    // A character from the code page table: its bytes, then their count.
    void PutCharacter(const std::array<char, 4> &Utf8) {
        if (FUsed > sizeof FBuffer - 8)
            Flush();
        std::memcpy(FBuffer + FUsed, Utf8.data(), 4);
        FUsed += static_cast<std::size_t>(Utf8[3]);
    }
    void PutWord(std::uint64_t W) {
        if (FUsed > sizeof FBuffer - 8)
            Flush();
        std::memcpy(FBuffer + FUsed, &W, 8);
        FUsed += 8;
    }
    void PutByte(char B) {
        if (FUsed > sizeof FBuffer - 8)
            Flush();
        FBuffer[FUsed++] = B;
    }
    void Put(const char *Bytes, std::size_t Count) {
        if (Count > sizeof FBuffer - FUsed)
            Flush();
        if (Count > sizeof FBuffer) {
            FOut.append(Bytes, Count);
            return;
        }
        std::memcpy(FBuffer + FUsed, Bytes, Count);
        FUsed += Count;
    }
    void Flush() {
        FOut.append(FBuffer, FUsed);
        FUsed = 0;
    }

private:
    std::string &FOut;
    char FBuffer[4096];
    std::size_t FUsed = 0;
};

// The code point of the UTF-8 sequence at Text[I] (not ASCII), and I moved past it. A
// malformed sequence (the program's own text never holds one) counts as one U+FFFD.
char32_t NextCodePoint(std::string_view Text, std::size_t &I) {
    const auto Byte = [&Text](std::size_t At) { return static_cast<unsigned char>(Text[At]); };
    const unsigned char Lead = Byte(I);
    const std::size_t Length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 1;
    char32_t CodePoint = Lead & (0x7F >> Length);
    if (Length == 1 || I + Length > Text.size()) {
        ++I;
        return 0xFFFD;
    }
    for (std::size_t K = 1; K < Length; ++K) {
        if ((Byte(I + K) & 0xC0) != 0x80) {
            ++I;
            return 0xFFFD;
        }
        CodePoint = (CodePoint << 6) | (Byte(I + K) & 0x3F);
    }
    I += Length;
    return CodePoint;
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

// The UTF-8 bytes of a code point that is no surrogate, into Out; their count. (Through
// QString a U+FEFF would be taken for a byte-order mark and lost.)
std::size_t EncodeUtf8(char32_t C, char *Out) {
    if (C < 0x80) {
        Out[0] = static_cast<char>(C);
        return 1;
    }
    const std::size_t Count = C < 0x800 ? 2 : C < 0x10000 ? 3 : 4;
    for (std::size_t K = Count - 1; K > 0; --K, C >>= 6)
        Out[K] = static_cast<char>(0x80 | (C & 0x3F));
    static constexpr char32_t Lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    Out[0] = static_cast<char>(Lead[Count] | C);
    return Count;
}

} // namespace

bool IsWindows1251Char(char32_t CodePoint) {
    return CodePoint < 0x80 || (CodePoint < 0x10000 && CodePage().Byte[CodePoint] != 0);
}

std::string ToWindows1251(std::string_view Utf8) {
    const TCodePage &Page = CodePage();
    // A character takes no more bytes than in UTF-8, except as a reference; room for those is
    // made when one comes, so the output always has room for eight bytes while the input has.
    std::string Out(Utf8.size(), '\0');
    std::size_t Used = 0;
    std::size_t I = 0;
    while (I < Utf8.size()) {
        std::uint64_t W;
        while (I + 8 <= Utf8.size() && IsPlainWord(W = Word(Utf8.data() + I))) {
            std::memcpy(Out.data() + Used, &W, 8);
            Used += 8;
            I += 8;
        }
        if (I == Utf8.size())
            break;
        const auto Lead = static_cast<unsigned char>(Utf8[I]);
        if (Lead < 0x80) {
            Out[Used++] = static_cast<char>(Lead);
            ++I;
            continue;
        }
        char32_t C;
        if ((Lead & 0xE0) == 0xC0 && I + 1 < Utf8.size() && (Utf8[I + 1] & 0xC0) == 0x80) {
            C = (char32_t(Lead & 0x1F) << 6) | (Utf8[I + 1] & 0x3F);
            I += 2;
        } else {
            C = NextCodePoint(Utf8, I);
        }
        if (C < 0x10000 && Page.Byte[C] != 0) {
            Out[Used++] = static_cast<char>(Page.Byte[C]);
            continue;
        }
        PutReference(Out, Used, C, 0);
    }
    Out.resize(Used);
    return Out;
}

void AppendWindows1251(std::string &Out, QStringView Text, TMarkup Markup) {
    const TCodePage &Page = CodePage();
    const char16_t *In = Text.utf16();
    const char16_t *const End = In + Text.size();
    std::size_t Used = Out.size();
    Out.resize(Used + static_cast<std::size_t>(Text.size()));
    while (In < End) {
        // A run of characters with a byte each, one byte of room for each of them.
        char *To = Out.data() + Used;
        std::uint8_t B;
        for (; In < End && (B = Page.Plain[*In]) != 0; ++In)
            *To++ = static_cast<char>(B);
        Used = static_cast<std::size_t>(To - Out.data());
        if (In == End)
            break;
        const char16_t U = *In++;
        if (U < 0x80) {
            const bool Escape = Markup == TMarkup::Escaped && (U == u'&' || U == u'"');
            if (!Escape)
                Out[Used++] = static_cast<char>(U);
            else
                PutText(Out, Used, U == u'&' ? "&amp;" : "&quot;", 1);
            continue;
        }
        char32_t C = U;
        if (QChar::isHighSurrogate(U) && In < End && QChar::isLowSurrogate(*In))
            C = QChar::surrogateToUcs4(U, *In++);
        PutReference(Out, Used, C, C > 0xFFFF ? 2 : 1);
    }
    Out.resize(Used);
}

namespace {

// The length of FromWindows1251(Bytes) at most: every byte above 0x7F as its UTF-8 bytes (a
// reference turns back into no more bytes than it has itself).
std::size_t Utf8SizeBound(std::string_view Bytes) {
    const TCodePage &Page = CodePage();
    std::size_t Size = Bytes.size();
    for (const char B : Bytes)
        if (!IsAscii(B))
            Size += static_cast<std::size_t>(Page.UpperUtf8[B & 0x7F][3]) - 1;
    return Size;
}

} // namespace

std::string FromWindows1251(std::string_view Bytes) {
    const TCodePage &Page = CodePage();
    std::string Out;
    Out.reserve(Utf8SizeBound(Bytes)); // never grown; at most 3 bytes for each byte
    TStaging Staged(Out);
    std::size_t I = 0;
    while (I < Bytes.size()) {
        std::uint64_t W;
        while (I + 8 <= Bytes.size() && IsPlainWordWithoutAmpersand(W = Word(Bytes.data() + I))) {
            Staged.PutWord(W);
            I += 8;
        }
        if (I == Bytes.size())
            break;
        const char B = Bytes[I];
        if (!IsAscii(B)) {
            Staged.PutCharacter(Page.UpperUtf8[B & 0x7F]);
            ++I;
            continue;
        }
        char32_t CodePoint = 0;
        const std::size_t Length = B == '&' ? ParseReference(Bytes, I, CodePoint) : 0;
        if (Length != 0 && IsReferencedChar(CodePoint)) {
            char Utf8[4];
            Staged.Put(Utf8, EncodeUtf8(CodePoint, Utf8));
            I += Length;
        } else {
            Staged.PutByte(B);
            ++I;
        }
    }
    Staged.Flush();
    return Out;
}
