#include "container/seal_key.h"
#include "container/ElAES.h"
#include "container/errors.h"
#include <algorithm>
#include <sodium.h>
#include <string>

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

TSealKey::TSealKey(const TSealKey &Other)
    : FVersion(Other.FVersion), FCost(Other.FCost), FSalt(Other.FSalt), FKey(Other.FKey) {}

TSealKey &TSealKey::operator=(const TSealKey &Other) {
    if (this != &Other) {
        FVersion = Other.FVersion;
        FCost = Other.FCost;
        FSalt = Other.FSalt;
        FKey = Other.FKey;
    }
    return *this;
}

TSealKey::TSealKey(TSealKey &&Other) noexcept : TSealKey(static_cast<const TSealKey &>(Other)) {
    Other.Clear();
}

TSealKey &TSealKey::operator=(TSealKey &&Other) noexcept {
    if (this != &Other) {
        *this = static_cast<const TSealKey &>(Other);
        Other.Clear();
    }
    return *this;
}

void TSealKey::Clear() {
    sodium_memzero(FKey.data(), FKey.size());
    FVersion = 0;
    FCost = {};
    FSalt = {};
}

TSealKey TSealKey::Compatible(std::string_view Password) {
    TSealKey Key;
    TAESKey128 Aes = KeyFromPassword(Password);
    std::copy(Aes.begin(), Aes.end(), Key.FKey.begin());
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
    if (crypto_pwhash(Key.FKey.data(), Key.FKey.size(), Password.data(), Password.size(),
                      Salt.data(), Cost.OpsLimit, static_cast<std::size_t>(Cost.MemLimit),
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EProtectionError(std::to_string(Cost.MemLimit >> 20) +
                               " МиБ памяти для проверки пароля не нашлось");
    Key.FVersion = 2;
    Key.FCost = Cost;
    Key.FSalt = Salt;
    return Key;
}
