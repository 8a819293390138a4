#include "container/kzlib.h"
#include "container/byte_order.h"
#include "container/chunked_deflate.h"
#include "container/errors.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <zlib.h>

namespace {

constexpr std::size_t LengthFieldSize = 4;

// Ends the inflater whatever way the reading ends.
struct TInflater {
    z_stream Z{};
    TInflater() {
        if (inflateInit(&Z) != Z_OK)
            throw EDecompressionError();
    }
    ~TInflater() { inflateEnd(&Z); }
    TInflater(const TInflater &) = delete;
    TInflater &operator=(const TInflater &) = delete;
};

} // namespace

std::string CompressString(std::string_view S, TCompressCache *Cache) {
    if (Cache)
        return Cache->Compress(std::string(S));
    if (S.size() < 5)
        return std::string(S);
    if (S.size() > MaxTextLength)
        throw ETooLargeError(ETooLargeError::SaveMessage);
    auto Chunks = SplitIntoChunks(S, TChunkingRule{});
    DeflateMissingChunks(S, Chunks);
    return JoinChunks(S, Chunks);
}

std::string DecompressString(std::string_view S) {
    if (S.size() < 5)
        return std::string(S);
    const auto N = static_cast<std::uint32_t>(ReadLittleEndian(S.substr(0, LengthFieldSize)));
    if (N > MaxTextLength)
        throw ETooLargeError();
    const std::string_view Stream = S.substr(LengthFieldSize);
    TInflater Inflater;
    z_stream &Z = Inflater.Z;
    Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Stream.data()));
    Z.avail_in = static_cast<uInt>(std::min<std::size_t>(Stream.size(), 0xFFFFFFFFu));

    // The output grows with what inflate really produces; N only caps it. The first guess
    // is a few times the compressed size, which typical documents fill in one go.
    std::string Out;
    std::size_t Capacity =
        std::min<std::size_t>(N, std::max<std::size_t>(1 << 16, 4 * Stream.size()));
    std::size_t Produced = 0;
    while (Produced < N) {
        if (Produced == Out.size()) {
            if (Out.size() == Capacity)
                Capacity = std::min<std::size_t>(N, 2 * Capacity);
            Out.resize(Capacity);
        }
        Z.next_out = reinterpret_cast<Bytef *>(Out.data() + Produced);
        Z.avail_out = static_cast<uInt>(Out.size() - Produced);
        const int Result = inflate(&Z, Z_NO_FLUSH);
        Produced = Out.size() - Z.avail_out;
        if (Result == Z_STREAM_END || Result == Z_BUF_ERROR) {
            if (Produced < N)
                throw EReadError(); // the stream ended, or the data ran out, before N bytes
            break;
        }
        if (Result != Z_OK && Result != Z_BUF_ERROR)
            throw ECompressionError(); // damaged data, a preset dictionary, or no memory
    }
    Out.resize(N);
    return Out;
}
