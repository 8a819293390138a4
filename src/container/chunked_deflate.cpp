#include "container/chunked_deflate.h"
#include "container/errors.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <zlib.h>

namespace {

constexpr std::size_t HashedLineBytes = 48;

// A hash of the first bytes of the line at At, read eight at a time.
std::uint64_t LineHash(std::string_view Text, std::size_t At) {
    const std::size_t End = std::min(Text.size(), At + HashedLineBytes);
    std::uint64_t Hash = 0x9E3779B97F4A7C15u;
    for (std::size_t I = At; I < End; I += 8) {
        std::uint64_t Word = 0;
        std::memcpy(&Word, Text.data() + I, std::min<std::size_t>(8, End - I));
        Hash = (Hash ^ Word) * 0xFF51AFD7ED558CCDu;
        Hash ^= Hash >> 32;
    }
    return Hash;
}

// The first line start in [From, To], or npos.
std::size_t NextLineStart(std::string_view Text, std::size_t From, std::size_t To) {
    if (From == 0)
        return 0;
    if (From > To)
        return std::string_view::npos;
    const void *Found = std::memchr(Text.data() + From - 1, '\n', To - From + 1);
    if (!Found)
        return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char *>(Found) - Text.data()) + 1;
}

std::size_t ChunkEnd(std::string_view Text, std::size_t Start, const TChunkingRule &Rule) {
    const std::size_t Size = Text.size();
    if (Size - Start <= Rule.MinChunk)
        return Size;
    const std::size_t Limit = std::min(Size, Start + Rule.MaxChunk);
    for (std::size_t At = Start + Rule.MinChunk;
         (At = NextLineStart(Text, At, Limit)) != std::string_view::npos && At < Size; ++At)
        if ((LineHash(Text, At) & Rule.LineMask) == 0)
            return At;
    if (Limit == Size)
        return Size;
    const std::size_t Hard = std::min(Size, Limit + Rule.MaxChunk / 4);
    const std::size_t Line = NextLineStart(Text, Limit, Hard);
    return Line == std::string_view::npos || Line >= Size ? Hard : Line;
}

class TDeflater {
public:
    TDeflater() {
        if (deflateInit2(&Z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw ECompressionError();
    }
    ~TDeflater() { deflateEnd(&Z); }
    TDeflater(const TDeflater &) = delete;
    TDeflater &operator=(const TDeflater &) = delete;

    // Raw deflate of the chunk, primed with the text before it, ended by a full flush.
    void Deflate(std::string_view Text, TDeflatedChunk &Chunk) {
        if (deflateReset(&Z) != Z_OK)
            throw ECompressionError();
        const std::size_t Dictionary = DictionaryLength(Chunk.Start);
        if (Dictionary > 0 && deflateSetDictionary(&Z, Bytes(Text, Chunk.Start - Dictionary),
                                                   static_cast<uInt>(Dictionary)) != Z_OK)
            throw ECompressionError();
        auto Out = std::make_shared<std::string>();
        Out->resize(deflateBound(&Z, static_cast<uLong>(Chunk.Length)) + 64);
        Z.next_in = Bytes(Text, Chunk.Start);
        Z.avail_in = static_cast<uInt>(Chunk.Length);
        for (;;) {
            Z.next_out = reinterpret_cast<Bytef *>(Out->data() + Z.total_out);
            Z.avail_out = static_cast<uInt>(Out->size() - Z.total_out);
            const int Result = deflate(&Z, Z_FULL_FLUSH);
            if (Result != Z_OK && Result != Z_BUF_ERROR)
                throw ECompressionError();
            if (Z.avail_out > 0)
                break;
            Out->resize(2 * Out->size());
        }
        Out->resize(Z.total_out);
        Chunk.Adler =
            static_cast<std::uint32_t>(adler32_z(1, Bytes(Text, Chunk.Start), Chunk.Length));
        Chunk.Deflated = std::move(Out);
    }

private:
    static Bytef *Bytes(std::string_view Text, std::size_t At) {
        return reinterpret_cast<Bytef *>(const_cast<char *>(Text.data() + At));
    }
    z_stream Z{};
};

void PutBigEndian(std::string &Out, std::uint32_t N) {
    for (int Byte = 3; Byte >= 0; --Byte)
        Out.push_back(static_cast<char>((N >> (8 * Byte)) & 0xFF));
}

} // namespace

std::vector<TDeflatedChunk> SplitIntoChunks(std::string_view Text, const TChunkingRule &Rule) {
    std::vector<TDeflatedChunk> Chunks;
    for (std::size_t Start = 0; Start < Text.size();) {
        const std::size_t End = ChunkEnd(Text, Start, Rule);
        Chunks.push_back({Start, End - Start, nullptr, 1});
        Start = End;
    }
    return Chunks;
}

void DeflateMissingChunks(std::string_view Text, std::vector<TDeflatedChunk> &Chunks) {
    std::vector<TDeflatedChunk *> Jobs;
    for (auto &Chunk : Chunks)
        if (!Chunk.Deflated)
            Jobs.push_back(&Chunk);
    std::atomic<std::size_t> Next{0};
    std::exception_ptr Failure;
    std::mutex FailureLock;
    const auto Work = [&] {
        try {
            TDeflater Deflater;
            for (std::size_t I; (I = Next++) < Jobs.size();)
                Deflater.Deflate(Text, *Jobs[I]);
        } catch (...) {
            const std::lock_guard<std::mutex> Lock(FailureLock);
            Failure = std::current_exception();
            Next = Jobs.size();
        }
    };
    const std::size_t Threads =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), Jobs.size(), 8});
    std::vector<std::thread> Helpers;
    for (std::size_t I = 1; I < Threads; ++I)
        Helpers.emplace_back(Work);
    Work();
    for (auto &Helper : Helpers)
        Helper.join();
    if (Failure)
        std::rethrow_exception(Failure);
}

std::string JoinChunks(std::string_view Text, const std::vector<TDeflatedChunk> &Chunks) {
    std::size_t Total = 4 + 2 + 2 + 4;
    for (const auto &Chunk : Chunks)
        Total += Chunk.Deflated->size();
    std::string Out;
    Out.reserve(Total);
    const auto N = static_cast<std::uint32_t>(Text.size());
    for (int Byte = 0; Byte < 4; ++Byte)
        Out.push_back(static_cast<char>((N >> (8 * Byte)) & 0xFF));
    Out.append("\x78\xDA", 2); // deflate, 32 KiB window, level 9
    std::uint32_t Adler = 1;
    for (const auto &Chunk : Chunks) {
        Out.append(*Chunk.Deflated);
        Adler = static_cast<std::uint32_t>(
            adler32_combine(Adler, Chunk.Adler, static_cast<z_off_t>(Chunk.Length)));
    }
    Out.append("\x03\x00", 2); // an empty final block
    PutBigEndian(Out, Adler);
    return Out;
}
