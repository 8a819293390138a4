#include "container/compress_run.h"
#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Chunks with equal bytes have equal fingerprints; the bytes are still compared.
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
    return TCompressRun(*this).Finish(std::move(Text));
}

TCompressRun::TCompressRun(TCompressCache &Cache) : FCache(Cache) {
    for (std::size_t J = 0; J < Cache.FChunks.size(); ++J)
        FKnown.emplace(Fingerprint(Cache.FText, Cache.FChunks[J].Start, Cache.FChunks[J].Length),
                       J);
    FNextFeed = SettledSize(0, Cache.FRule);
}

void TCompressRun::Feed(std::string_view Text) {
    if (Text.size() > MaxTextLength) {
        FNextFeed = std::string::npos; // Finish gives up the cache
        return;
    }
    Settle(Text, false);
}

// Cuts the chunks whose ends are settled (all of them in the Whole text) and takes from the
// cache those it holds. The others are deflated on a helper at once while one is free (on a
// copy, as the text goes on growing), or else left for Finish.
void TCompressRun::Settle(std::string_view Text, bool Whole) {
    const TChunkingRule &Rule = FCache.FRule;
    while (FSettled < Text.size() && (Whole || Text.size() >= SettledSize(FSettled, Rule))) {
        const std::size_t End = ChunkEnd(Text, FSettled, Rule);
        FChunks.push_back({FSettled, End - FSettled, nullptr, 1});
        FSettled = End;
        const std::size_t K = FChunks.size() - 1;
        if (Reuse(Text, K))
            continue;
        ++FDeflated;
        if (!Whole && FWork.Waiting() < FWork.Helpers())
            FWork.AddCopy(Text, FChunks[K]);
        else
            FLeft.push_back(K);
    }
    FNextFeed = SettledSize(FSettled, Rule);
}

// Chunk K takes the deflate bytes of a cached chunk with the same bytes and the same text
// before it, which primes the deflater.
bool TCompressRun::Reuse(std::string_view Text, std::size_t K) {
    const std::string &Old = FCache.FText;
    TDeflatedChunk &Chunk = FChunks[K];
    const auto SameDictionary = [&](std::size_t J) {
        const std::size_t New = Chunk.Start, Before = FCache.FChunks[J].Start;
        const std::size_t Length = DictionaryLength(New);
        if (Length != DictionaryLength(Before))
            return false;
        if (Length == 0 ||
            (K > 0 && J > 0 && FPreviousMatch == J - 1 && FChunks[K - 1].Length >= Length))
            return true; // the previous chunk, already compared, holds all of it
        return std::memcmp(Text.data() + New - Length, Old.data() + Before - Length, Length) == 0;
    };
    std::size_t Match = std::string::npos;
    const auto [First, Last] = FKnown.equal_range(Fingerprint(Text, Chunk.Start, Chunk.Length));
    for (auto It = First; It != Last && Match == std::string::npos; ++It) {
        const TDeflatedChunk &Cached = FCache.FChunks[It->second];
        if (Cached.Length == Chunk.Length &&
            std::memcmp(Text.data() + Chunk.Start, Old.data() + Cached.Start, Chunk.Length) == 0 &&
            SameDictionary(It->second))
            Match = It->second;
    }
    FPreviousMatch = Match;
    if (Match == std::string::npos)
        return false;
    Chunk.Deflated = FCache.FChunks[Match].Deflated;
    Chunk.Adler = FCache.FChunks[Match].Adler;
    return true;
}

std::string TCompressRun::Finish(std::string Text) {
    if (Text.size() < 5 || Text.size() > MaxTextLength) {
        FCache.Clear();
        return CompressString(Text);
    }
    Settle(Text, true);
    // The longest first, so that no thread is left with a long one at the end.
    std::stable_sort(FLeft.begin(), FLeft.end(), [this](std::size_t A, std::size_t B) {
        return FChunks[A].Length > FChunks[B].Length;
    });
    try {
        for (std::size_t K : FLeft)
            FWork.Add(Text, FChunks[K]);
    } catch (...) {
        FWork.Stop(); // the chunks already added read Text: wait for them before it goes
        throw;
    }
    FWork.Finish();
    std::vector<TDeflatedChunk> Chunks(std::make_move_iterator(FChunks.begin()),
                                       std::make_move_iterator(FChunks.end()));
    std::string Compressed = JoinChunks(Text, Chunks);
    FCache.FText = std::move(Text);
    FCache.FChunks = std::move(Chunks);
    FCache.FLastDeflated = FDeflated;
    return Compressed;
}
