/*
 * Builds the document text line by line. Create writes the declaration, AddAttribute queues pairs
 * that the next OpenElement writes into its tag, and OpenElement and CloseElement move Depth,
 * which Indent turns into TABs. Compress and then Seal replace Text in place with the file bytes,
 * in the order the reader undoes them, and SaveToFile writes the result.
 */
#include "container/ElAES.h"
#include "container/byte_order.h"
#include "container/crc32.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "container/kxml.h"
#include "container/kzlib.h"
#include "container/strong_seal.h"
#include <algorithm>
#include <exception>
#include <system_error>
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
    // Depth drops first so the end tag lines up with its start tag.
    --Depth;
    Text.append(Indent());
    Text.append("</");
    Text.append(Name);
    Text.push_back('>');
    Text.append(LineEnd);
}

std::string kXMLWriter::Indent() const {
    // A deep tree's indentation grows with the square of its depth: a text that has outgrown
    // what a save may write is given up here, long before it could exhaust memory.
    if (Text.size() > MaxTextLength)
        throw ETooLargeError(ETooLargeError::SaveMessage);
    // A negative Depth, from extra closes, gives no indentation.
    return std::string(Depth > 0 ? Depth : 0, '\t');
}

void kXMLWriter::Compress(TCompressCache *Cache) {
    Text = Cache ? Cache->Compress(std::move(Text)) : CompressString(Text);
}

void kXMLWriter::Seal(std::string_view Password) {
    Seal(TSealKey::Compatible(Password));
}

void kXMLWriter::Seal(const TSealKey &SealKey) {
    if (SealKey.Version() == 2) {
        Text = SealStrong(Text, SealKey);
        return;
    }
    if (SealKey.Version() != 1)
        throw EKeyfoldError("No key to seal with");
    TAESKey128 Key;
    std::copy_n(SealKey.Bytes().Data(), Key.size(), Key.begin());
    constexpr std::size_t Header = 9; // "kxml", the version, the CRC-32
    // The ciphertext goes after a 4-byte length at offset 9, so it starts at 13, the reader's
    // HeaderSize.
    std::string Sealed(Header + EncryptedSize(Text.size()), '\0');
    auto *Blocks = reinterpret_cast<unsigned char *>(Sealed.data()) + Header + 4;
    // A part of whole blocks (but for the last): its CRC-32 taken, its blocks encrypted.
    const auto Part = [&](std::size_t From, std::size_t To, std::uint32_t &Crc) {
        if (!StringCRC32(std::string_view(Text).substr(From, To - From), Crc))
            throw EKeyfoldError("CRC-32 table self-check failed");
        // Each part's blocks are written at the same offset its text has.
        EncryptBlocksTo(std::string_view(Text).substr(From, To - From), Key, Blocks + From);
    };
    // A large text has its second half done on a second core.
    const std::size_t Half = Text.size() >= (1u << 20) ? Text.size() / 32 * 16 : Text.size();
    std::uint32_t First = 0, Second = 0;
    std::exception_ptr Failure;
    std::thread Helper;
    const auto SecondHalf = [&] {
        try {
            Part(Half, Text.size(), Second);
        } catch (...) {
            Failure = std::current_exception();
        }
    };
    if (Half < Text.size()) {
        try {
            Helper = std::thread(SecondHalf);
        } catch (const std::system_error &) {
            SecondHalf(); // no thread to be had
        }
    }
    try {
        Part(0, Half, First);
    } catch (...) {
        // The helper's lambda refers to locals here, and destroying a joinable thread terminates
        // the program, so the helper is joined before rethrowing.
        if (Helper.joinable())
            Helper.join();
        throw;
    }
    if (Helper.joinable())
        Helper.join();
    if (Failure)
        std::rethrow_exception(Failure);
    // The CRC of the whole text is formed from both parts' CRCs and the second part's length.
    const std::uint32_t Crc = CombineCRC32(First, Second, Text.size() - Half);
    const auto Length = static_cast<std::uint32_t>(Text.size());
    // Magic and version byte 1.
    Sealed.replace(0, 5, "kxml\x01", 5);
    PutLittleEndian(&Sealed[5], Crc, 4);
    PutLittleEndian(&Sealed[Header], Length, 4);
    Text = std::move(Sealed);
}

void kXMLWriter::SaveToFile(const std::string &FileName) const {
    ReplaceFileAtomically(FileName, Text);
}
