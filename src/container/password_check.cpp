/*
 * Keeps a keyed BLAKE2b digest of the password under a random key made at construction. Matches
 * digests the typed text under that same key and compares the two digests.
 */
#include "container/password_check.h"
#include <sodium.h>

namespace {
constexpr std::size_t DigestSize = crypto_generichash_BYTES; // 32

void Digest(const TGuardedBytes &Key, std::string_view Password, unsigned char *Out) {
    crypto_generichash(Out, DigestSize, reinterpret_cast<const unsigned char *>(Password.data()),
                       Password.size(), Key.Data(), Key.Size());
}
} // namespace

TPasswordCheck::TPasswordCheck(std::string_view Password)
    : FKey(crypto_generichash_KEYBYTES), FDigest(DigestSize) {
    randombytes_buf(FKey.Data(), FKey.Size());
    Digest(FKey, Password, FDigest.Data());
}

bool TPasswordCheck::Matches(std::string_view Password) const {
    // A default or cleared check has no digest and refuses all input.
    if (Empty())
        return false;
    TGuardedBytes Typed(DigestSize);
    Digest(FKey, Password, Typed.Data());
    // sodium_memcmp takes the same time wherever the digests differ.
    return sodium_memcmp(Typed.Data(), FDigest.Data(), DigestSize) == 0;
}

void TPasswordCheck::Clear() {
    FKey = {};
    FDigest = {};
}
