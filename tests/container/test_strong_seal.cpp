// The sealed file of version 2: Argon2id key, XChaCha20-Poly1305 with the header as
// associated data. The tests derive at the lowest accepted cost to stay quick.
#include "container/errors.h"
#include "container/kxml.h"
#include "container/kzlib.h"
#include "container/strong_seal.h"
#include "container_helpers.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

// The password is longer than 16 bytes, so a password that matches only in its first 16 bytes,
// which is all a version-1 key uses, can be told apart.
const std::string Password = "пароль длиннее шестнадцати байт";

std::string SealWith(const std::string &C, const TSealKey &Key) {
    kXMLWriter W;
    W.Text = C;
    W.Seal(Key);
    return W.Text;
}

// Returns a copy of File with Bytes written over it at Offset; for offsets inside the file the
// size stays the same.
std::string Put(std::string File, std::size_t Offset, std::string_view Bytes) {
    return File.replace(Offset, Bytes.size(), Bytes);
}

// Eight bytes with the low word first, the form of the header's memory field.
std::string LittleEndian64(std::uint64_t N) {
    return LittleEndian32(static_cast<std::uint32_t>(N)) +
           LittleEndian32(static_cast<std::uint32_t>(N >> 32));
}

// Flips the lowest bit of one byte in a copy.
std::string Flip(std::string File, std::size_t Offset) {
    File[Offset] = static_cast<char>(File[Offset] ^ 0x01);
    return File;
}

} // namespace

TEST(StrongSeal, RoundTripLayoutAndKeptKey) {
    const std::string Text = SampleDocument(5000);
    const std::string C = CompressString(Text);
    const TSealKey Key = TSealKey::Strong(Password, MinKdfCost);
    const std::string File = SealWith(C, Key);
    // A strong file has no padding: the header, the compressed bytes one for one, then the tag.
    ASSERT_EQ(File.size(), StrongHeaderSize + C.size() + StrongTagSize);
    // Magic and version 2 come first, then the derivation and cipher identifiers. Passes follow at
    // offset 7 as 32 bits, memory at 11 as 64 bits, and the 16-byte salt at 19.
    EXPECT_EQ(File.substr(0, 7), std::string("kxml\x02\x01\x01", 7));
    EXPECT_EQ(LittleEndianAt(File, 7), MinKdfCost.OpsLimit);
    EXPECT_EQ(File.substr(11, 8), LittleEndian64(MinKdfCost.MemLimit));
    EXPECT_EQ(File.substr(19, 16), std::string(Key.Salt().begin(), Key.Salt().end()));
    // No 32-byte run of the compressed data may appear in the file.
    EXPECT_EQ(File.find(C.substr(8, 32)), std::string::npos); // encrypted

    kXMLReader R;
    R.CreateFromData(File);
    EXPECT_EQ(R.SealVersion(), 2);
    TSealKey Opened;
    // The two-argument Unseal hands back the derived key, so the session can save again without
    // the password.
    ASSERT_EQ(R.Unseal(Password, Opened), TUnsealResult::Unsealed);
    EXPECT_EQ(R.Data, C);
    R.Decompress();
    EXPECT_EQ(R.Data, Text);
    // The key the reader hands back is the one the file was made with.
    ASSERT_EQ(Opened.Version(), 2);
    EXPECT_EQ(Opened.Cost(), MinKdfCost);
    EXPECT_EQ(Opened.Salt(), Key.Salt());
    EXPECT_TRUE(Key.SameKey(Opened));

    // Each save with the kept key has a fresh nonce and opens with the password.
    const std::string Again = SealWith(C, Opened);
    // Bytes 0 to 34, magic through salt, repeat because the kept key carries its cost and salt;
    // the 24-byte nonce at 35 is new, so the cipher text differs too.
    EXPECT_EQ(Again.substr(0, 35), File.substr(0, 35));
    EXPECT_NE(Again.substr(35, 24), File.substr(35, 24));
    EXPECT_NE(Again.substr(StrongHeaderSize), File.substr(StrongHeaderSize));
    kXMLReader R2;
    R2.CreateFromData(Again);
    ASSERT_EQ(R2.Unseal(Password), TUnsealResult::Unsealed);
    EXPECT_EQ(R2.Data, C);

    // A key moved from is wiped; a key of version 1 seals exactly as the password does.
    TSealKey Moved = std::move(Opened);
    // A key that was moved from reports version 0.
    EXPECT_EQ(Opened.Version(), 0);
    EXPECT_EQ(Moved.Version(), 2);
    kXMLWriter V1;
    V1.Text = C;
    V1.Seal(Password);
    // Sealing with a version-1 key and sealing with the password give byte-for-byte the same file.
    EXPECT_EQ(SealWith(C, TSealKey::Compatible(Password)), V1.Text);
    // An empty key refuses to seal.
    EXPECT_THROW(SealWith(C, TSealKey()), EKeyfoldError);
}

