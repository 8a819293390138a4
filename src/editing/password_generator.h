#pragma once
// The password generator's core: the four character classes, the alphabet they make, and
// passwords drawn character by character, uniformly and independently, from the operating
// system's cryptographic generator. Shared by the generator dialog and keyfold-cli.
#include <QString>
#include <QStringList>
#include <functional>

// The class strings, in keyboard order.
namespace charclass {
inline constexpr const char *Lower = "qwertyuiopasdfghjklzxcvbnm";
inline constexpr const char *Upper = "QWERTYUIOPASDFGHJKLZXCVBNM";
inline constexpr const char *Digits = "0123456789";
inline constexpr const char *Special = "~!@#$%^&*()_+|`-=\\/?'\";:[]{}";
} // namespace charclass

struct TCharClasses {
    bool Lower = false;
    bool Upper = false;
    bool Digits = false;
    bool Special = false;
};

// The ticked classes appended in class order: small, capital, digits, special (90 with all).
QString BuildAlphabet(const TCharClasses &Classes);

// A uniform random integer in 0 .. Bound - 1, for Bound > 0.
using TRandomBelow = std::function<quint32(quint32 Bound)>;
// The same from a source of uniform 32-bit words, by rejection: words at or above the largest
// multiple of Bound are drawn again, so every result has the same number of words behind it.
quint32 UniformBelow(quint32 Bound, const std::function<quint32()> &Word);
// UniformBelow over the operating system's cryptographic generator.
quint32 SystemRandomBelow(quint32 Bound);

// A password may have at most this many characters, so that one request stays small.
inline constexpr int MaxPasswordSize = 1024;

// Size characters, each drawn from Alphabet; Step runs after each character. A size of 0 or
// less gives an empty password. Throws std::invalid_argument for a size above MaxPasswordSize
// and for an empty alphabet (when characters are asked for); nothing is ever drawn from it.
QString GeneratePassword(const QString &Alphabet, int Size,
                         const TRandomBelow &Random = SystemRandomBelow,
                         const std::function<void()> &Step = {});
