#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Folds Count (>= 1) bytes into the CRC-32 register (reflected 0xEDB88320), in place.
void UpdateCRC32(const unsigned char *Bytes, std::size_t Count, std::uint32_t &Register);

// Runs the table self-check (CRC-32 of the table's own 1024 bytes must be 0x6FCF9E13), then
// sets Crc to the CRC-32 of S (0 for an empty S) and returns true; false if the check fails.
bool StringCRC32(std::string_view S, std::uint32_t &Crc);

// The CRC-32 of A followed by B, from the CRC-32s of both and the length of B.
std::uint32_t CombineCRC32(std::uint32_t CrcA, std::uint32_t CrcB, std::size_t LengthB);

// The 256-entry table of the reflected polynomial, and its self-check.
const std::array<std::uint32_t, 256> &CRC32Table();
bool CRC32TableIsSound();
