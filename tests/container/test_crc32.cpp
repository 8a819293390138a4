/*
 * Checks the CRC-32 helpers: the standard check value for "123456789", known table entries with
 * the table's self-check, and UpdateCRC32 over pieces against byte-by-byte table folding.
 */
#include "container/crc32.h"
#include <gtest/gtest.h>
#include <string>

TEST(CRC32, KnownAnswers) {
    // StringCRC32 replaces Crc rather than continuing from it: starting from 1 gives the check
    // value, and the empty string afterwards still gives 0.
    std::uint32_t Crc = 1;
    ASSERT_TRUE(StringCRC32("123456789", Crc));
    EXPECT_EQ(Crc, 0xCBF43926u);
    ASSERT_TRUE(StringCRC32("", Crc));
    EXPECT_EQ(Crc, 0u);
}

TEST(CRC32, TableAndItsSelfCheck) {
    const auto &Table = CRC32Table();
    EXPECT_EQ(Table[0], 0u);
    EXPECT_EQ(Table[1], 0x77073096u);
    EXPECT_EQ(Table[255], 0x2D02EF8Du);
    EXPECT_TRUE(CRC32TableIsSound());
    // The self-check value is the CRC of the table's little-endian bytes.
    std::string Bytes;
    for (std::uint32_t Entry : Table)
        for (int Byte = 0; Byte < 4; ++Byte)
            Bytes.push_back(static_cast<char>(Entry >> (8 * Byte)));
    std::uint32_t Crc = 0;
    ASSERT_TRUE(StringCRC32(Bytes, Crc));
    EXPECT_EQ(Crc, 0x6FCF9E13u);
}

TEST(CRC32, UpdateFoldsInPiecesLikeTheTableRule) {
    const std::string Text = "The quick brown fox jumps over the lazy dog \xC0\xFF";
    // Both registers start at all ones and are never inverted, so this compares raw register
    // states; splitting the text at byte 7 must not change the result.
    std::uint32_t ByTable = 0xFFFFFFFFu;
    for (unsigned char B : Text)
        ByTable = CRC32Table()[(ByTable ^ B) & 0xFF] ^ (ByTable >> 8);
    std::uint32_t Register = 0xFFFFFFFFu;
    const auto *Bytes = reinterpret_cast<const unsigned char *>(Text.data());
    UpdateCRC32(Bytes, 7, Register);
    UpdateCRC32(Bytes + 7, Text.size() - 7, Register);
    EXPECT_EQ(Register, ByTable);
}
