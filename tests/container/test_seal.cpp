/*
 * Checks the version-1 sealed container. Seal on a writer turns compressed bytes into a 13-byte
 * header (magic with a version byte, then the CRC-32 and length of the sealed bytes, both
 * little-endian) followed by data encrypted in 16-byte blocks. A kXMLReader loaded with those
 * bytes must Unseal and Decompress back to the text. Small helpers wrap the writer and the reader
 * so each test goes from bytes to a sealed string and back. The cases cover the layout, large
 * inputs, every Unseal result, damage that must throw, and a round trip through a file on disk.
 */
#include "container/ElAES.h"
#include "container/crc32.h"
#include "container/errors.h"
#include "container/kxml.h"
#include "container/kzlib.h"
#include "container_helpers.h"
#include <gtest/gtest.h>
#include <random>

namespace {

// Seals C exactly as given, without compressing it, so tests can seal random or deliberately
// damaged streams.
std::string Seal(const std::string &C, const std::string &Password) {
    kXMLWriter W;
    W.Text = C;
    W.Seal(Password);
    return W.Text;
}

std::string SealText(const std::string &Text, const std::string &Password) {
    return Seal(CompressString(Text), Password);
}

// Loads Bytes into a reader that has no file behind it and returns the reader by value.
kXMLReader Reader(const std::string &Bytes) {
    kXMLReader R;
    R.CreateFromData(Bytes);
    return R;
}

} // namespace

TEST(Seal, RoundTripAndLayout) {
    // Sizes chosen so that some compressed texts fill whole blocks: no extra block then.
    bool SawWholeBlocks = false;
    // Steps of 37 from 60 move the compressed size across different block remainders;
    // SawWholeBlocks checks that at least one size lands on a multiple of 16.
    for (std::size_t Size = 60; Size < 2000; Size += 37) {
        const std::string Text = SampleDocument(Size, static_cast<unsigned>(Size));
        const std::string C = CompressString(Text);
        const std::string File = SealText(Text, "master");
        SawWholeBlocks |= C.size() % 16 == 0;
        // The 13-byte header plus the data rounded up to whole 16-byte blocks: 100 compressed
        // bytes give 13 + 112 = 125, while 96 give 13 + 96 = 109 with no padding block.
        ASSERT_EQ(File.size(), 13 + 16 * ((C.size() + 15) / 16)) << Size;
        EXPECT_EQ(File.substr(0, 5), std::string("kxml\x01", 5));
        std::uint32_t Crc = 0;
        ASSERT_TRUE(StringCRC32(C, Crc));
        EXPECT_EQ(LittleEndianAt(File, 5), Crc);
        EXPECT_EQ(LittleEndianAt(File, 9), C.size());

        kXMLReader R = Reader(File);
        ASSERT_EQ(R.Unseal("master"), TUnsealResult::Unsealed);
        EXPECT_EQ(R.Data, C);
        EXPECT_EQ(R.Size(), static_cast<int>(C.size()));
        R.Decompress();
        EXPECT_EQ(R.Data, Text);
        // After Decompress the read position is 1, the same as for a reader created from a file on
        // disk.
        EXPECT_EQ(R.Position(), 1);
    }
    EXPECT_TRUE(SawWholeBlocks);
}

TEST(Seal, LargeTextsAreSealedInTwoHalvesAlike) {
    std::mt19937 Random(5);
    for (std::size_t Size :
         {std::size_t(1) << 20, (std::size_t(1) << 20) + 5, std::size_t(3000017)}) {
        std::string C(Size, '\0');
        for (char &Byte : C)
            Byte = static_cast<char>(Random());
        // The sizes straddle 2^20 bytes and include an odd count; from offset 9 on, the length
        // field and the cipher text must equal what EncryptWithPassword produces in one call.
        const std::string File = Seal(C, "master");
        std::uint32_t Crc = 0;
        ASSERT_TRUE(StringCRC32(C, Crc));
        EXPECT_EQ(LittleEndianAt(File, 5), Crc) << Size;
        EXPECT_TRUE(File.substr(9) == EncryptWithPassword(C, "master")) << Size;
        kXMLReader R = Reader(File);
        ASSERT_EQ(R.Unseal("master"), TUnsealResult::Unsealed);
        EXPECT_TRUE(R.Data == C) << Size;
    }
}

