/*
 * Compresses a text into one zlib stream made of independently deflated chunks. SplitIntoChunks
 * and ChunkEnd cut at line starts whose leading bytes hash to zero under a mask, between a minimum
 * and a maximum size. Each chunk is raw-deflated at level 9, primed with up to 32 KiB of the text
 * before it, and ended by a full flush. TDeflateWork queues chunks in a deque under one mutex, and
 * helper threads plus the thread calling Finish take jobs from it. Results reach the caller's
 * chunks only in Finish. JoinChunks then adds the header, an empty final block and the combined
 * Adler-32.
 */
#include "container/chunked_deflate.h"
#include "container/byte_order.h"
#include "container/errors.h"
#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <zlib.h>

namespace {

// SettledSize counts these bytes as the farthest that LineHash reads past a line start.
constexpr std::size_t HashedLineBytes = 48;

// A hash of the first bytes of the line at At, read eight at a time.
std::uint64_t LineHash(std::string_view Text, std::size_t At) {
    const std::size_t End = std::min(Text.size(), At + HashedLineBytes);
    std::uint64_t Hash = 0x9E3779B97F4A7C15u;
    for (std::size_t I = At; I < End; I += 8) {
        std::uint64_t Word = 0;
        // A short last word fills only its low-addressed bytes, and the rest stay zero.
        std::memcpy(&Word, Text.data() + I, std::min<std::size_t>(8, End - I));
        Hash = (Hash ^ Word) * 0xFF51AFD7ED558CCDu;
        Hash ^= Hash >> 32;
    }
    return Hash;
}

// The first line start in [From, To], or npos.
std::size_t NextLineStart(std::string_view Text, std::size_t From, std::size_t To) {
    // Offset 0 counts as a line start even with no newline before it.
    if (From == 0)
        return 0;
    if (From > To)
        return std::string_view::npos;
    // The search begins one byte early, so a line that starts exactly at From is found. It covers
    // bytes From-1 to To-1, so a match lies in [From, To]: From 5, To 10 with a newline at 4 gives
    // 5. To must not exceed the text size.
    const void *Found = std::memchr(Text.data() + From - 1, '\n', To - From + 1);
    if (!Found)
        return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char *>(Found) - Text.data()) + 1;
}

