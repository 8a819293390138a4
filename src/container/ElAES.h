#pragma once
// AES-128 in ECB mode over byte strings, keyed by the first 16 bytes of a password.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using TAESKey128 = std::array<unsigned char, 16>;

// The key from a password: its first min(16, length) bytes, zero-padded to 16.
TAESKey128 KeyFromPassword(std::string_view Password);

// 4-byte little-endian length of Plain, then ceil(L/16) encrypted blocks (last one zero-padded).
std::string EncryptWithPassword(std::string_view Plain, std::string_view Password);

// The size EncryptWithPassword makes of Count plain bytes.
std::size_t EncryptedSize(std::size_t Count);

// The blocks of Plain, encrypted into the 16 * ceil(size / 16) bytes at Out (the last block
// zero-padded). Each block is enciphered on its own (ECB), so a run of whole blocks can be
// encrypted apart from the rest.
void EncryptBlocksTo(std::string_view Plain, const TAESKey128 &Key, unsigned char *Out);

// The inverse; returns the first L bytes. Throws EReadError when shorter than the length field,
// EAESError when the blocks are not a whole number of 16 bytes (or none).
std::string DecryptWithPassword(std::string_view Encrypted, std::string_view Password);

// A readable/writable in-memory byte stream with a position, for the block loops.
struct TByteStream {
    std::string Bytes;
    std::size_t Position = 0;
    std::size_t Read(void *Buffer, std::size_t Count);
    std::size_t Write(const void *Buffer, std::size_t Count);
    std::size_t Size() const { return Bytes.size(); }
};

// Encrypt Count bytes (0: the whole source from position 0) of Source into Dest, block by block.
void EncryptBlocks(TByteStream &Source, std::size_t Count, const TAESKey128 &Key,
                   TByteStream &Dest);
// Decrypt Count bytes (0: the whole source from position 0); Count must be a multiple of 16.
void DecryptBlocks(TByteStream &Source, std::size_t Count, const TAESKey128 &Key,
                   TByteStream &Dest);
