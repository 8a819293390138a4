#pragma once
// The unsigned integers of the sealed file (lengths, the CRC, the version-2 cost), stored
// least significant byte first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The number in Bytes (at most 8 of them), least significant byte first.
inline std::uint64_t ReadLittleEndian(std::string_view Bytes) {
    std::uint64_t N = 0;
    for (std::size_t Byte = Bytes.size(); Byte-- > 0;)
        N = (N << 8) | static_cast<unsigned char>(Bytes[Byte]);
    return N;
}

// The low Size bytes of N into Out, least significant first.
inline void PutLittleEndian(char *Out, std::uint64_t N, std::size_t Size) {
    for (std::size_t Byte = 0; Byte < Size; ++Byte)
        Out[Byte] = static_cast<char>((N >> (8 * Byte)) & 0xFF);
}

inline void AppendLittleEndian(std::string &Out, std::uint64_t N, std::size_t Size) {
    Out.resize(Out.size() + Size);
    PutLittleEndian(Out.data() + Out.size() - Size, N, Size);
}
