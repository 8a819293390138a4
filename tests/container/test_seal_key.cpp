// The open file's secrets in memory: the key in guarded memory, wiped when cleared; the
// password check that stands in for the password text; a file opened again with the kept key.
#include "container/errors.h"
#include "container/kxml.h"
#include "container/kzlib.h"
#include "container/password_check.h"
#include "container_helpers.h"
#include <gtest/gtest.h>

namespace {
bool AllZero(const unsigned char *Bytes, std::size_t Size) {
    return std::all_of(Bytes, Bytes + Size, [](unsigned char B) { return B == 0; });
}

std::string Sealed(const std::string &C, const TSealKey &Key) {
    kXMLWriter W;
    W.Text = C;
    W.Seal(Key);
    return W.Text;
}
} // namespace

TEST(SealKey, ClearWipesTheKeyBytesWhereTheyAre) {
    for (TSealKey Key : {TSealKey::Compatible("пароль"), TSealKey::Strong("пароль", MinKdfCost)}) {
        const unsigned char *Stored = Key.Stored().Data();
        ASSERT_FALSE(AllZero(Stored, 32));
        Key.Clear();
        EXPECT_EQ(Key.Version(), 0);
        EXPECT_TRUE(AllZero(Stored, 32)); // the guarded memory is still held, and zeros
    }
    // A version-1 key is the password's first bytes, but it is not kept as they are.
    const TSealKey Compatible = TSealKey::Compatible("password16chars!");
    const TGuardedBytes Plain = Compatible.Bytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Plain.Data()), 16), "password16chars!");
    EXPECT_EQ(
        std::string(reinterpret_cast<const char *>(Compatible.Stored().Data()), 16).find("pass"),
        std::string::npos);
    // A copy has bytes of its own: clearing one leaves the other.
    TSealKey A = TSealKey::Compatible("abcd");
    const TSealKey B = A;
    A.Clear();
    EXPECT_EQ(B.Version(), 1);
    EXPECT_TRUE(B.SameKey(TSealKey::Compatible("abcd")));
}

TEST(PasswordCheck, MatchesExactlyThePasswordItWasMadeOf) {
    const TPasswordCheck Check(std::string("пароль длиннее шестнадцати байт"));
    EXPECT_TRUE(Check.Matches("пароль длиннее шестнадцати байт"));
    for (const char *Other : {"пароль длиннее шестнадцати байт ", "Пароль длиннее шестнадцати байт",
                              "пароль длиннее ш", ""})
        EXPECT_FALSE(Check.Matches(Other)) << Other;
    TPasswordCheck Empty{std::string_view()};
    EXPECT_TRUE(Empty.Matches(""));
    Empty.Clear();
    EXPECT_FALSE(Empty.Matches(""));
    EXPECT_FALSE(TPasswordCheck().Matches(""));
}

// Opening a file again with the session's key: the same file, and the same file saved again
// with that key, open; a file sealed anew (another salt) or in the other version does not.
TEST(SealKey, UnsealWithTheKeptKey) {
    const std::string C = CompressString(SampleDocument(300));
    const TSealKey Strong = TSealKey::Strong("пароль", MinKdfCost);
    const TSealKey Compatible = TSealKey::Compatible("пароль");
    const struct {
        const char *What;
        std::string File;
        const TSealKey &Key;
        TUnsealResult Expected;
    } Cases[] = {
        {"strong, same key", Sealed(C, Strong), Strong, TUnsealResult::Unsealed},
        {"compatible, same key", Sealed(C, Compatible), Compatible, TUnsealResult::Unsealed},
        {"strong, same password, new salt", Sealed(C, TSealKey::Strong("пароль", MinKdfCost)),
         Strong, TUnsealResult::WrongPassword},
        {"compatible file, strong key", Sealed(C, Compatible), Strong,
         TUnsealResult::WrongPassword},
        {"strong file, compatible key", Sealed(C, Strong), Compatible,
         TUnsealResult::WrongPassword},
        {"compatible, other password", Sealed(C, TSealKey::Compatible("другой")), Compatible,
         TUnsealResult::WrongPassword},
        {"not sealed", "<?xml", Compatible, TUnsealResult::NotSealed},
        {"unknown version", std::string("kxml\x07", 5) + std::string(80, 'x'), Strong,
         TUnsealResult::UnknownVersion},
    };
    for (const auto &Case : Cases) {
        kXMLReader R;
        R.CreateFromData(Case.File);
        EXPECT_EQ(R.UnsealWithKey(Case.Key), Case.Expected) << Case.What;
        if (Case.Expected != TUnsealResult::NotSealed &&
            Case.Expected != TUnsealResult::UnknownVersion) {
            EXPECT_EQ(R.Data.empty(), Case.Expected != TUnsealResult::Unsealed) << Case.What;
        }
    }
}
