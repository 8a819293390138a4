/*
 * Loads a kxml file and reads it back. Create or CreateFromData put the file bytes into Data and
 * reset the cursor. Unseal and UnsealWithKey check the seal header, then replace Data with the
 * decrypted compressed document or clear it when the password fails. Decompress inflates the
 * result, and ReadElement then takes one tag at a time from Position, splitting it into a name and
 * attributes. FPosition and FNoQuoteFrom carry the tag scan from call to call and are reset only
 * by CreateFromData.
 */
#include "container/ElAES.h"
#include "container/byte_order.h"
#include "container/crc32.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "container/kxml.h"
#include "container/kzlib.h"
#include "container/strep.h"
#include "container/strong_seal.h"
#include <algorithm>

namespace {

// Offsets: magic 0-3, version 4, CRC-32 5-8, length 9-12; the encrypted blocks start at 13.
constexpr std::size_t HeaderSize = 13; // magic, version, CRC-32, length of the content

bool IsIdentifier(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

std::string DecodeValue(std::string_view Value) {
    if (Value.find('&') == std::string_view::npos)
        return std::string(Value);
    // &quot; goes first so that an escaped ampersand is not decoded twice: "&amp;quot;" becomes
    // "&quot;", where the other order would give a bare quote.
    return StrReplace(StrReplace(Value, "&quot;", "\""), "&amp;", "&");
}

std::string_view After(std::string_view Text, std::size_t Index) {
    // Empty when Index is the last character or past it, as when a name runs to the end of Text.
    return Index + 1 < Text.size() ? Text.substr(Index + 1) : std::string_view();
}

// Takes one (name, value) pair off the front of Text; an empty Name ends the list.
void ParseAttribute(std::string_view &Text, std::string &Name, std::string &Value) {
    Name.clear();
    Value.clear();
    if (Text.empty())
        return;
    std::size_t I = 0;
    while (!IsIdentifier(Text[I]) && I + 1 < Text.size())
        ++I;
    std::size_t J = I;
    while (J < Text.size() && IsIdentifier(Text[J]))
        ++J;
    Name.assign(Text.substr(I, J - I));
    std::size_t E = J;
    // Spaces up to '=' are skipped, and reaching another identifier first means a bare attribute:
    // "checked name=x" yields (checked, true) and leaves "name=x" for the next call.
    while (E < Text.size() && Text[E] != '=' && !IsIdentifier(Text[E]))
        ++E;
    if (Name.empty() || E == Text.size() || Text[E] != '=') {
        if (!Name.empty())
            Value = "true"; // an attribute without a value
        Text = After(Text, J);
        return;
    }
    std::size_t V = E + 1;
    while (V < Text.size() && Text[V] != '"' && Text[V] != '\'' && !IsIdentifier(Text[V]))
        ++V;
    std::size_t K = Text.size();
    // With nothing after '=', the name is kept with an empty value.
    if (V < Text.size()) {
        if (IsIdentifier(Text[V])) {
            K = V;
            while (K < Text.size() && IsIdentifier(Text[K]))
                ++K;
            Value.assign(Text.substr(V, K - V));
        } else {
            // A quoted value ends at the next quote of the same kind; with none, it runs to the
            // end of Text, and K = size ends the list.
            K = std::min(Text.find(Text[V], V + 1), Text.size());
            Value.assign(Text.substr(V + 1, K - V - 1));
        }
        Value = DecodeValue(Value);
    }
    Text = After(Text, K);
}

} // namespace

bool kXMLReader::Create(const std::string &FileName) {
    CreateFromData({});
    // The largest text's stream with room for any way of deflating it, and the header.
    constexpr std::size_t MaxFileSize = MaxTextLength + MaxTextLength / 8;
    return ReadWholeFile(FileName, Data, MaxFileSize);
}

void kXMLReader::CreateFromData(std::string Text) {
    Data = std::move(Text);
    FPosition = 1;
    FElementName.clear();
    FAttributes.clear();
    FNoQuoteFrom = std::string::npos;
}

int kXMLReader::SealVersion() const {
    if (Data.size() < 4 || Data.compare(0, 4, "kxml") != 0)
        return 0;
    // Exactly the four magic bytes count as version 1, so such a file is treated as a short
    // version-1 file rather than as unsealed.
    return Data.size() >= 5 ? std::max(1, static_cast<int>(static_cast<unsigned char>(Data[4])))
                            : 1;
}

TUnsealResult kXMLReader::Unseal(std::string_view Password) {
    TSealKey Unused;
    return Unseal(Password, Unused);
}

TUnsealResult kXMLReader::UnsealWithKey(const TSealKey &Key) {
    const int Version = SealVersion();
    if (Version == 2) {
        std::optional<std::string> C = UnsealStrong(Data, Key);
        Data = C ? std::move(*C) : std::string();
        return C ? TUnsealResult::Unsealed : TUnsealResult::WrongPassword;
    }
    if (Version == 1 && Key.Version() == 1) {
        // The key bytes are what a password's first 16 bytes make of it.
        TSealKey Unused;
        return Unseal(std::string_view(reinterpret_cast<const char *>(Key.Bytes().Data()), 16),
                      Unused);
    }
    if (Version == 0)
        return TUnsealResult::NotSealed;
    if (Version >= 3)
        return TUnsealResult::UnknownVersion;
    Data.clear(); // a version-1 file and a version-2 key
    return TUnsealResult::WrongPassword;
}

TUnsealResult kXMLReader::Unseal(std::string_view Password, TSealKey &Key) {
    const int Version = SealVersion();
    if (Version == 0)
        return TUnsealResult::NotSealed;
    if (Version == 2) {
        std::optional<std::string> C = UnsealStrong(Data, Password, Key);
        Data = C ? std::move(*C) : std::string();
        return C ? TUnsealResult::Unsealed : TUnsealResult::WrongPassword;
    }
    if (Version >= 3)
        return TUnsealResult::UnknownVersion;
    // A version-1 header cannot pass for this by chance: its CRC and length would have to
    // spell out two known method bytes, a small pass count and a bounded memory size.
    if (HasStrongHeaderShape(Data))
        throw EDamagedError("Файл повреждён: у него заголовок усиленной защиты (версия 2), но "
                            "байт версии изменён на " +
                            std::to_string(static_cast<unsigned char>(Data[4])));
    if (Data.size() < HeaderSize)
        throw EReadError();
    const auto StoredCrc =
        static_cast<std::uint32_t>(ReadLittleEndian(std::string_view(Data).substr(5, 4)));
    const auto L =
        static_cast<std::uint32_t>(ReadLittleEndian(std::string_view(Data).substr(9, 4)));
    const std::size_t Encrypted = Data.size() - HeaderSize;
    // The bytes after the header must be whole 16-byte AES blocks: 13 + 20 bytes raises EAESError.
    if (Encrypted == 0 || Encrypted % 16 != 0)
        throw EAESError();
    std::uint32_t Crc = 0;
    // A length larger than the encrypted bytes is refused without decrypting: 32 encrypted bytes
    // declaring 40 give WrongPassword.
    if (L <= Encrypted && L < 0x80000000u) {
        // The length field at offset 9 is passed along with the blocks.
        Data = DecryptWithPassword(std::string_view(Data).substr(9), Password);
        if (!StringCRC32(Data, Crc))
            throw EKeyfoldError("CRC-32 table self-check failed");
        if (Crc == StoredCrc) {
            Key = TSealKey::Compatible(Password);
            return TUnsealResult::Unsealed;
        }
    }
    Data.clear();
    return TUnsealResult::WrongPassword;
}

void kXMLReader::Decompress() {
    Data = DecompressString(Data);
}

// The next tag from Position on: from a '<' to the first '>' that is not inside a value in
// double quotes. A value whose closing quote never comes leaves the tag at its first '>'.
std::string kXMLReader::NextTag() {
    const std::size_t Size = Data.size();
    std::size_t P = static_cast<std::size_t>(FPosition) - 1; // 0-based
    if (P >= Size)
        return {};
    while (Data[P] != '<' && P + 1 < Size)
        ++P;
    FPosition = static_cast<std::int32_t>(P + 1);
    // With no '<' left, FPosition points at the last byte, so every later call ends here too.
    if (Data[P] != '<')
        return {};
    const std::size_t Start = P;
    bool AfterEquals = false;
    std::size_t End = std::string::npos;
    for (; P < Size; ++P) {
        const char C = Data[P];
        if (C == '>') {
            End = P;
            break;
        }
        // A double quote opens a value only after '='. An identifier or single quote in between
        // cancels that, so a stray quote elsewhere is ordinary text.
        if (C == '=') {
            AfterEquals = true;
        } else if (AfterEquals && C == '"') {
            const std::size_t Close =
                P + 1 < FNoQuoteFrom ? Data.find('"', P + 1) : std::string::npos;
            if (Close == std::string::npos) {
                FNoQuoteFrom = std::min(FNoQuoteFrom, P + 1);
                End = Data.find('>', Start);
                break;
            }
            P = Close;
            AfterEquals = false;
        } else if (C == '\'' || IsIdentifier(C)) {
            AfterEquals = false;
        }
    }
    if (End == std::string::npos) {
        // A following call starts at the last byte and returns empty as well.
        FPosition = static_cast<std::int32_t>(Size); // the text ends inside a tag
        return {};
    }
    // FPosition lands one past the '>' in 1-based terms: a tag at indices 0-2 leaves FPosition 4.
    FPosition = static_cast<std::int32_t>(End + 2);
    return Data.substr(Start, End - Start + 1);
}

std::string kXMLReader::ReadElement() {
    const std::string Tag = NextTag();
    FAttributes.clear();
    if (Tag.empty()) {
        FElementName.clear();
        return {};
    }
    const std::size_t Last = Tag.size() - 1; // the closing '>'
    // The name ends at the first space or at '>'. So "</a>" gives "/a", and "<a />" gives "a",
    // with the slash yielding no attribute.
    const std::size_t P = std::min(Tag.find(' '), Last);
    FElementName = Tag.substr(1, P - 1);
    if (P < Last)
        ParseAttributes(std::string_view(Tag).substr(P + 1, Last - P - 1));
    return FElementName;
}

void kXMLReader::ParseAttributes(std::string_view Text) {
    FAttributes.clear();
    std::string Name, Value;
    for (;;) {
        ParseAttribute(Text, Name, Value);
        if (Name.empty())
            break;
        FAttributes.emplace_back(std::move(Name), std::move(Value));
    }
}

std::string kXMLReader::GetAttribute(std::string_view Name) const {
    for (const auto &[AttributeName, Value] : FAttributes)
        if (AttributeName == Name)
            return Value;
    return {};
}
