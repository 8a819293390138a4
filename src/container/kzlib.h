#pragma once
#include <string>
#include <string_view>

// Compressed document: the 4-byte little-endian length N of S, then a zlib stream of S made
// at level 9 (header 0x78 0xDA). Texts shorter than 5 bytes are returned unchanged.
// Throws ECompressionError when zlib fails.
std::string CompressString(std::string_view S);

// The inverse: exactly N bytes inflated from the stream after the length field; any valid
// zlib stream is accepted. Texts shorter than 5 bytes are returned unchanged.
// Throws ECompressionError on a damaged stream, EReadError when it yields fewer than N
// bytes, EDecompressionError when the inflater cannot start. N never drives an allocation
// larger than what inflate really produces.
std::string DecompressString(std::string_view S);
