/*
 * Tests CompressString and DecompressString, whose format is a 4-byte little-endian text length
 * followed by a zlib stream. It also checks the exception each kind of damage raises.
 */
#include "container/errors.h"
#include "container/kzlib.h"
#include "container_helpers.h"
#include <gtest/gtest.h>
#include <zlib.h>

namespace {
std::string WithLength(std::uint32_t N, std::string_view Stream) {
    return LittleEndian32(N).append(Stream);
}
} // namespace

TEST(Zlib, RoundTripWithLengthAndLevelNineHeader) {
    for (std::size_t Size : {5u, 48u, 1000u, 300000u}) {
        // The sample is cut to exactly Size bytes. 78 DA is the zlib header for maximum
        // compression, matching level 9.
        const std::string Text = SampleDocument(Size).substr(0, Size);
        const std::string C = CompressString(Text);
        ASSERT_GE(C.size(), 6u);
        EXPECT_EQ(LittleEndianAt(C, 0), Text.size());
        EXPECT_EQ(static_cast<unsigned char>(C[4]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(C[5]), 0xDA);
        EXPECT_EQ(DecompressString(C), Text) << Size;
    }
}

TEST(Zlib, ShortTextsPassThroughBothWays) {
    for (const char *S : {"", "a", "abcd"}) {
        // The empty, one-byte and four-byte texts pass through as they are in both directions,
        // while a compressed text is at least 6 bytes.
        EXPECT_EQ(CompressString(S), S);
        EXPECT_EQ(DecompressString(S), S);
    }
}

// Reading accepts a stream of any level, and the length field caps the output. With the same
// stream, 9 yields the first nine bytes and 0 an empty text.
TEST(Zlib, AcceptsAnyValidStreamAndIgnoresOutputBeyondN) {
    const std::string Text = "any valid zlib stream, level 1, is accepted on reading";
    const std::string Stream = ZlibStream(Text, 1);
    EXPECT_EQ(DecompressString(WithLength(Text.size(), Stream)), Text);
    EXPECT_EQ(DecompressString(WithLength(9, Stream)), Text.substr(0, 9));
    EXPECT_EQ(DecompressString(WithLength(0, Stream)), "");
}

// A bad header or corrupted data raise ECompressionError. A stream ending before the stated length
// raises EReadError. A stated length above MaxTextLength raises ETooLargeError. Inverting every
// seventh byte from offset 10 corrupts data past the header.
TEST(Zlib, DamagedStreams) {
    const std::string Text = SampleDocument(5000);
    const std::string C = CompressString(Text);
    std::string Garbled = C;
    Garbled[4] = 0x12; // not a zlib header
    EXPECT_THROW(DecompressString(Garbled), ECompressionError);
    std::string Flipped = C;
    for (std::size_t I = 10; I < Flipped.size(); I += 7)
        Flipped[I] = static_cast<char>(~Flipped[I]);
    EXPECT_THROW(DecompressString(Flipped), ECompressionError);
    // Stream ends before N bytes: a larger N, or the data cut short.
    EXPECT_THROW(DecompressString(WithLength(Text.size() + 1, C.substr(4))), EReadError);
    EXPECT_THROW(DecompressString(C.substr(0, C.size() / 2)), EReadError);
    // A declared length above the largest text is refused before anything is inflated; the
    // largest one with tiny data allocates only what inflate produces before the data ends.
    for (const std::uint32_t Huge :
         {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, static_cast<std::uint32_t>(MaxTextLength + 1)}) {
        try {
            DecompressString(WithLength(Huge, C.substr(4)));
            ADD_FAILURE() << Huge;
        } catch (const ETooLargeError &E) {
            EXPECT_STREQ(E.what(), "Файл повреждён или слишком велик");
        }
    }
    // MaxTextLength itself passes the size check, then fails as a stream that ends too soon.
    EXPECT_THROW(DecompressString(WithLength(MaxTextLength, C.substr(4))), EReadError);
    try {
        DecompressString(Garbled);
    } catch (const ECompressionError &E) {
        EXPECT_STREQ(E.what(), "Error");
    }
}