class TDeflater {
public:
    TDeflater() {
        // Negative window bits give raw deflate with no header or trailer, because JoinChunks
        // writes one header and one trailer for all chunks.
        if (deflateInit2(&Z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw ECompressionError();
    }
    ~TDeflater() { deflateEnd(&Z); }
    TDeflater(const TDeflater &) = delete;
    TDeflater &operator=(const TDeflater &) = delete;

    // Raw deflate of the chunk, primed with the text before it, ended by a full flush.
    void Deflate(std::string_view Text, TDeflatedChunk &Chunk) {
        // Resetting lets one deflater serve many chunks, and it sets total_out back to 0.
        if (deflateReset(&Z) != Z_OK)
            throw ECompressionError();
        const std::size_t Dictionary = DictionaryLength(Chunk.Start);
        // The priming text is exactly what a decoder of the joined stream holds in its 32 KiB
        // window. References into it therefore decode correctly.
        if (Dictionary > 0 && deflateSetDictionary(&Z, Bytes(Text, Chunk.Start - Dictionary),
                                                   static_cast<uInt>(Dictionary)) != Z_OK)
            throw ECompressionError();
        // Deflated into the scratch room, which is kept for the next chunk; the chunk keeps
        // only its own bytes.
        const std::size_t Bound = deflateBound(&Z, static_cast<uLong>(Chunk.Length)) + 64;
        if (FScratch.size() < Bound)
            FScratch.resize(Bound);
        Z.next_in = Bytes(Text, Chunk.Start);
        Z.avail_in = static_cast<uInt>(Chunk.Length);
        for (;;) {
            // Output continues at total_out, so nothing is lost when the scratch room has just
            // been doubled.
            Z.next_out = reinterpret_cast<Bytef *>(FScratch.data() + Z.total_out);
            Z.avail_out = static_cast<uInt>(FScratch.size() - Z.total_out);
            const int Result = deflate(&Z, Z_FULL_FLUSH);
            if (Result != Z_OK && Result != Z_BUF_ERROR)
                throw ECompressionError();
            // Room left after a full flush means the flush is complete. A full buffer may hide
            // more output, so the room doubles and deflate runs again.
            if (Z.avail_out > 0)
                break;
            FScratch.resize(2 * FScratch.size());
        }
        auto Out = std::make_shared<std::string>(FScratch.data(), Z.total_out);
        // This is the chunk's own Adler-32 from the initial value 1, for adler32_combine in
        // JoinChunks.
        Chunk.Adler =
            static_cast<std::uint32_t>(adler32_z(1, Bytes(Text, Chunk.Start), Chunk.Length));
        Chunk.Deflated = std::move(Out);
    }

private:
    static Bytef *Bytes(std::string_view Text, std::size_t At) {
        return reinterpret_cast<Bytef *>(const_cast<char *>(Text.data() + At));
    }
    z_stream Z{};
    std::string FScratch;
};

// The zlib trailer is big-endian, unlike the little-endian length prefix.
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

std::size_t ChunkEnd(std::string_view Text, std::size_t Start, const TChunkingRule &Rule) {
    const std::size_t Size = Text.size();
    // A rest no longer than MinChunk becomes one final chunk.
    if (Size - Start <= Rule.MinChunk)
        return Size;
    const std::size_t Limit = std::min(Size, Start + Rule.MaxChunk);
    // Candidates run from Start+MinChunk up to Limit, and ++At moves the search past each rejected
    // one. The text end itself never counts as a cut.
    for (std::size_t At = Start + Rule.MinChunk;
         (At = NextLineStart(Text, At, Limit)) != std::string_view::npos && At < Size; ++At)
        if ((LineHash(Text, At) & Rule.LineMask) == 0)
            return At;
    if (Limit == Size)
        return Size;
    // Without a hashed cut, the chunk ends at the first line start within MaxChunk/4 past Limit.
    // Failing that, it is cut at Hard, possibly mid-line: MaxChunk 65536 gives Hard = Limit +
    // 16384.
    const std::size_t Hard = std::min(Size, Limit + Rule.MaxChunk / 4);
    const std::size_t Line = NextLineStart(Text, Limit, Hard);
    return Line == std::string_view::npos || Line >= Size ? Hard : Line;
}

// ChunkEnd reads no byte at or past this size, and every comparison with the text's size
// comes out as on any longer text.
std::size_t SettledSize(std::size_t Start, const TChunkingRule &Rule) {
    // This is the farthest Hard, plus the bytes LineHash may read past a line start, plus one so
    // every compared position stays below the size.
    return Start + Rule.MaxChunk + Rule.MaxChunk / 4 + HashedLineBytes + 1;
}

void DeflateMissingChunks(std::string_view Text, std::vector<TDeflatedChunk> &Chunks) {
    TDeflateWork Work;
    for (auto &Chunk : Chunks)
        if (!Chunk.Deflated)
            Work.Add(Text, Chunk);
    Work.Finish();
}

TDeflateWork::TDeflateWork()
    : FHelperCount(std::min(8u, std::max(1u, std::thread::hardware_concurrency())) - 1) {}

TDeflateWork::~TDeflateWork() {
    Stop();
}

std::size_t TDeflateWork::Waiting() {
    const std::lock_guard<std::mutex> Lock(FLock);
    return FJobs.size() - FNext;
}

void TDeflateWork::Add(std::string_view Text, TDeflatedChunk &Chunk) {
    Queue({{}, Text, {Chunk.Start, Chunk.Length, nullptr, 1}, &Chunk});
}

void TDeflateWork::AddCopy(std::string_view Text, TDeflatedChunk &Chunk) {
    const std::size_t Dictionary = DictionaryLength(Chunk.Start);
    // Chunk at 100000: 32768 priming bytes plus the chunk are copied from 67232, and Local.Start
    // becomes 32768. DictionaryLength then yields the same priming text.
    TJob Job{std::string(Text.substr(Chunk.Start - Dictionary, Dictionary + Chunk.Length)),
             {},
             {Dictionary, Chunk.Length, nullptr, 1},
             &Chunk};
    Queue(std::move(Job));
}

void TDeflateWork::Queue(TJob Job) {
    {
        const std::lock_guard<std::mutex> Lock(FLock);
        FJobs.push_back(std::move(Job));
        if (!FJobs.back().Copy.empty())
            FJobs.back().Text = FJobs.back().Copy; // the copy has its place now
    }
    FReady.notify_one();
    // Helpers start lazily, one per added job, until FHelperCount are running. A thread that
    // cannot be created lowers the count.
    if (FHelpers.size() < FHelperCount) {
        try {
            FHelpers.reserve(FHelperCount);
            FHelpers.emplace_back([this] { Work(true); });
        } catch (const std::system_error &) {
            FHelperCount = FHelpers.size(); // no more threads to be had: Finish does the rest
        }
    }
}

// Takes jobs and deflates them: a helper waits for more until the work stops, the thread of
// Finish returns once none is left to take.
void TDeflateWork::Work(bool Helper) {
    // Each thread builds its deflater on its first job and reuses it.
    std::optional<TDeflater> Deflater;
    for (;;) {
        TJob *Job = nullptr;
        {
            std::unique_lock<std::mutex> Lock(FLock);
            if (Helper)
                FReady.wait(Lock, [this] { return FStopping || FNext < FJobs.size(); });
            if (FNext >= FJobs.size())
                return;
            // The pointer stays valid because the deque keeps its elements in place as it grows.
            Job = &FJobs[FNext++];
            ++FBusy;
        }
        try {
            if (!Deflater)
                Deflater.emplace();
            Deflater->Deflate(Job->Text, Job->Local);
        } catch (...) {
            const std::lock_guard<std::mutex> Lock(FLock);
            if (!FFailure)
                FFailure = std::current_exception();
            // Jobs already taken run to their end, and only the first exception is kept.
            FNext = FJobs.size(); // the rest is not begun
        }
        {
            const std::lock_guard<std::mutex> Lock(FLock);
            --FBusy;
        }
        FIdle.notify_all();
    }
}

void TDeflateWork::Finish() {
    // The calling thread deflates until the queue is empty, then waits for the helpers' jobs in
    // flight.
    Work(false);
    {
        std::unique_lock<std::mutex> Lock(FLock);
        FIdle.wait(Lock, [this] { return FBusy == 0; });
    }
    Stop();
    if (FFailure)
        std::rethrow_exception(FFailure);
    // Targets are written only here, on the caller's thread, so chunks need no lock. After a
    // failure, no chunk gets bytes.
    for (TJob &Job : FJobs) {
        Job.Target->Deflated = std::move(Job.Local.Deflated);
        Job.Target->Adler = Job.Local.Adler;
    }
    FJobs.clear();
}

void TDeflateWork::Stop() {
    {
        const std::lock_guard<std::mutex> Lock(FLock);
        FStopping = true;
        // Moving FNext to the end leaves nothing to take, so waiting helpers return once woken.
        FNext = FJobs.size();
    }
    FReady.notify_all();
    for (std::thread &Helper : FHelpers)
        Helper.join();
    FHelpers.clear();
}

std::string JoinChunks(std::string_view Text, const std::vector<TDeflatedChunk> &Chunks) {
    // The fixed parts are the length prefix, the zlib header, the final block and the Adler-32
    // trailer.
    std::size_t Total = 4 + 2 + 2 + 4;
    for (const auto &Chunk : Chunks)
        Total += Chunk.Deflated->size();
    std::string Out;
    Out.reserve(Total);
    AppendLittleEndian(Out, static_cast<std::uint32_t>(Text.size()), 4);
    // 0x78DA is divisible by 31, as the zlib header check requires.
    Out.append("\x78\xDA", 2); // deflate, 32 KiB window, level 9
    std::uint32_t Adler = 1;
    for (const auto &Chunk : Chunks) {
        Out.append(*Chunk.Deflated);
        // Each chunk's checksum is folded in by its length, giving the Adler-32 of the whole text.
        Adler = static_cast<std::uint32_t>(
            adler32_combine(Adler, Chunk.Adler, static_cast<z_off_t>(Chunk.Length)));
    }
    // Full flushes leave every chunk byte-aligned and none marked final, so this block ends the
    // stream.
    Out.append("\x03\x00", 2); // an empty final block
    PutBigEndian(Out, Adler);
    return Out;
}
