/*
 * Encrypts and decrypts byte strings with AES-128 in ECB mode through OpenSSL, with padding turned
 * off. EncryptWithPassword writes a 4-byte length and then the blocks EncryptBlocksTo fills,
 * zero-padding the last one. DecryptWithPassword reads that length back and feeds the rest through
 * DecryptBlocks, which works on TByteStream buffers and deciphers them in runs. It then cuts the
 * result to the stored length. Keys are the raw password bytes from KeyFromPassword.
 */
#include "container/ElAES.h"
#include "container/byte_order.h"
#include "container/errors.h"
#include <algorithm>
#include <cstring>
#include <openssl/evp.h>

namespace {

constexpr std::size_t BlockSize = 16;
// Whole blocks are read, ciphered and written in runs of this many; one library call per block
// would cost more than the cipher itself.
constexpr std::size_t RunBlocks = 256;

// One AES-128 key schedule; Apply runs the cipher (or the inverse cipher) on blocks.
class TAESBlockCipher {
public:
    // Padding is switched off, so each update returns exactly the bytes given for whole blocks. On
    // any failed step the context is freed before the throw, because the destructor never runs for
    // a constructor that throws.
    TAESBlockCipher(const TAESKey128 &Key, bool Encrypt) : Ctx(EVP_CIPHER_CTX_new()) {
        if (!Ctx ||
            EVP_CipherInit_ex(Ctx, EVP_aes_128_ecb(), nullptr, Key.data(), nullptr,
                              Encrypt ? 1 : 0) != 1 ||
            EVP_CIPHER_CTX_set_padding(Ctx, 0) != 1) {
            EVP_CIPHER_CTX_free(Ctx);
            throw EKeyfoldError("AES cipher could not be initialised");
        }
    }
    ~TAESBlockCipher() { EVP_CIPHER_CTX_free(Ctx); }
    TAESBlockCipher(const TAESBlockCipher &) = delete;
    TAESBlockCipher &operator=(const TAESBlockCipher &) = delete;

    // Runs the cipher on each of the Count / 16 blocks at In on its own (ECB).
    void Apply(const unsigned char *In, unsigned char *Out, std::size_t Count) {
        int OutLength = 0;
        // With padding off, a Count that is not a multiple of 16 leaves bytes buffered inside the
        // context. OutLength then falls short, so the check also rejects part blocks.
        if (EVP_CipherUpdate(Ctx, Out, &OutLength, In, static_cast<int>(Count)) != 1 ||
            OutLength != static_cast<int>(Count))
            throw EKeyfoldError("AES block operation failed");
    }

private:
    EVP_CIPHER_CTX *Ctx;
};

void ReadBlockPart(TByteStream &Source, unsigned char *Block, std::size_t Count) {
    if (Source.Read(Block, Count) != Count)
        throw EStreamError("Stream read error");
}

void WriteBlocks(TByteStream &Dest, const unsigned char *Blocks, std::size_t Count) {
    if (Dest.Write(Blocks, Count) != Count)
        throw EStreamError("Stream write error");
}

// Count 0 means the whole source from its start; otherwise what is left of it, at most.
std::size_t EffectiveCount(TByteStream &Source, std::size_t Count) {
    if (Count == 0) {
        Source.Position = 0;
        return Source.Size();
    }
    // The inner min keeps a position past the end from wrapping around: Size 40 and Position 50
    // give 0.
    return std::min(Count, Source.Size() - std::min(Source.Position, Source.Size()));
}

// Runs the cipher over every whole block of Count bytes; returns the bytes left over.
std::size_t CipherWholeBlocks(TByteStream &Source, std::size_t Count, TAESBlockCipher &Cipher,
                              TByteStream &Dest) {
    // These are two stack buffers of 4096 bytes each, reused for every run.
    unsigned char In[RunBlocks * BlockSize], Out[RunBlocks * BlockSize];
    while (Count >= BlockSize) {
        // Count 5000 gives a first run of 256 blocks (4096 bytes), then 56 blocks (896 bytes). The
        // loop returns 8.
        const std::size_t Run = std::min(Count / BlockSize, RunBlocks) * BlockSize;
        ReadBlockPart(Source, In, Run);
        Cipher.Apply(In, Out, Run);
        WriteBlocks(Dest, Out, Run);
        Count -= Run;
    }
    return Count;
}

} // namespace

std::size_t TByteStream::Read(void *Buffer, std::size_t Count) {
    const std::size_t Available = Bytes.size() - std::min(Position, Bytes.size());
    const std::size_t N = std::min(Count, Available);
    std::memcpy(Buffer, Bytes.data() + Position, N);
    Position += N;
    return N;
}

