#pragma once
// The parts of the chunked level-9 compressor: where chunks end, deflating the chunks that
// have no bytes yet (on every core), and joining them into one zlib stream.
#include "container/kzlib.h"

// Chunks covering all of Text, in order.
std::vector<TDeflatedChunk> SplitIntoChunks(std::string_view Text, const TChunkingRule &Rule);

// Deflates every chunk of Text that has no Deflated bytes yet, with its Adler-32.
void DeflateMissingChunks(std::string_view Text, std::vector<TDeflatedChunk> &Chunks);

// The compressed document: length of Text, zlib header, the chunks, an empty final block and
// the Adler-32 of the whole text.
std::string JoinChunks(std::string_view Text, const std::vector<TDeflatedChunk> &Chunks);

// How many bytes of text before Start prime the deflater of a chunk there.
inline std::size_t DictionaryLength(std::size_t Start) {
    return Start < 32768 ? Start : 32768;
}
