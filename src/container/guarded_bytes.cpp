/*
 * Owns one block of libsodium guarded memory: the sized constructor allocates and zeroes it, and
 * Free releases it and leaves the object empty. Copies get a fresh block of the same size holding
 * the same bytes. Moves hand the pointer over and leave the source empty.
 */
#include "container/guarded_bytes.h"
#include "container/seal_key.h"
#include <algorithm>
#include <new>
#include <sodium.h>
#include <utility>

TGuardedBytes::TGuardedBytes(std::size_t Size) {
    RequireSodium();
    FData = static_cast<unsigned char *>(sodium_malloc(Size)); // locked as it is allocated
    if (!FData)
        throw std::bad_alloc();
    FSize = Size;
    // sodium_malloc does not hand back zeroed bytes, so they are cleared here.
    sodium_memzero(FData, FSize);
}

TGuardedBytes::~TGuardedBytes() {
    Free();
}

void TGuardedBytes::Free() {
    if (FData)
        sodium_free(FData); // wipes, unlocks and releases
    FData = nullptr;
    FSize = 0;
}

TGuardedBytes::TGuardedBytes(const TGuardedBytes &Other) {
    if (Other.FData) {
        *this = TGuardedBytes(Other.FSize);
        std::copy_n(Other.FData, FSize, FData);
    }
}

TGuardedBytes &TGuardedBytes::operator=(const TGuardedBytes &Other) {
    if (this != &Other)
        *this = TGuardedBytes(Other);
    return *this;
}

TGuardedBytes::TGuardedBytes(TGuardedBytes &&Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)), FSize(std::exchange(Other.FSize, 0)) {}

TGuardedBytes &TGuardedBytes::operator=(TGuardedBytes &&Other) noexcept {
    if (this != &Other) {
        Free();
        FData = std::exchange(Other.FData, nullptr);
        FSize = std::exchange(Other.FSize, 0);
    }
    return *this;
}

void TGuardedBytes::Wipe() {
    if (FData)
        sodium_memzero(FData, FSize);
}
