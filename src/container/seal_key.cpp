/*
 * Makes and holds a file's key: version 1 from the password's AES-128 key, version 2 by Argon2id,
 * both kept xor-masked with a random pad. Keep masks, Bytes unmasks into a fresh guarded buffer
 * for each use, and Clear wipes; Strong checks the cost before any derivation.
 */
#include "container/seal_key.h"
#include "container/ElAES.h"
#include "container/errors.h"
#include <algorithm>
#include <sodium.h>
#include <string>
#include <utility>

bool KdfCostAccepted(const TKdfCost &Cost) {
    // Each limit is checked before the product, which therefore cannot overflow; e.g. the default
    // 64 MiB times 20 passes is 1280 MiB of work, within 8 GiB, while 1 GiB times 32 passes is
    // refused.
    return Cost.OpsLimit >= MinKdfCost.OpsLimit && Cost.OpsLimit <= MaxKdfCost.OpsLimit &&
           Cost.MemLimit >= MinKdfCost.MemLimit && Cost.MemLimit <= MaxKdfCost.MemLimit &&
           Cost.MemLimit % 1024 == 0 && Cost.MemLimit * Cost.OpsLimit <= MaxKdfWork;
}

void RequireSodium() {
    // A function-local static: sodium_init runs on the first call only, and a failure makes every
    // later call raise.
    static const bool Ready = sodium_init() >= 0;
    if (!Ready)
        throw EProtectionError("Не удалось подготовить библиотеку шифрования libsodium");
}

TSealKey::~TSealKey() {
    Clear();
}

// The guarded bytes change hands; nothing of the key stays behind in Other.
TSealKey::TSealKey(TSealKey &&Other) noexcept
    : FVersion(Other.FVersion), FCost(Other.FCost), FSalt(Other.FSalt), FKey(std::move(Other.FKey)),
      FPad(std::move(Other.FPad)) {
    // Resets Other's version, cost and salt as well, so it reads as holding no key.
    Other.Clear();
}

TSealKey &TSealKey::operator=(TSealKey &&Other) noexcept {
    if (this != &Other) {
        FVersion = Other.FVersion;
        FCost = Other.FCost;
        FSalt = Other.FSalt;
        FKey = std::move(Other.FKey);
        FPad = std::move(Other.FPad);
        Other.Clear();
    }
    return *this;
}

void TSealKey::Clear() {
    FKey.Wipe();
    FPad.Wipe();
    FVersion = 0;
    FCost = {};
    FSalt = {};
}

bool TSealKey::SameKey(const TSealKey &Other) const {
    // Pads differ between keys, so the unmasked bytes are compared; FVersion != 0 keeps two empty
    // keys from matching.
    return FVersion == Other.FVersion && FVersion != 0 && FCost == Other.FCost &&
           FSalt == Other.FSalt &&
           sodium_memcmp(Bytes().Data(), Other.Bytes().Data(), KeySize) == 0;
}

TGuardedBytes TSealKey::Bytes() const {
    if (!FKey.Data())
        return {};
    TGuardedBytes Plain(KeySize);
    for (std::size_t I = 0; I < KeySize; ++I)
        Plain.Data()[I] = FKey.Data()[I] ^ FPad.Data()[I];
    return Plain;
}

void TSealKey::Keep(const unsigned char *Bytes) {
    FPad = TGuardedBytes(KeySize);
    // A fresh pad for each kept key, so equal keys are stored as different bytes.
    randombytes_buf(FPad.Data(), KeySize);
    FKey = TGuardedBytes(KeySize);
    for (std::size_t I = 0; I < KeySize; ++I)
        FKey.Data()[I] = Bytes[I] ^ FPad.Data()[I];
}

TSealKey TSealKey::Compatible(std::string_view Password) {
    TSealKey Key;
    TGuardedBytes Plain(KeySize);
    TAESKey128 Aes = KeyFromPassword(Password);
    std::copy(Aes.begin(), Aes.end(), Plain.Data());
    // The unmasked AES key is wiped from the stack once it has been copied into guarded memory.
    sodium_memzero(Aes.data(), Aes.size());
    Key.Keep(Plain.Data());
    Key.FVersion = 1;
    return Key;
}

TSealKey TSealKey::Strong(std::string_view Password, const TKdfCost &Cost) {
    RequireSodium();
    TKdfSalt Salt;
    randombytes_buf(Salt.data(), Salt.size());
    return Strong(Password, Cost, Salt);
}

TSealKey TSealKey::Strong(std::string_view Password, const TKdfCost &Cost, const TKdfSalt &Salt) {
    RequireSodium();
    // Checked before crypto_pwhash, so a refused cost allocates nothing.
    if (!KdfCostAccepted(Cost))
        throw EProtectionError("Недопустимые параметры защиты файла");
    static_assert(crypto_pwhash_SALTBYTES == std::tuple_size_v<TKdfSalt>);
    TSealKey Key;
    TGuardedBytes Plain(KeySize);
    if (crypto_pwhash(Plain.Data(), KeySize, Password.data(), Password.size(), Salt.data(),
                      Cost.OpsLimit, static_cast<std::size_t>(Cost.MemLimit),
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EProtectionError(std::to_string(Cost.MemLimit >> 20) +
                               " МиБ памяти для проверки пароля не нашлось");
    Key.Keep(Plain.Data());
    Key.FVersion = 2;
    Key.FCost = Cost;
    Key.FSalt = Salt;
    return Key;
}
