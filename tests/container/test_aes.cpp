/*
 * Checks the block cipher layer. It covers a standard AES-128 known-answer block, and the length
 * of EncryptWithPassword output: a 4-byte little-endian plain length followed by whole 16-byte
 * blocks. It also checks a key made from at most the first 16 password bytes with zero padding,
 * equal ciphertext for equal blocks, and the errors raised by damaged input.
 */
#include "container/ElAES.h"
#include "container/errors.h"
#include "container_helpers.h"
#include <gtest/gtest.h>

TEST(AES, Fips197AppendixC1) {
    const std::string Key = FromHex("000102030405060708090a0b0c0d0e0f");
    TByteStream Plain{FromHex("00112233445566778899aabbccddeeff")}, Cipher, Back;
    EncryptBlocks(Plain, 0, KeyFromPassword(Key), Cipher);
    EXPECT_EQ(ToHex(Cipher.Bytes), "69c4e0d86a7b0430d8cdb78070b4c55a");
    DecryptBlocks(Cipher, 0, KeyFromPassword(Key), Back);
    EXPECT_EQ(Back.Bytes, Plain.Bytes);
}

TEST(AES, EncryptedLengthsAndRoundTrip) {
    struct Case {
        std::size_t Plain, Encrypted;
    } Cases[] = {{0, 4}, {1, 20}, {15, 20}, {16, 20}, {17, 36}, {32, 36}, {1000, 4 + 1008}};
    for (const auto &C : Cases) {
        const std::string Plain(C.Plain, 'x');
        const std::string Encrypted = EncryptWithPassword(Plain, "secret");
        ASSERT_EQ(Encrypted.size(), C.Encrypted) << C.Plain;
        EXPECT_EQ(LittleEndianAt(Encrypted, 0), C.Plain);
        if (C.Plain > 0) {
            EXPECT_EQ(DecryptWithPassword(Encrypted, "secret"), Plain) << C.Plain;
        }
    }
}

TEST(AES, KeyIsTheFirstSixteenPasswordBytes) {
    EXPECT_EQ(KeyFromPassword(""), TAESKey128{});
    const TAESKey128 Short = KeyFromPassword("ab");
    EXPECT_EQ(Short[0], 'a');
    EXPECT_EQ(Short[1], 'b');
    EXPECT_EQ(Short[2], 0);
    const std::string Plain = "same text, same key";
    // Bytes past the sixteenth do not reach the key, so both encryptions match; a change within
    // the first sixteen bytes gives different output.
    EXPECT_EQ(EncryptWithPassword(Plain, "0123456789abcdefXYZ"),
              EncryptWithPassword(Plain, "0123456789abcdef"));
    EXPECT_NE(EncryptWithPassword(Plain, "0123456789abcdeX"),
              EncryptWithPassword(Plain, "0123456789abcdef"));
    // The all-zero key still enciphers.
    EXPECT_NE(EncryptWithPassword(std::string(16, '\0'), "").substr(4), std::string(16, '\0'));
}

TEST(AES, EcbGivesEqualBlocksForEqualBlocks) {
    const std::string Encrypted = EncryptWithPassword(std::string(32, 'q'), "k");
    EXPECT_EQ(Encrypted.substr(4, 16), Encrypted.substr(20, 16));
}

TEST(AES, DamagedEncryptedStrings) {
    // Three bytes cannot even hold the length field, so the call throws EReadError. Five bytes
    // leave one byte after the length field, which is not a whole block, so the call throws
    // EAESError with the message checked below.
    EXPECT_THROW(DecryptWithPassword("abc", "k"), EReadError);
    // No blocks at all: the length field itself is taken as the data, which is no block.
    EXPECT_THROW(DecryptWithPassword(EncryptWithPassword("", "k"), "k"), EAESError);
    EXPECT_THROW(DecryptWithPassword(EncryptWithPassword("abc", "k") + "x", "k"), EAESError);
    try {
        DecryptWithPassword(std::string(5, 'a'), "k");
        FAIL();
    } catch (const EAESError &E) {
        EXPECT_STREQ(E.what(), "Invalid buffer size for decryption");
    }
    // A wrong password is no error here: other bytes of the stated length come back.
    const std::string Other =
        DecryptWithPassword(EncryptWithPassword("plain text", "right"), "wrong");
    EXPECT_EQ(Other.size(), 10u);
    EXPECT_NE(Other, "plain text");
}