TEST(Seal, UnsealOutcomes) {
    const std::string Text = SampleDocument(3000);
    const std::string File = SealText(Text, "0123456789abcdef-one");
    // These copies differ from File only in byte 4, the version.
    std::string Version0 = File, Version3 = File, Version255 = File;
    Version0[4] = 0;
    Version3[4] = 3;
    Version255[4] = static_cast<char>(255);
    // LongL claims one byte more than the cipher text holds, and HugeL claims 2^31 bytes; both
    // must come back as a wrong password, never as a read past the data.
    std::string LongL = File, HugeL = File;
    LongL.replace(9, 4, LittleEndian32(static_cast<std::uint32_t>(File.size() - 13 + 1)));
    HugeL.replace(9, 4, LittleEndian32(0x80000000u));
    std::string Flipped = File;
    // One changed cipher text byte is reported as a wrong password, not as damage.
    Flipped[40] = static_cast<char>(~Flipped[40]);

    // The version-1 key takes only the first 16 bytes of the password, so a password that differs
    // after them still unseals, and version 0 opens with just those 16. Versions 3 and 255 are
    // unknown even when the file is too short to hold a header.
    struct Case {
        const char *What;
        std::string Bytes, Password;
        TUnsealResult Expected;
    } Cases[] = {
        {"right", File, "0123456789abcdef-one", TUnsealResult::Unsealed},
        {"first 16 bytes equal", File, "0123456789abcdef-two", TUnsealResult::Unsealed},
        {"wrong", File, "0123456789abcdeX", TUnsealResult::WrongPassword},
        {"empty password", File, "", TUnsealResult::WrongPassword},
        {"version 0", Version0, "0123456789abcdef", TUnsealResult::Unsealed},
        {"version 3", Version3, "0123456789abcdef", TUnsealResult::UnknownVersion},
        {"version 255", Version255, "0123456789abcdef", TUnsealResult::UnknownVersion},
        {"version 3, short", "kxml\x03", "x", TUnsealResult::UnknownVersion},
        {"L beyond the data", LongL, "0123456789abcdef", TUnsealResult::WrongPassword},
        {"L of 2^31", HugeL, "0123456789abcdef", TUnsealResult::WrongPassword},
        {"damaged cipher text", Flipped, "0123456789abcdef", TUnsealResult::WrongPassword},
        {"plain XML", "<?xml version=\"1.0\" ?>\r\n<Keyfold>\r\n", "x", TUnsealResult::NotSealed},
        {"short", "kxm", "x", TUnsealResult::NotSealed},
        {"empty", "", "x", TUnsealResult::NotSealed},
    };
    for (const auto &C : Cases) {
        kXMLReader R = Reader(C.Bytes);
        EXPECT_EQ(R.Unseal(C.Password), C.Expected) << C.What;
        // A wrong password must leave no partial data behind.
        if (C.Expected == TUnsealResult::WrongPassword) {
            EXPECT_TRUE(R.Data.empty()) << C.What;
            EXPECT_EQ(R.Size(), 0) << C.What;
        }
        if (C.Expected == TUnsealResult::Unsealed) {
            R.Decompress();
            EXPECT_EQ(R.Data, Text) << C.What;
        }
    }
}

TEST(Seal, DamageRaises) {
    const std::string File = SealText(SampleDocument(100), "k");
    // Cuts of 4 to 12 bytes stop inside the 13-byte header and throw EReadError, whereas the 3
    // bytes "kxm" count as not sealed.
    for (std::size_t Length = 4; Length <= 12; ++Length) {
        std::string Short = File.substr(0, Length);
        kXMLReader R = Reader(Short);
        EXPECT_THROW(R.Unseal("k"), EReadError) << Length;
    }
    // A complete header followed by 0, 1, 15 or 17 bytes leaves cipher text that is empty or not
    // whole blocks, which throws EAESError; one byte added to a valid file does the same.
    for (std::size_t Extra : {0u, 1u, 15u, 17u}) {
        kXMLReader R = Reader(File.substr(0, 13) + std::string(Extra, 'z'));
        EXPECT_THROW(R.Unseal("k"), EAESError) << Extra;
    }
    kXMLReader R = Reader(File + "x");
    EXPECT_THROW(R.Unseal("k"), EAESError);

    // The CRC matches but the zlib stream is damaged, or ends before N bytes.
    std::string Stream = CompressString(SampleDocument(400));
    // Byte 4 is the first byte after the stream's four-byte little-endian length. Seal computes
    // the CRC over the damaged bytes, so Unseal succeeds and only Decompress fails.
    std::string Damaged = Stream;
    Damaged[4] = 0x11;
    kXMLReader D = Reader(Seal(Damaged, "k"));
    ASSERT_EQ(D.Unseal("k"), TUnsealResult::Unsealed);
    EXPECT_THROW(D.Decompress(), ECompressionError);
    // Raising the length prefix by 10 promises more bytes than the stream yields, which Decompress
    // reports as EReadError.
    std::string Longer = Stream;
    Longer.replace(0, 4, LittleEndian32(LittleEndianAt(Stream, 0) + 10));
    kXMLReader S = Reader(Seal(Longer, "k"));
    ASSERT_EQ(S.Unseal("k"), TUnsealResult::Unsealed);
    EXPECT_THROW(S.Decompress(), EReadError);
}

TEST(Seal, FilesOnDisk) {
    TTempFolder Folder;
    kXMLWriter W;
    W.Create("windows-1251");
    W.OpenElement("Keyfold", false);
    W.CloseElement("Keyfold");
    const std::string Text = W.Text;
    W.Compress();
    W.Seal("pw");
    // The whole chain runs through a real file: compress, seal, save, then Create, Unseal and
    // Decompress.
    W.SaveToFile(Folder.File("a.psw"));
    kXMLReader R;
    ASSERT_TRUE(R.Create(Folder.File("a.psw")));
    EXPECT_EQ(R.Position(), 1);
    ASSERT_EQ(R.Unseal("pw"), TUnsealResult::Unsealed);
    R.Decompress();
    EXPECT_EQ(R.Data, Text);
    // Parsing starts again at the XML declaration, which ReadElement returns as "?xml".
    EXPECT_EQ(R.ReadElement(), "?xml");
    EXPECT_EQ(R.ReadElement(), "Keyfold");

    kXMLReader Missing;
    // Create returns false both for a missing path and for a directory, and the reader stays
    // empty.
    EXPECT_FALSE(Missing.Create(Folder.File("missing.psw")));
    EXPECT_FALSE(Missing.Create(Folder.Path()));
    EXPECT_EQ(Missing.Size(), 0);
}
