#pragma once
// One compression through a TCompressCache that is handed its text while the text is still
// being written. Each chunk whose end is settled is compared with the cache at once and, when
// its bytes are new, deflated on another core while the writing goes on; Finish deflates the
// rest on every core. The result is byte for byte the cache's Compress of the final text.
#include "container/chunked_deflate.h"
#include <unordered_map>

class TCompressRun {
public:
    explicit TCompressRun(TCompressCache &Cache);
    TCompressRun(const TCompressRun &) = delete;
    TCompressRun &operator=(const TCompressRun &) = delete;

    // The text size from which Feed has something to do.
    std::size_t NextFeed() const { return FNextFeed; }
    // The text written so far. Every text given to Feed and then Finish begins with all of
    // the one given before (the text only grows).
    void Feed(std::string_view Text);
    // CompressString of the whole text; the cache keeps Text for its next use. A run that is
    // left without Finish (an exception) leaves the cache as it was.
    std::string Finish(std::string Text);

private:
    void Settle(std::string_view Text, bool Whole);
    bool Reuse(std::string_view Text, std::size_t K);

    TCompressCache &FCache;
    std::unordered_multimap<std::uint64_t, std::size_t> FKnown; // the cache's chunks
    std::deque<TDeflatedChunk> FChunks; // of the new text so far; stays in place as it grows
    std::vector<std::size_t> FLeft;     // chunks for Finish to deflate
    std::size_t FSettled = 0;           // text covered by FChunks
    std::size_t FPreviousMatch = std::string::npos; // the cache's chunk the last chunk reused
    std::size_t FDeflated = 0;
    std::size_t FNextFeed = 0;
    TDeflateWork FWork;
};