// Every change to a file, and every wrong password, is refused without a crash and without
// any of the document; a header out of bounds is refused before any derivation.
TEST(StrongSeal, TamperedFilesAreRefused) {
    const std::string C = CompressString(SampleDocument(3000));
    const std::string File = SealWith(C, TSealKey::Strong(Password, MinKdfCost));
    // Offset of the tag, which fills the last StrongTagSize bytes.
    const std::size_t Tag = File.size() - StrongTagSize;
    // Wrong expects WrongPassword and no data, Unknown an UnknownVersion result, Refused an
    // EProtectionError, Short an EReadError, and Damaged an EDamagedError.
    enum TExpect { Wrong, Refused, Short, Unknown, Damaged };
    struct Case {
        const char *What;
        std::string Bytes;
        TExpect Expected;
        std::string Typed = Password;
    } Cases[] = {
        {"wrong password", File, Wrong, "пароль длиннее шестнадцати байт!"},
        {"password alike in its first 16 bytes", File, Wrong, Password.substr(0, 16)},
        {"empty password", File, Wrong, ""},
        {"version 0", Put(File, 4, std::string(1, '\0')), Damaged},
        {"version 1", Put(File, 4, "\x01"), Damaged},
        {"version 3", Put(File, 4, "\x03"), Unknown},
        {"unknown derivation", Put(File, 5, "\x02"), Refused},
        {"unknown cipher", Put(File, 6, std::string(1, '\0')), Refused},
        {"passes changed", Put(File, 7, LittleEndian32(MinKdfCost.OpsLimit + 1)), Wrong},
        {"no passes", Put(File, 7, LittleEndian32(0)), Refused},
        {"passes past the bound", Put(File, 7, LittleEndian32(MaxKdfCost.OpsLimit + 1)), Refused},
        {"passes huge", Put(File, 7, LittleEndian32(0xFFFFFFFFu)), Refused},
        {"memory changed", Put(File, 11, LittleEndian64(MinKdfCost.MemLimit + 1024)), Wrong},
        {"memory below the bound", Put(File, 11, LittleEndian64(MinKdfCost.MemLimit - 1024)),
         Refused},
        {"memory past the bound", Put(File, 11, LittleEndian64(MaxKdfCost.MemLimit + 1024)),
         Refused},
        {"memory of 2^63", Put(File, 11, LittleEndian64(1ull << 63)), Refused},
        {"most memory, too many passes",
         Put(Put(File, 7, LittleEndian32(MaxKdfWork / MaxKdfCost.MemLimit + 1)), 11,
             LittleEndian64(MaxKdfCost.MemLimit)),
         Refused},
        {"memory not whole KiB", Put(File, 11, LittleEndian64(MinKdfCost.MemLimit + 1)), Refused},
        {"salt", Flip(File, 19), Wrong},
        {"last salt byte", Flip(File, 34), Wrong},
        {"nonce", Flip(File, 35), Wrong},
        {"last nonce byte", Flip(File, 58), Wrong},
        {"first cipher text byte", Flip(File, StrongHeaderSize), Wrong},
        {"a cipher text byte", Flip(File, StrongHeaderSize + C.size() / 2), Wrong},
        {"tag", Flip(File, Tag), Wrong},
        {"last tag byte", Flip(File, File.size() - 1), Wrong},
        {"one byte more", File + "x", Wrong},
        {"last byte cut", File.substr(0, File.size() - 1), Wrong},
        {"tag cut", File.substr(0, Tag), Wrong},
        {"header and a part of the tag", File.substr(0, StrongHeaderSize + 5), Wrong},
        {"one byte short of a tag (74 bytes)", File.substr(0, StrongHeaderSize + StrongTagSize - 1),
         Wrong},
        {"a tag and nothing sealed (75 bytes)", File.substr(0, StrongHeaderSize + StrongTagSize),
         Wrong},
        {"header alone", File.substr(0, StrongHeaderSize), Wrong},
        {"header cut", File.substr(0, StrongHeaderSize - 1), Short},
        {"magic and version", File.substr(0, 5), Short},
    };
    // Header values changed but still within bounds only alter the derived key, so authentication
    // fails as it does for a wrong password. Passes times memory above MaxKdfWork, and memory that
    // is not a multiple of 1024, are refused. Any cut that keeps the whole header reads as a wrong
    // password, while a shorter one throws EReadError.
    for (const auto &Case : Cases) {
        kXMLReader R;
        R.CreateFromData(Case.Bytes);
        TSealKey Key;
        // Each case gets a fresh reader and an empty key; the lambda gives the plain checks and
        // the throwing checks one shared call.
        const std::function<TUnsealResult()> Unseal = [&] { return R.Unseal(Case.Typed, Key); };
        switch (Case.Expected) {
        case Wrong:
            EXPECT_EQ(Unseal(), TUnsealResult::WrongPassword) << Case.What;
            EXPECT_TRUE(R.Data.empty()) << Case.What;
            break;
        case Unknown:
            EXPECT_EQ(Unseal(), TUnsealResult::UnknownVersion) << Case.What;
            break;
        case Refused:
            EXPECT_THROW(Unseal(), EProtectionError) << Case.What;
            break;
        case Short:
            EXPECT_THROW(Unseal(), EReadError) << Case.What;
            break;
        case Damaged: // said in the user's words, not as a block size
            try {
                Unseal();
                ADD_FAILURE() << Case.What;
            } catch (const EDamagedError &Error) {
                // rfind at position 0 checks that the message starts with that phrase.
                EXPECT_EQ(std::string(Error.what()).rfind("Файл повреждён", 0), 0u) << Case.What;
            }
        }
        // No failure, whether thrown or returned, may hand back a key.
        EXPECT_EQ(Key.Version(), 0) << Case.What;
    }
}

