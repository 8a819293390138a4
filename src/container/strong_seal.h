#pragma once
// The sealed file of version 2 (strong protection). Its header, all integers little-endian
// (docs/file-format.md):
//   offset  size  field
//        0     4  "kxml"
//        4     1  version, 2
//        5     1  key derivation, 1 = Argon2id (version 1.3)
//        6     1  cipher, 1 = XChaCha20-Poly1305 (IETF)
//        7     4  Argon2id passes (opslimit)
//       11     8  Argon2id memory in bytes (memlimit)
//       19    16  salt
//       35    24  nonce, fresh for every save
//       59        the compressed document C, encrypted, then its 16-byte tag
// The whole header is the associated data of the encryption: a change anywhere in the file
// fails authentication, as a wrong password does.
#include "container/seal_key.h"
#include <array>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t StrongHeaderSize = 59;
inline constexpr std::size_t StrongTagSize = 16;

struct TStrongHeader {
    TKdfCost Cost;
    TKdfSalt Salt{};
    std::array<unsigned char, 24> Nonce{};
};

// The header of a version-2 file. Raises EReadError when File is shorter than the header and
// EProtectionError when it names an unknown method or a cost outside the accepted bounds.
TStrongHeader ReadStrongHeader(std::string_view File);

// Whether File begins with a whole version-2 header apart from its version byte (methods
// known, cost within bounds) and is long enough for its tag: a file that says version 0 or 1
// but looks like this is a strong file whose version byte was damaged.
bool HasStrongHeaderShape(std::string_view File);

// The file bytes: the header for Key (version 2) with a fresh nonce, then C encrypted.
std::string SealStrong(std::string_view C, const TSealKey &Key);

// C from a version-2 file, deriving the key from Password (UTF-8) with the header's salt and
// cost; Key receives it. When Key already holds a key of that salt and cost, the file is
// opened with it first and nothing is derived (a file written again with the same key).
// nullopt when the file does not authenticate (a wrong password, or any change to the
// file). Raises as ReadStrongHeader does.
std::optional<std::string> UnsealStrong(std::string_view File, std::string_view Password,
                                        TSealKey &Key);
// The same with a kept key, without deriving anything: nullopt also when the header's salt or
// cost is not the key's (the file was sealed anew, perhaps with another password).
std::optional<std::string> UnsealStrong(std::string_view File, const TSealKey &Key);
