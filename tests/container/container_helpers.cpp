/*
 * Implements the container test helpers using the standard library, POSIX mkdtemp and zlib. It
 * provides a temporary folder whose destructor deletes it recursively, and whole-file reads and
 * writes that throw std::runtime_error on failure. It also provides hex and little-endian 32-bit
 * conversions, a zlib stream made directly by compress2, and a seeded sample document built with
 * kXMLWriter.
 */
#include "container_helpers.h"
#include "container/kxml.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <zlib.h>

TTempFolder::TTempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed; on
    // failure the constructor throws rather than leave FPath empty.
    std::string Template = (std::filesystem::temp_directory_path() / "kf-test-XXXXXX").string();
    if (!mkdtemp(Template.data()))
        throw std::runtime_error("mkdtemp failed");
    FPath = Template;
}

TTempFolder::~TTempFolder() {
    // The error code absorbs any failure, so the destructor never throws.
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
}

std::string ReadFileBytes(const std::string &FileName) {
    std::ifstream In(FileName, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + FileName);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}

void WriteFileBytes(const std::string &FileName, std::string_view Bytes) {
    std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + FileName);
}

// Two hex digits make one byte, and an odd trailing digit is dropped; for example, "0a1" gives the
// single byte 0x0a. A pair that is not hex makes std::stoi throw.
std::string FromHex(std::string_view Hex) {
    std::string Bytes;
    for (std::size_t I = 0; I + 1 < Hex.size(); I += 2)
        Bytes.push_back(static_cast<char>(std::stoi(std::string(Hex.substr(I, 2)), nullptr, 16)));
    return Bytes;
}

std::string ToHex(std::string_view Bytes) {
    static const char Digits[] = "0123456789abcdef";
    std::string Hex;
    for (unsigned char C : Bytes) {
        Hex.push_back(Digits[C >> 4]);
        Hex.push_back(Digits[C & 15]);
    }
    return Hex;
}

// Bytes are read from Offset+3 down to Offset, so the byte at the lowest address ends lowest; for
// example, 01 02 00 00 gives 0x201. There is no bounds check, so four bytes must exist from
// Offset.
std::uint32_t LittleEndianAt(std::string_view Bytes, std::size_t Offset) {
    std::uint32_t N = 0;
    for (int Byte = 3; Byte >= 0; --Byte)
        N = (N << 8) | static_cast<unsigned char>(Bytes[Offset + Byte]);
    return N;
}

std::string LittleEndian32(std::uint32_t N) {
    std::string S;
    for (int Byte = 0; Byte < 4; ++Byte)
        S.push_back(static_cast<char>(N >> (8 * Byte)));
    return S;
}

// compressBound gives the worst-case size, so one compress2 call always has room; the string is
// then cut to the length zlib reports.
std::string ZlibStream(std::string_view Text, int Level) {
    std::string Stream(compressBound(Text.size()), '\0');
    uLongf Length = Stream.size();
    if (compress2(reinterpret_cast<Bytef *>(Stream.data()), &Length,
                  reinterpret_cast<const Bytef *>(Text.data()), Text.size(), Level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    Stream.resize(Length);
    return Stream;
}

// The same Size and Seed always give the same text. Each letter is, by a coin flip, a lowercase
// ASCII letter or a high byte from 0xC0 to 0xFF. Records are added until the text reaches Size, so
// the result is at least that long plus the closing tag.
std::string SampleDocument(std::size_t Size, unsigned Seed) {
    std::mt19937 Random(Seed);
    auto Word = [&](int Length) {
        std::string W;
        for (int I = 0; I < Length; ++I)
            W.push_back(
                static_cast<char>(Random() % 2 ? 'a' + Random() % 26 : 0xC0 + Random() % 64));
        return W;
    };
    kXMLWriter Writer;
    Writer.Create("windows-1251");
    Writer.OpenElement("Keyfold", false);
    while (Writer.Text.size() < Size) {
        Writer.AddAttribute("Title", Word(12));
        Writer.AddAttribute("Password", Word(16));
        Writer.OpenElement("PasswordRecord", true);
    }
    Writer.CloseElement("Keyfold");
    return Writer.Text;
}
