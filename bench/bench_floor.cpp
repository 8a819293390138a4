/*
 * Does a save and a load in as few library calls as possible. The save deflates at level 9 behind
 * a 4-byte gap, takes a CRC-32 of gap and data, pads and encrypts in AES-128-ECB. The load
 * reverses it.
 */
#include "bench_floor.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <zlib.h>

namespace {

std::string EcbWhole(const std::string &In, bool Encrypt) {
    // The key is the first 16 bytes of BenchPassword. Padding is off, so the input must already be
    // whole 16-byte blocks.
    unsigned char Key[16] = {};
    std::copy_n(BenchPassword, 16, Key);
    EVP_CIPHER_CTX *Ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(Ctx, EVP_aes_128_ecb(), nullptr, Key, nullptr, Encrypt);
    EVP_CIPHER_CTX_set_padding(Ctx, 0);
    std::string Out(In.size(), '\0');
    int Length = 0;
    EVP_CipherUpdate(Ctx, reinterpret_cast<unsigned char *>(Out.data()), &Length,
                     reinterpret_cast<const unsigned char *>(In.data()),
                     static_cast<int>(In.size()));
    EVP_CIPHER_CTX_free(Ctx);
    return Out;
}

} // namespace

std::string FloorSave(const std::string &Text) {
    std::string C(4 + compressBound(Text.size()), '\0');
    uLongf Length = C.size() - 4;
    if (compress2(reinterpret_cast<Bytef *>(C.data() + 4), &Length,
                  reinterpret_cast<const Bytef *>(Text.data()), Text.size(), 9) != Z_OK)
        throw std::runtime_error("compress2");
    C.resize(4 + Length);
    const uLong Crc =
        crc32(0, reinterpret_cast<const Bytef *>(C.data()), static_cast<uInt>(C.size()));
    // Zero-pads to a whole block: a 4-byte gap plus 1000 compressed bytes, 1004 in all, become
    // 1008.
    C.resize((C.size() + 15) / 16 * 16, '\0');
    std::string Sealed = EcbWhole(C, true);
    benchmark::DoNotOptimize(Crc);
    return Sealed;
}

std::string FloorLoad(const std::string &Sealed, std::size_t TextSize) {
    // The first 13 bytes of the file are not decrypted; the 4-byte gap is skipped again before
    // inflating.
    const std::string C = EcbWhole(Sealed.substr(13), false);
    const uLong Crc =
        crc32(0, reinterpret_cast<const Bytef *>(C.data()), static_cast<uInt>(C.size()));
    benchmark::DoNotOptimize(Crc);
    // TextSize must be at least the inflated length, or uncompress fails and this throws.
    std::string Text(TextSize, '\0');
    uLongf Length = Text.size();
    if (uncompress(reinterpret_cast<Bytef *>(Text.data()), &Length,
                   reinterpret_cast<const Bytef *>(C.data() + 4), C.size() - 4) != Z_OK)
        throw std::runtime_error("uncompress");
    return Text;
}
