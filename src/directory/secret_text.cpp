/*
 * Each wipe zeros the bytes through sodium_memzero, which is not optimized away, before clear() or
 * the destructor lets the buffer go.
 */
#include "directory/secret_text.h"
#include <sodium.h>

void WipeText(QString &Text) {
    if (!Text.isEmpty())
        sodium_memzero(Text.data(), std::size_t(Text.size()) * sizeof(QChar));
    Text.clear();
}

void WipeBytes(std::string &Bytes) {
    if (!Bytes.empty())
        sodium_memzero(Bytes.data(), Bytes.size());
    Bytes.clear();
}

TSecretBytes::~TSecretBytes() {
    if (!FBytes.isEmpty())
        sodium_memzero(FBytes.data(), std::size_t(FBytes.size()));
}
