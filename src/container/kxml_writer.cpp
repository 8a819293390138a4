#include "container/ElAES.h"
#include "container/crc32.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "container/kxml.h"
#include "container/kzlib.h"
#include <thread>

namespace {
constexpr char LineEnd[] = "\r\n";
}

void kXMLWriter::Create(std::string_view Encoding) {
    Depth = 0;
    PendingAttributes.clear();
    Text.assign("<?xml version=\"1.0\" encoding=\"");
    Text.append(Encoding);
    Text.append("\" ?>");
    Text.append(LineEnd);
}

void kXMLWriter::AddAttribute(std::string_view Name, std::string_view Value) {
    PendingAttributes.emplace_back(Name, Value);
}

void kXMLWriter::OpenElement(std::string_view Name, bool SelfClosing) {
    Text.append(Indent());
    Text.push_back('<');
    Text.append(Name);
    for (const auto &[AttributeName, Value] : PendingAttributes) {
        Text.push_back(' ');
        Text.append(AttributeName);
        Text.append("=\"");
        Text.append(Value);
        Text.push_back('"');
    }
    PendingAttributes.clear();
    if (SelfClosing)
        Text.append(" /");
    else
        ++Depth;
    Text.push_back('>');
    Text.append(LineEnd);
}

void kXMLWriter::CloseElement(std::string_view Name) {
    --Depth;
    Text.append(Indent());
    Text.append("</");
    Text.append(Name);
    Text.push_back('>');
    Text.append(LineEnd);
}

std::string kXMLWriter::Indent() const {
    return std::string(Depth > 0 ? Depth : 0, '\t');
}

void kXMLWriter::Compress(TCompressCache *Cache) {
    Text = Cache ? Cache->Compress(std::move(Text)) : CompressString(Text);
}

void kXMLWriter::Seal(std::string_view Password) {
    // A large text has its CRC taken on a second core while it is encrypted.
    std::uint32_t Crc = 0;
    bool CrcTaken = false;
    std::string Encrypted;
    if (Text.size() >= (1u << 20)) {
        std::thread Helper([&] { CrcTaken = StringCRC32(Text, Crc); });
        try {
            Encrypted = EncryptWithPassword(Text, Password);
        } catch (...) {
            Helper.join();
            throw;
        }
        Helper.join();
    } else {
        CrcTaken = StringCRC32(Text, Crc);
        Encrypted = EncryptWithPassword(Text, Password);
    }
    if (!CrcTaken)
        throw EKeyfoldError("CRC-32 table self-check failed");
    std::string Sealed;
    Sealed.reserve(9 + Encrypted.size());
    Sealed.append("kxml\x01", 5);
    for (int Byte = 0; Byte < 4; ++Byte)
        Sealed.push_back(static_cast<char>((Crc >> (8 * Byte)) & 0xFF));
    Sealed.append(Encrypted);
    Text = std::move(Sealed);
}

void kXMLWriter::SaveToFile(const std::string &FileName) const {
    ReplaceFileAtomically(FileName, Text);
}