TEST(StrongSeal, HeaderBoundsAndDerivation) {
    // Passes times memory may reach MaxKdfWork with either limit at its maximum, but not with both
    // at their maximum.
    EXPECT_TRUE(KdfCostAccepted(DefaultKdfCost));
    EXPECT_TRUE(KdfCostAccepted(MinKdfCost));
    EXPECT_TRUE(KdfCostAccepted({MaxKdfCost.OpsLimit, MaxKdfWork / MaxKdfCost.OpsLimit}));
    EXPECT_TRUE(KdfCostAccepted({MaxKdfWork / MaxKdfCost.MemLimit, MaxKdfCost.MemLimit}));
    EXPECT_FALSE(KdfCostAccepted(MaxKdfCost)); // each limit at its bound: too much work
    // Strong checks the cost itself and throws when the passes are above the bound.
    EXPECT_THROW(TSealKey::Strong("x", TKdfCost{MaxKdfCost.OpsLimit + 1, MaxKdfCost.MemLimit}),
                 EProtectionError);
    // Every byte of the password counts, and the same salt and cost give the same key.
    const TSealKey A = TSealKey::Strong("0123456789abcdef-one", MinKdfCost);
    // Passing A's salt makes the keys comparable: passwords alike in their first 16 bytes give
    // different keys, and the same password, salt and cost give the same key.
    const TSealKey B = TSealKey::Strong("0123456789abcdef-two", MinKdfCost, A.Salt());
    const TSealKey A2 = TSealKey::Strong("0123456789abcdef-one", MinKdfCost, A.Salt());
    EXPECT_FALSE(A.SameKey(B));
    EXPECT_TRUE(A.SameKey(A2));
    // Without a salt argument each call draws a new salt.
    EXPECT_NE(TSealKey::Strong("x", MinKdfCost).Salt(), TSealKey::Strong("x", MinKdfCost).Salt());
}
