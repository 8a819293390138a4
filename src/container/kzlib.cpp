#include "container/kzlib.h"
#include "container/chunked_deflate.h"
#include "container/errors.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <zlib.h>

namespace {

constexpr std::size_t LengthFieldSize = 4;
constexpr std::uint32_t MaxTextLength = 0x7FFFFFFFu; // every length stays below 2^31

std::uint32_t GetLength(std::string_view S) {
    std::uint32_t N = 0;
    for (int Byte = 3; Byte >= 0; --Byte)
        N = (N << 8) | static_cast<unsigned char>(S[Byte]);
    return N;
}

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
        throw ECompressionError();
    auto Chunks = SplitIntoChunks(S, TChunkingRule{});
    DeflateMissingChunks(S, Chunks);
    return JoinChunks(S, Chunks);
}

namespace {

std::uint64_t Fingerprint(std::string_view Text, std::size_t Start, std::size_t Length) {
    const std::size_t Edge = std::min<std::size_t>(Length, 32);
    const std::hash<std::string_view> Hash;
    return Hash(Text.substr(Start, Edge)) ^ (Hash(Text.substr(Start + Length - Edge, Edge)) * 31) ^
           (Length * 0x9E3779B97F4A7C15u);
}

} // namespace

void TCompressCache::Clear() {
    FText.clear();
    FText.shrink_to_fit();
    FChunks.clear();
    FLastDeflated = 0;
}

std::string TCompressCache::Compress(std::string Text) {
    if (Text.size() < 5 || Text.size() > MaxTextLength) {
        Clear();
        return CompressString(Text);
    }
    auto Chunks = SplitIntoChunks(Text, FRule);

    std::unordered_multimap<std::uint64_t, std::size_t> Known;
    for (std::size_t J = 0; J < FChunks.size(); ++J)
        Known.emplace(Fingerprint(FText, FChunks[J].Start, FChunks[J].Length), J);
    // A chunk's deflate bytes depend on its bytes and on the text before it that primes the
    // deflater; both are compared before the old bytes are taken.
    const auto SameDictionary = [&](std::size_t K, std::size_t J, std::size_t PreviousMatch) {
        const std::size_t New = Chunks[K].Start, Old = FChunks[J].Start;
        const std::size_t Length = DictionaryLength(New);
        if (Length != DictionaryLength(Old))
            return false;
        if (Length == 0 ||
            (K > 0 && J > 0 && PreviousMatch == J - 1 && Chunks[K - 1].Length >= Length))
            return true; // the previous chunk, already compared, holds all of it
        return std::memcmp(Text.data() + New - Length, FText.data() + Old - Length, Length) == 0;
    };
    std::size_t PreviousMatch = std::string::npos;
    for (std::size_t K = 0; K < Chunks.size(); ++K) {
        auto &Chunk = Chunks[K];
        std::size_t Match = std::string::npos;
        const auto [First, Last] = Known.equal_range(Fingerprint(Text, Chunk.Start, Chunk.Length));
        for (auto It = First; It != Last && Match == std::string::npos; ++It) {
            const auto &Old = FChunks[It->second];
            if (Old.Length == Chunk.Length &&
                std::memcmp(Text.data() + Chunk.Start, FText.data() + Old.Start, Chunk.Length) ==
                    0 &&
                SameDictionary(K, It->second, PreviousMatch))
                Match = It->second;
        }
        if (Match != std::string::npos) {
            Chunk.Deflated = FChunks[Match].Deflated;
            Chunk.Adler = FChunks[Match].Adler;
        }
        PreviousMatch = Match;
    }
    const std::size_t Missing = static_cast<std::size_t>(
        std::count_if(Chunks.begin(), Chunks.end(), [](const auto &C) { return !C.Deflated; }));
    DeflateMissingChunks(Text, Chunks);
    std::string Compressed = JoinChunks(Text, Chunks);
    FText = std::move(Text);
    FChunks = std::move(Chunks);
    FLastDeflated = Missing;
    return Compressed;
}

std::string DecompressString(std::string_view S) {
    if (S.size() < 5)
        return std::string(S);
    const std::uint32_t N = GetLength(S);
    if (N > MaxTextLength)
        throw EReadError();
    const std::string_view Stream = S.substr(LengthFieldSize);
    TInflater Inflater;
    z_stream &Z = Inflater.Z;
    Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Stream.data()));
    Z.avail_in = static_cast<uInt>(std::min<std::size_t>(Stream.size(), MaxTextLength));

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
