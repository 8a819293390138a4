#include "container/seal_key.h"
#include "container/ElAES.h"
#include "container/errors.h"
#include <algorithm>
#include <sodium.h>
#include <string>
#include <utility>

bool KdfCostAccepted(const TKdfCost &Cost) {
    return Cost.OpsLimit >= MinKdfCost.OpsLimit && Cost.OpsLimit <= MaxKdfCost.OpsLimit &&
           Cost.MemLimit >= MinKdfCost.MemLimit && Cost.MemLimit <= MaxKdfCost.MemLimit &&
           Cost.MemLimit % 1024 == 0 && Cost.MemLimit * Cost.OpsLimit <= MaxKdfWork;
}

void RequireSodium() {
    static const bool Ready = sodium_init() >= 0;
    if (!Ready)
        throw EProtectionError("Не удалось подготовить библиотеку шифрования libsodium");
}

TSealKey::~TSealKey() {
    Clear();
}

// The guarded bytes change hands; nothing of the key stays behind in Other.
TSealKey::TSealKey(TSealKey &&Other) noexcept
    : FVersion(Other.FVersion), FCost(Other.FCost), FSalt(Other.FSalt),
      FKey(std::move(Other.FKey)) {
    Other.Clear();
}

TSealKey &TSealKey::operator=(TSealKey &&Other) noexcept {
    if (this != &Other) {
        FVersion = Other.FVersion;
        FCost = Other.FCost;
        FSalt = Other.FSalt;
        FKey = std::move(Other.FKey);
        Other.Clear();
    }
    return *this;
}

void TSealKey::Clear() {
    FKey.Wipe();
    FVersion = 0;
    FCost = {};
    FSalt = {};
}

bool TSealKey::SameKey(const TSealKey &Other) const {
    return FVersion == Other.FVersion && FVersion != 0 && FCost == Other.FCost &&
           FSalt == Other.FSalt && sodium_memcmp(FKey.Data(), Other.FKey.Data(), KeySize) == 0;
}

TSealKey TSealKey::Compatible(std::string_view Password) {
    TSealKey Key;
    Key.FKey = TGuardedBytes(KeySize);
    TAESKey128 Aes = KeyFromPassword(Password);
    std::copy(Aes.begin(), Aes.end(), Key.FKey.Data());
    sodium_memzero(Aes.data(), Aes.size());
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
    if (!KdfCostAccepted(Cost))
        throw EProtectionError("Недопустимые параметры защиты файла");
    static_assert(crypto_pwhash_SALTBYTES == std::tuple_size_v<TKdfSalt>);
    TSealKey Key;
    Key.FKey = TGuardedBytes(KeySize);
    if (crypto_pwhash(Key.FKey.Data(), KeySize, Password.data(), Password.size(), Salt.data(),
                      Cost.OpsLimit, static_cast<std::size_t>(Cost.MemLimit),
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EProtectionError(std::to_string(Cost.MemLimit >> 20) +
                               " МиБ памяти для проверки пароля не нашлось");
    Key.FVersion = 2;
    Key.FCost = Cost;
    Key.FSalt = Salt;
    return Key;
}
