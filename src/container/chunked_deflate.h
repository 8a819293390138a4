#pragma once
// The parts of the chunked level-9 compressor: where chunks end, deflating chunks on every
// core, and joining them into one zlib stream.
#include "container/kzlib.h"
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// Chunks covering all of Text, in order.
std::vector<TDeflatedChunk> SplitIntoChunks(std::string_view Text, const TChunkingRule &Rule);

// Where the chunk that starts at Start (< Text.size()) ends.
std::size_t ChunkEnd(std::string_view Text, std::size_t Start, const TChunkingRule &Rule);

// A text size from which the end of the chunk at Start no longer depends on what follows:
// ChunkEnd gives the same end on every longer text that begins with these bytes.
std::size_t SettledSize(std::size_t Start, const TChunkingRule &Rule);

// Deflates every chunk of Text that has no Deflated bytes yet, with its Adler-32.
void DeflateMissingChunks(std::string_view Text, std::vector<TDeflatedChunk> &Chunks);

// The compressed document: length of Text, zlib header, the chunks, an empty final block and
// the Adler-32 of the whole text.
std::string JoinChunks(std::string_view Text, const std::vector<TDeflatedChunk> &Chunks);

// How many bytes of text before Start prime the deflater of a chunk there.
inline std::size_t DictionaryLength(std::size_t Start) {
    return Start < 32768 ? Start : 32768;
}

// Chunks deflated on helper threads as soon as they are added, and on the calling thread too
// in Finish. A chunk gets its Deflated bytes and Adler-32 when Finish returns, not before.
class TDeflateWork {
public:
    TDeflateWork();
    ~TDeflateWork(); // waits for the chunks being deflated; those not begun are dropped
    TDeflateWork(const TDeflateWork &) = delete;
    TDeflateWork &operator=(const TDeflateWork &) = delete;

    // Threads that deflate while the caller goes on (none on a single core).
    std::size_t Helpers() const { return FHelperCount; }
    // Chunks added and not yet begun.
    std::size_t Waiting();

    // Chunk of Text; both stay in place, unchanged, until Finish returns.
    void Add(std::string_view Text, TDeflatedChunk &Chunk);
    // Chunk of Text, copied with the text that primes it: Text may change once this returns.
    void AddCopy(std::string_view Text, TDeflatedChunk &Chunk);

    // Deflates along until every chunk is done, then hands the chunks their bytes. Rethrows
    // the first failure of any thread.
    void Finish();
    // Waits for the chunks being deflated and drops those not begun.
    void Stop();

private:
    struct TJob {
        std::string Copy;      // the chunk and its priming text, when copied
        std::string_view Text; // what Local's offsets point into
        TDeflatedChunk Local;  // deflated here, then handed to Target
        TDeflatedChunk *Target = nullptr;
    };
    void Queue(TJob Job);
    void Work(bool Helper);

    std::size_t FHelperCount;
    std::vector<std::thread> FHelpers;
    std::deque<TJob> FJobs; // stays in place as it grows
    std::mutex FLock;
    std::condition_variable FReady; // a job was added, or the work stops
    std::condition_variable FIdle;  // a job was finished
    std::size_t FNext = 0;          // the first job not yet taken
    std::size_t FBusy = 0;          // jobs taken and not yet finished
    bool FStopping = false;         // no more jobs to take: finishing, stopped or failed
    std::exception_ptr FFailure;
};
