/*
 * Writes and opens version-2 sealed files with libsodium's XChaCha20-Poly1305, the key coming from
 * TSealKey. ReadStrongHeader checks the method bytes and the cost before anything is derived, so a
 * hostile header cannot force a costly derivation. SealStrong fills the header, nonce included,
 * before encrypting, because the whole header is the associated data. UnsealStrong reads the
 * header first, then checks there is room for the tag before Open, which relies on it.
 */
#include "container/strong_seal.h"
#include "container/byte_order.h"
#include "container/errors.h"
#include <algorithm>
#include <sodium.h>

namespace {

constexpr unsigned char Argon2id = 1;
constexpr unsigned char XChaCha20Poly1305 = 1;

static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == 24);
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == StrongTagSize);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

const unsigned char *Unsigned(std::string_view Bytes) {
    return reinterpret_cast<const unsigned char *>(Bytes.data());
}

std::string Refusal() {
    return "Файл защищён с параметрами вне допустимых пределов (память от " +
           std::to_string(MinKdfCost.MemLimit >> 10) + " до " +
           std::to_string(MaxKdfCost.MemLimit >> 10) + " КиБ, проходов от " +
           std::to_string(MinKdfCost.OpsLimit) + " до " + std::to_string(MaxKdfCost.OpsLimit) +
           ", память на проходы не более " + std::to_string(MaxKdfWork >> 10) +
           " КиБ) или неизвестным способом: файл повреждён или создан более новой программой";
}

} // namespace

TStrongHeader ReadStrongHeader(std::string_view File) {
    if (File.size() < StrongHeaderSize)
        throw EReadError();
    // Only the method bytes are checked; the magic and version bytes are not looked at here.
    if (static_cast<unsigned char>(File[5]) != Argon2id ||
        static_cast<unsigned char>(File[6]) != XChaCha20Poly1305)
        throw EProtectionError(Refusal());
    TStrongHeader Header;
    Header.Cost.OpsLimit = static_cast<std::uint32_t>(ReadLittleEndian(File.substr(7, 4)));
    Header.Cost.MemLimit = ReadLittleEndian(File.substr(11, 8));
    if (!KdfCostAccepted(Header.Cost))
        throw EProtectionError(Refusal());
    // Salt at offset 19 and nonce at 35, both within the 59 bytes already checked.
    std::copy_n(File.begin() + 19, Header.Salt.size(), Header.Salt.begin());
    std::copy_n(File.begin() + 35, Header.Nonce.size(), Header.Nonce.begin());
    return Header;
}

bool HasStrongHeaderShape(std::string_view File) {
    // Unlike ReadStrongHeader this also needs room for the tag and never raises; bytes 0 to 4 are
    // not looked at.
    if (File.size() < StrongHeaderSize + StrongTagSize ||
        static_cast<unsigned char>(File[5]) != Argon2id ||
        static_cast<unsigned char>(File[6]) != XChaCha20Poly1305)
        return false;
    const TKdfCost Cost{static_cast<std::uint32_t>(ReadLittleEndian(File.substr(7, 4))),
                        ReadLittleEndian(File.substr(11, 8))};
    return KdfCostAccepted(Cost);
}

std::string SealStrong(std::string_view C, const TSealKey &Key) {
    if (Key.Version() != 2)
        throw EProtectionError("Ключ не для усиленной защиты");
    RequireSodium();
    std::string File(StrongHeaderSize + C.size() + StrongTagSize, '\0');
    // Magic, version 2, Argon2id and XChaCha20-Poly1305, as in the header table of strong_seal.h.
    File.replace(0, 7, "kxml\x02\x01\x01", 7);
    PutLittleEndian(&File[7], Key.Cost().OpsLimit, 4);
    PutLittleEndian(&File[11], Key.Cost().MemLimit, 8);
    std::copy(Key.Salt().begin(), Key.Salt().end(), File.begin() + 19);
    auto *Nonce = reinterpret_cast<unsigned char *>(&File[35]);
    // The nonce goes into the header before encryption because it is part of the associated data;
    // it is fresh for each save.
    randombytes_buf(Nonce, 24);
    unsigned long long Written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char *>(&File[StrongHeaderSize]), &Written, Unsigned(C), C.size(),
        Unsigned(File), StrongHeaderSize, nullptr, Nonce, Key.Bytes().Data());
    // Written is C's size plus the 16-byte tag, the length reserved above.
    File.resize(StrongHeaderSize + Written);
    return File;
}

namespace {

std::optional<std::string> Open(std::string_view File, const TStrongHeader &Header,
                                const TSealKey &Key) {
    const std::string_view Sealed = File.substr(StrongHeaderSize);
    // Callers ensure Sealed holds at least the tag, so this size does not wrap.
    std::string C(Sealed.size() - StrongTagSize, '\0');
    unsigned long long Opened = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(C.data()),
                                                   &Opened, nullptr, Unsigned(Sealed),
                                                   Sealed.size(), Unsigned(File), StrongHeaderSize,
                                                   Header.Nonce.data(), Key.Bytes().Data()) != 0)
        return std::nullopt;
    C.resize(Opened);
    return C;
}

// A key derived with the header's salt and cost: the file opens with it, no derivation needed.
bool KeyFits(const TSealKey &Key, const TStrongHeader &Header) {
    // Only salt and cost are compared; whether the key bytes are right is left to Open's
    // authentication.
    return Key.Version() == 2 && Key.Cost() == Header.Cost && Key.Salt() == Header.Salt;
}
} // namespace

std::optional<std::string> UnsealStrong(std::string_view File, std::string_view Password,
                                        TSealKey &Key) {
    const TStrongHeader Header = ReadStrongHeader(File);
    if (File.size() < StrongHeaderSize + StrongTagSize)
        return std::nullopt;
    // A kept key that fits but fails to open the file still falls through to derivation from
    // Password.
    if (KeyFits(Key, Header))
        if (std::optional<std::string> C = Open(File, Header, Key))
            return C;
    TSealKey Derived = TSealKey::Strong(Password, Header.Cost, Header.Salt);
    std::optional<std::string> C = Open(File, Header, Derived);
    if (C)
        Key = std::move(Derived);
    return C;
}

std::optional<std::string> UnsealStrong(std::string_view File, const TSealKey &Key) {
    const TStrongHeader Header = ReadStrongHeader(File);
    if (File.size() < StrongHeaderSize + StrongTagSize || !KeyFits(Key, Header))
        return std::nullopt;
    // Needed here since no derivation ran to initialise libsodium.
    RequireSodium();
    return Open(File, Header, Key);
}
