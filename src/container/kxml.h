#pragma once
// The document text writer and reader: a small fixed XML dialect (one element per line, TAB
// indentation, CR LF line ends, double-quoted attributes), plus compression and the seal.
//
// The container never shows anything. Where the program shows a box, it reports an outcome:
//   kXMLReader::Create returns false        -> "Не удалось прочитать файл <name>" under "Ошибка!"
//   Unseal returns TUnsealResult::UnknownVersion -> "Неизвестный формат файла!" under "Ошибка",
//                                                  then "Неверный пароль!" under "Ошибка!"
//   Unseal returns NotSealed or WrongPassword   -> "Неверный пароль!" under "Ошибка!"
// Damage raises the named exceptions of errors.h.
#include "container/kzlib.h"
#include "container/seal_key.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TAttributeList = std::vector<std::pair<std::string, std::string>>;

class kXMLWriter {
public:
    // Starts the text with the declaration line for Encoding.
    void Create(std::string_view Encoding);
    void AddAttribute(std::string_view Name, std::string_view Value);
    void OpenElement(std::string_view Name, bool SelfClosing);
    void CloseElement(std::string_view Name);
    // TABs of the current depth; ETooLargeError once Text is longer than a save may write.
    std::string Indent() const;

    // Text := CompressString(Text). With a Cache, the chunks of the text that have not changed
    // since the cache's last use are not deflated again, and Text is moved into the cache.
    void Compress(TCompressCache *Cache = nullptr);
    // Text := "kxml" 0x01 CRC-32(Text) EncryptWithPassword(Text, Password).
    void Seal(std::string_view Password);
    // Seals with a kept key: version 1 as above, version 2 as strong_seal.h describes (a
    // fresh nonce every time).
    void Seal(const TSealKey &Key);
    // Replaces FileName through ReplaceFileAtomically (file_io.h): a temporary file in the
    // same folder, flushed and renamed over the old one; on a failure EInOutError is raised.
    // A new file is created owner-only (0600); an existing file keeps its mode, owner, group
    // and hard links; a read-only file is refused.
    void SaveToFile(const std::string &FileName) const;

    std::string Text; // the document built so far; after Compress and Seal the file bytes
    std::int32_t Depth = 0;
    TAttributeList PendingAttributes;
};

enum class TUnsealResult {
    Unsealed,       // Data now holds the compressed document C
    NotSealed,      // no "kxml" magic
    UnknownVersion, // version byte 3 or greater
    WrongPassword,  // CRC mismatch, or a declared length that cannot fit (damaged); for
                    // version 2 anything that fails authentication
};

class kXMLReader {
public:
    // Reads the whole file into Data; false when it cannot be opened or read. ETooLargeError
    // for a file longer than a sealed text of MaxTextLength bytes can be.
    bool Create(const std::string &FileName);
    // Uses Text as the file content (for tests and in-memory callers).
    void CreateFromData(std::string Text);

    // Checks and decrypts the seal. Raises EReadError (4-12 bytes) and EAESError (bad block
    // size) as described for damaged files; other refusals are outcomes. Password is taken
    // as it is: its Windows-1251 bytes for version 1, UTF-8 for version 2 (SealVersion tells).
    // A version-2 header out of bounds raises EProtectionError; a header cut short EReadError.
    TUnsealResult Unseal(std::string_view Password);
    // The same; when unsealed, Key receives the key that seals this file again. A version-2
    // key already in Key with the file's salt and cost is used as it is, derived no more.
    TUnsealResult Unseal(std::string_view Password, TSealKey &Key);
    // The same with a kept key (no derivation): WrongPassword when the file is not sealed
    // with that key (another version, or sealed anew with another salt or password).
    TUnsealResult UnsealWithKey(const TSealKey &Key);
    // 1 or 2 for a sealed file of that version (a version byte of 0 is read as 1), the byte
    // itself when 3 or greater; 0 when Data is not sealed.
    int SealVersion() const;
    // Data := DecompressString(Data); Position unchanged.
    void Decompress();

    // Moves to the next tag; returns its name ("/Name" for an end tag), empty at the end.
    std::string ReadElement();
    const std::string &ElementName() const { return FElementName; }
    // Value of the first attribute of the current element named Name; empty when none.
    std::string GetAttribute(std::string_view Name) const;
    const TAttributeList &Attributes() const { return FAttributes; }

    std::int32_t Size() const { return static_cast<std::int32_t>(Data.size()); }
    std::int32_t Position() const { return FPosition; } // 1-based

    std::string Data;

private:
    std::string NextTag();
    void ParseAttributes(std::string_view Text);
    std::int32_t FPosition = 1;
    std::string FElementName;
    TAttributeList FAttributes;
    // No double quote follows this offset: a value opened there never closes, which keeps
    // the tag scan linear on damaged text.
    std::size_t FNoQuoteFrom = std::string::npos;
};
