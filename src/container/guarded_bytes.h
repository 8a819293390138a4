#pragma once
// A few secret bytes in libsodium's guarded memory: their own pages, locked out of swap
// (sodium_mlock), between guard pages, excluded from core dumps, and wiped when the bytes are
// cleared or freed.
#include <cstddef>

class TGuardedBytes {
public:
    TGuardedBytes() = default; // nothing held
    // Size zero bytes; std::bad_alloc when the guarded memory cannot be had.
    explicit TGuardedBytes(std::size_t Size);
    ~TGuardedBytes();
    TGuardedBytes(const TGuardedBytes &Other);
    TGuardedBytes &operator=(const TGuardedBytes &Other);
    TGuardedBytes(TGuardedBytes &&Other) noexcept;
    TGuardedBytes &operator=(TGuardedBytes &&Other) noexcept;

    unsigned char *Data() { return FData; }
    const unsigned char *Data() const { return FData; }
    std::size_t Size() const { return FSize; }
    // Zeros every byte; the memory stays held (and its contents readable) until freed.
    void Wipe();

private:
    void Free();
    unsigned char *FData = nullptr;
    std::size_t FSize = 0;
};
