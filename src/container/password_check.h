#pragma once
// Tells whether a typed password is the master password without keeping the password: a
// keyed BLAKE2b digest of it under a random key of its own, both in guarded memory. The
// unlock and the old-password question compare against it, byte-exact as a comparison of the
// texts would.
#include "container/guarded_bytes.h"
#include <string_view>

class TPasswordCheck {
public:
    TPasswordCheck() = default; // matches nothing
    explicit TPasswordCheck(std::string_view Password);

    bool Matches(std::string_view Password) const;
    bool Empty() const { return FDigest.Size() == 0; }
    // Forgets the password: nothing matches any more.
    void Clear();

private:
    TGuardedBytes FKey;
    TGuardedBytes FDigest;
};
