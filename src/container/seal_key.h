#pragma once
// The key a sealed file is written with, kept while the file is open so that a save never
// derives it again. Version 1 (compatible protection): the AES-128 key, the first 16 bytes of
// the password. Version 2 (strong protection): 32 bytes derived with Argon2id from the whole
// password, the salt and the cost stored in the file's header. The key bytes live in guarded
// memory (guarded_bytes.h): locked out of swap, wiped when the key is cleared, destroyed or
// moved from. They are kept masked with a random pad of their own (a version-1 key is the
// password's first bytes, which must not sit in memory as they are) and unmasked for each use.
#include "container/guarded_bytes.h"
#include <array>
#include <cstdint>
#include <string_view>

// The cost of one Argon2id derivation as the header stores it.
struct TKdfCost {
    std::uint32_t OpsLimit = 0; // passes over the memory
    std::uint64_t MemLimit = 0; // bytes, a multiple of 1024
    bool operator==(const TKdfCost &) const = default;
};

// What a reader accepts: a header outside these bounds is refused before any derivation, so
// a hostile file cannot make the reader allocate or compute without bound. Besides each
// limit, their product (memory times passes, the work) is bounded. The fuzz build
// (KEYFOLD_LOW_COST_KDF) lowers them, and the cost of new keys, so that it can run.
#ifdef KEYFOLD_LOW_COST_KDF
inline constexpr TKdfCost MinKdfCost{1, 8u << 10};
inline constexpr TKdfCost MaxKdfCost{2, 64u << 10};
inline constexpr std::uint64_t MaxKdfWork = 128u << 10;
inline constexpr TKdfCost DefaultKdfCost{1, 8u << 10};
#else
inline constexpr TKdfCost MinKdfCost{1, 8u << 20};
inline constexpr TKdfCost MaxKdfCost{32, 1u << 30};
inline constexpr std::uint64_t MaxKdfWork = std::uint64_t(8) << 30; // e.g. 1 GiB, 8 passes
// 64 MiB, and the passes that take about half a second on one core of a two-core machine
// (the Unlock benchmark).
inline constexpr TKdfCost DefaultKdfCost{20, 64u << 20};
#endif
// Whether a reader accepts Cost (each limit and the work within bounds, the memory in whole
// KiB).
bool KdfCostAccepted(const TKdfCost &Cost);

using TKdfSalt = std::array<unsigned char, 16>;

class TSealKey {
public:
    TSealKey() = default; // no key: Version() == 0
    ~TSealKey();
    TSealKey(const TSealKey &Other) = default;
    TSealKey &operator=(const TSealKey &Other) = default;
    TSealKey(TSealKey &&Other) noexcept;
    TSealKey &operator=(TSealKey &&Other) noexcept;

    // Version 1: the key of AES-128-ECB from Password's bytes as version 1 takes them.
    static TSealKey Compatible(std::string_view Password);
    // Version 2: Argon2id over Password (UTF-8) with a fresh random salt, or the given one.
    // Raises EKdfError when the derivation cannot be done (Cost refused, memory short).
    static TSealKey Strong(std::string_view Password, const TKdfCost &Cost = DefaultKdfCost);
    static TSealKey Strong(std::string_view Password, const TKdfCost &Cost, const TKdfSalt &Salt);

    int Version() const { return FVersion; } // 0 (none), 1 or 2
    const TKdfCost &Cost() const { return FCost; }
    const TKdfSalt &Salt() const { return FSalt; }
    // The key bytes, unmasked into guarded memory of their own for one use: 16 for version 1,
    // 32 for version 2 (of 32 bytes either way; none without a key).
    TGuardedBytes Bytes() const;
    // The key as kept (masked); zeros once cleared.
    const TGuardedBytes &Stored() const { return FKey; }
    // Whether Other is the same key (constant time over the key bytes).
    bool SameKey(const TSealKey &Other) const;

    // Wipes the key bytes (their guarded memory stays held, zeroed, until the key goes);
    // Version() becomes 0.
    void Clear();

private:
    static constexpr std::size_t KeySize = 32;
    int FVersion = 0;
    TKdfCost FCost;
    TKdfSalt FSalt{};
    TGuardedBytes FKey; // the key bytes xor FPad
    TGuardedBytes FPad;
    // Makes the key of Bytes (KeySize bytes): a fresh pad, the bytes kept masked.
    void Keep(const unsigned char *Bytes);
};

// Initialises libsodium once; raises EKdfError when it cannot be.
void RequireSodium();
