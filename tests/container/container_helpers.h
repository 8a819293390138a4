#pragma once
// Small helpers for the container tests: a private temporary folder and whole-file access.
#include <cstdint>
#include <string>
#include <string_view>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;
    const std::string &Path() const { return FPath; }
    std::string File(std::string_view Name) const { return FPath + "/" + std::string(Name); }

private:
    std::string FPath;
};

std::string ReadFileBytes(const std::string &FileName);
void WriteFileBytes(const std::string &FileName, std::string_view Bytes);
std::string FromHex(std::string_view Hex);
std::string ToHex(std::string_view Bytes);
std::uint32_t LittleEndianAt(std::string_view Bytes, std::size_t Offset);
std::string LittleEndian32(std::uint32_t N);
// A zlib stream of Text made by zlib itself at the given level.
std::string ZlibStream(std::string_view Text, int Level);
// A document text of about Size bytes in the writer's dialect, with some variety in it.
std::string SampleDocument(std::size_t Size, unsigned Seed = 1);
