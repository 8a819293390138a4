#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCompressCache;

// The largest document text written or read: far beyond any real directory (100 000 records
// make about 26 MB), small enough that a file declaring more is refused before memory goes.
constexpr std::size_t MaxTextLength = 256u << 20;

// Compressed document: the 4-byte little-endian length N of S, then one zlib stream of S at
// level 9 (header 0x78 0xDA). The stream is built from chunks of the text that follow its
// lines; each chunk is deflated on its own (primed with the 32 KiB of text before it) and
// ends on a byte boundary, so chunks are deflated in parallel and, with a Cache, a chunk
// whose bytes did not change since the last call is not deflated again.
// Texts shorter than 5 bytes are returned unchanged. Throws ECompressionError when zlib fails
// and ETooLargeError (SaveMessage) for a text longer than MaxTextLength.
std::string CompressString(std::string_view S, TCompressCache *Cache = nullptr);

// The inverse: exactly N bytes inflated from the stream after the length field; any valid
// zlib stream is accepted. Texts shorter than 5 bytes are returned unchanged.
// Throws ECompressionError on a damaged stream, EReadError when it yields fewer than N
// bytes, EDecompressionError when the inflater cannot start, ETooLargeError when N is above
// MaxTextLength. N never drives an allocation larger than what inflate really produces, and
// the output never holds more than 1.5 N bytes while it grows.
std::string DecompressString(std::string_view S);

// Where chunks end: at the start of a line at least MinChunk bytes into the chunk whose
// first bytes hash to a value with (hash & LineMask) == 0, else at the first line start
// past MaxChunk (or at MaxChunk + MaxChunk / 4 when no line starts there).
struct TChunkingRule {
    std::size_t MinChunk = 32 * 1024;
    std::uint64_t LineMask = 255;
    std::size_t MaxChunk = 256 * 1024;
};

// One chunk of a compressed text: where it stands, its deflate bytes and its Adler-32.
struct TDeflatedChunk {
    std::size_t Start = 0;
    std::size_t Length = 0;
    std::shared_ptr<const std::string> Deflated;
    std::uint32_t Adler = 1;
};

// The text and the deflated chunks of the last compression, for the next one. A chunk is
// reused only when its bytes and the 32 KiB of text before it are byte for byte the same.
class TCompressCache {
public:
    explicit TCompressCache(TChunkingRule Rule = {}) : FRule(Rule) {}

    // CompressString of Text, keeping Text (moved in, not copied) for the next call.
    std::string Compress(std::string Text);
    void Clear();

    // The text of the last call that succeeded (empty after Clear).
    const std::string &LastText() const { return FText; }
    std::size_t LastChunkCount() const { return FChunks.size(); }
    std::size_t LastDeflatedCount() const { return FLastDeflated; }

private:
    friend class TCompressRun;
    TChunkingRule FRule;
    std::string FText;
    std::vector<TDeflatedChunk> FChunks;
    std::size_t FLastDeflated = 0;
};