std::size_t TByteStream::Write(const void *Buffer, std::size_t Count) {
    // A position beyond the end fills the gap with zero bytes through resize: size 4 and position
    // 10 add six zeros before Buffer.
    if (Position >= Bytes.size()) {
        Bytes.resize(Position);
        Bytes.append(static_cast<const char *>(Buffer), Count);
        Position += Count;
        return Count;
    }
    // Only the bytes up to the end are overwritten, and the rest is inserted: size 10, position 8,
    // Count 5 replace 2 bytes with 5, leaving size 13.
    const std::size_t Overwrite = std::min(Count, Bytes.size() - Position);
    Bytes.replace(Position, Overwrite, static_cast<const char *>(Buffer), Count);
    Position += Count;
    return Count;
}

TAESKey128 KeyFromPassword(std::string_view Password) {
    // Key{} starts all zeros, so a short password is zero-padded. Bytes past the 16th are ignored.
    TAESKey128 Key{};
    std::memcpy(Key.data(), Password.data(), std::min(Key.size(), Password.size()));
    return Key;
}

void EncryptBlocks(TByteStream &Source, std::size_t Count, const TAESKey128 &Key,
                   TByteStream &Dest) {
    Count = EffectiveCount(Source, Count);
    if (Count == 0)
        return;
    // The output rounds up to whole blocks (17 bytes become 32), while Position advances by Count
    // alone.
    std::string Blocks((Count + BlockSize - 1) / BlockSize * BlockSize, '\0');
    EncryptBlocksTo(std::string_view(Source.Bytes).substr(Source.Position, Count), Key,
                    reinterpret_cast<unsigned char *>(Blocks.data()));
    Source.Position += Count;
    WriteBlocks(Dest, reinterpret_cast<const unsigned char *>(Blocks.data()), Blocks.size());
}

void DecryptBlocks(TByteStream &Source, std::size_t Count, const TAESKey128 &Key,
                   TByteStream &Dest) {
    Count = EffectiveCount(Source, Count);
    // An empty run passes this check (0 % 16 is 0), and CipherWholeBlocks then does nothing.
    if (Count % BlockSize != 0)
        throw EAESError();
    TAESBlockCipher Cipher(Key, false);
    CipherWholeBlocks(Source, Count, Cipher, Dest);
}

std::size_t EncryptedSize(std::size_t Count) {
    // Count 17 gives 4 + 32 = 36. Count 0 gives 4.
    return 4 + (Count + BlockSize - 1) / BlockSize * BlockSize;
}

void EncryptBlocksTo(std::string_view Plain, const TAESKey128 &Key, unsigned char *Out) {
    TAESBlockCipher Cipher(Key, true);
    const auto *In = reinterpret_cast<const unsigned char *>(Plain.data());
    // For 37 bytes, Whole is 32: two blocks go through in one run, and the last 5 bytes go into a
    // zeroed block.
    const std::size_t Whole = Plain.size() / BlockSize * BlockSize;
    for (std::size_t Done = 0; Done < Whole;) {
        const std::size_t Run = std::min(Whole - Done, RunBlocks * BlockSize);
        Cipher.Apply(In + Done, Out + Done, Run);
        Done += Run;
    }
    if (Whole < Plain.size()) { // the last part block, zero-padded
        unsigned char Last[BlockSize] = {};
        std::memcpy(Last, In + Whole, Plain.size() - Whole);
        Cipher.Apply(Last, Out + Whole, BlockSize);
    }
}

std::string EncryptWithPassword(std::string_view Plain, std::string_view Password) {
    std::string Encrypted(EncryptedSize(Plain.size()), '\0');
    const auto L = static_cast<std::uint32_t>(Plain.size());
    PutLittleEndian(Encrypted.data(), L, 4);
    EncryptBlocksTo(Plain, KeyFromPassword(Password),
                    reinterpret_cast<unsigned char *>(Encrypted.data()) + 4);
    return Encrypted;
}

std::string DecryptWithPassword(std::string_view Encrypted, std::string_view Password) {
    TByteStream Source{std::string(Encrypted)};
    unsigned char Length[4];
    // A string shorter than the 4-byte length field is rejected here.
    if (Source.Read(Length, 4) != 4)
        throw EReadError();
    const auto L = static_cast<std::uint32_t>(
        ReadLittleEndian(std::string_view(reinterpret_cast<const char *>(Length), 4)));
    TByteStream Dest;
    Dest.Bytes.reserve(Source.Size() - Source.Position);
    // When nothing follows the length, Count is 0, which means the whole source from its start.
    // The 4 length bytes then fail the multiple-of-16 check, and EAESError follows.
    DecryptBlocks(Source, Source.Size() - Source.Position, KeyFromPassword(Password), Dest);
    // This drops the zero padding of the last block. A stored length beyond the deciphered size
    // leaves the result whole.
    if (Dest.Bytes.size() > L)
        Dest.Bytes.resize(L);
    return std::move(Dest.Bytes);
}
