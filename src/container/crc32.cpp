/*
 * Builds the reflected CRC-32 table at compile time and checks it against its own CRC; zlib folds
 * the data, this code keeps the raw register and inverts it around each call, and StringCRC32
 * refuses when the check fails.
 */
#include "container/crc32.h"
#include <array>
#include <zlib.h>

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> Table{};
    for (std::uint32_t N = 0; N < 256; ++N) {
        std::uint32_t R = N;
        for (int Bit = 0; Bit < 8; ++Bit)
            R = (R & 1) ? (R >> 1) ^ 0xEDB88320u : R >> 1;
        Table[N] = R;
    }
    return Table;
}

constexpr std::array<std::uint32_t, 256> Table = MakeTable();

// The CRC-32 of the table's own 1024 bytes (entries little-endian), folded through the table.
std::uint32_t TableSelfCheck() {
    std::uint32_t Register = 0xFFFFFFFFu;
    for (std::uint32_t Entry : Table)
        for (int Byte = 0; Byte < 4; ++Byte)
            Register = Table[(Register ^ (Entry >> (8 * Byte))) & 0xFF] ^ (Register >> 8);
    return ~Register;
}

} // namespace

const std::array<std::uint32_t, 256> &CRC32Table() {
    return Table;
}

bool CRC32TableIsSound() {
    return TableSelfCheck() == 0x6FCF9E13u;
}

void UpdateCRC32(const unsigned char *Bytes, std::size_t Count, std::uint32_t &Register) {
    // zlib keeps the register inverted at its interface.
    Register = ~static_cast<std::uint32_t>(crc32_z(~Register & 0xFFFFFFFFu, Bytes, Count));
}

bool StringCRC32(std::string_view S, std::uint32_t &Crc) {
    if (!CRC32TableIsSound())
        return false;
    std::uint32_t Register = 0xFFFFFFFFu;
    // Skipped when empty, as UpdateCRC32 wants at least one byte; the result is then 0.
    if (!S.empty())
        UpdateCRC32(reinterpret_cast<const unsigned char *>(S.data()), S.size(), Register);
    // Final inversion of the raw register, which starts at 0xFFFFFFFF.
    Crc = ~Register;
    return true;
}

std::uint32_t CombineCRC32(std::uint32_t CrcA, std::uint32_t CrcB, std::size_t LengthB) {
    // zlib takes the length of B as a z_off_t.
    return static_cast<std::uint32_t>(crc32_combine(CrcA, CrcB, static_cast<z_off_t>(LengthB)));
}
