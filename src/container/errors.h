#pragma once
// Named exceptions of the sealed file. Their texts are fixed: the layers above show
// them to the user unchanged through the program's default error route.
#include <stdexcept>
#include <string>

// Root of every exception the container raises.
class EKeyfoldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The encrypted part has a size that is not a whole number of cipher blocks.
class EAESError : public EKeyfoldError {
public:
    EAESError() : EKeyfoldError("Invalid buffer size for decryption") {}
};

// The strong protection (version 2) cannot be used on a file: its header names a method this
// program does not know or a key derivation cost outside the accepted bounds, or the
// derivation itself failed (memory short). The text says which, in the user's words.
class EProtectionError : public EKeyfoldError {
public:
    using EKeyfoldError::EKeyfoldError;
};

// A file damaged in a way the reader can name; the text says what, in the user's words, and
// begins with "Файл повреждён".
class EDamagedError : public EKeyfoldError {
public:
    using EKeyfoldError::EKeyfoldError;
};

// A stream block read or write came up short ("Stream read error" / "Stream write error").
class EStreamError : public EKeyfoldError {
public:
    using EKeyfoldError::EKeyfoldError;
};

// Data ended before a field it must hold ("Stream read error").
class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
};

// zlib failed while compressing, or met a damaged stream while inflating.
class ECompressionError : public EKeyfoldError {
public:
    ECompressionError() : EKeyfoldError("Error") {}
};

// The inflater could not be initialised.
class EDecompressionError : public EKeyfoldError {
public:
    EDecompressionError() : EKeyfoldError("Error") {}
};

// A file could not be created, written, flushed or renamed; the text names the file and cause.
class EInOutError : public EKeyfoldError {
public:
    using EKeyfoldError::EKeyfoldError;
};

// A document text beyond the largest the program reads or writes (MaxTextLength), declared by
// a file or built by a save, or memory running out while a file is read: refused whole.
class ETooLargeError : public EKeyfoldError {
public:
    static constexpr const char *LoadMessage = "Файл повреждён или слишком велик";
    static constexpr const char *SaveMessage =
        "Каталог слишком велик: текст документа больше 256 МБ";
    explicit ETooLargeError(const char *Message = LoadMessage) : EKeyfoldError(Message) {}
};
