/*
 * Tests TCompressCache and TCompressRun, which compress a text in chunks and reuse the deflated
 * output of chunks already seen. Each result is checked by opening it as the program does, by
 * DecompressString, by byte equality with uncached CompressString, or by Python's zlib. Edits are
 * random but seeded, so a failing round repeats exactly. LastDeflatedCount and LastChunkCount from
 * the latest call show how much of the work came from the cache.
 */
#include "container/compress_run.h"
#include "container/kxml.h"
#include "container/kzlib.h"
#include "container_helpers.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

// Small chunks, so that the 32 KiB priming text spans many of them.
const TChunkingRule SmallChunks{1024, 7, 8192};

// Runs the whole save-and-open path on C: seal under a fixed password, unseal, decompress, and
// require the original text back. The ASSERTs end only this helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void ExpectOpensTo(const std::string &C, const std::string &Text) {
    kXMLWriter W;
    W.Text = C;
    W.Seal("edits");
    kXMLReader R;
    R.CreateFromData(W.Text);
    ASSERT_EQ(R.Unseal("edits"), TUnsealResult::Unsealed);
    R.Decompress();
    ASSERT_EQ(R.Data, Text);
}

// One random change: bytes changed, inserted (lines too), removed, or a stretch copied
// elsewhere, which makes equal chunks with other text before them.
void RandomEdit(std::string &Text, std::mt19937 &Random) {
    // At is any insertion point from 0 to the size, end included. Case 1 drops the first 48 bytes,
    // the XML declaration line of 46 characters plus CRLF. Case 2 inserts a run of CR, LF, a or b.
    // Case 4 copies up to 40000 bytes elsewhere. Afterwards the text is held at 20000 bytes or
    // more, so the indexing by Text.size() stays valid. Above 250000 it is cut back to exactly
    // 200000.
    const auto At = [&] { return Random() % (Text.size() + 1); };
    switch (Random() % 5) {
    case 0:
        Text[Random() % Text.size()] = static_cast<char>(Random());
        break;
    case 1:
        Text.insert(At(), SampleDocument(Random() % 3000, Random()).substr(48));
        break;
    case 2:
        Text.insert(At(), std::string(1 + Random() % 40, "\r\nab"[Random() % 4]));
        break;
    case 3:
        Text.erase(Random() % Text.size(), Random() % 5000);
        break;
    default: {
        const std::size_t From = Random() % Text.size();
        Text.insert(At(), Text.substr(From, Random() % 40000));
    }
    }
    if (Text.size() < 20000)
        Text += SampleDocument(20000, Random());
    if (Text.size() > 250000)
        Text.erase(Random() % 50000, Text.size() - 200000);
}

} // namespace

// Over 1000 seeded edits with small chunks, every result must open to the current text. Fewer than
// a quarter of all chunks may need deflating: for example, at most 2499 deflated out of 10000
// chunks.
TEST(ChunkedCompress, AThousandRandomEditsEachOpenToTheText) {
    std::mt19937 Random(2024);
    std::string Text = SampleDocument(150000);
    TCompressCache Cache(SmallChunks);
    std::size_t Deflated = 0, Chunks = 0;
    for (int Edit = 0; Edit < 1000; ++Edit) {
        RandomEdit(Text, Random);
        kXMLWriter W;
        W.Text = Text;
        W.Compress(&Cache);
        ASSERT_NO_FATAL_FAILURE(ExpectOpensTo(W.Text, Text)) << "edit " << Edit;
        Deflated += Cache.LastDeflatedCount();
        Chunks += Cache.LastChunkCount();
    }
    // Most chunks were taken from the cache.
    EXPECT_LT(Deflated * 4, Chunks);
}

// With the default rule, a 2 MB text gives more than 20 chunks, all deflated the first time and
// none when repeated unchanged. After a mid-text insert at most two chunks are deflated, and the
// bytes must equal CompressString's, so the cache never changes what is written.
TEST(ChunkedCompress, OneEditDeflatesOnlyTheChunksAroundIt) {
    std::string Text = SampleDocument(2000000, 5);
    TCompressCache Cache;
    const std::string First = Cache.Compress(Text);
    EXPECT_GT(Cache.LastChunkCount(), 20u);
    EXPECT_EQ(Cache.LastDeflatedCount(), Cache.LastChunkCount());
    EXPECT_EQ(Cache.Compress(Text), First);
    EXPECT_EQ(Cache.LastDeflatedCount(), 0u);

    Text.insert(Text.size() / 2, "Title=\"new\" ");
    const std::string Second = Cache.Compress(Text);
    EXPECT_LE(Cache.LastDeflatedCount(), 2u);
    ExpectOpensTo(Second, Text);
    // The same text compressed without a cache gives the same bytes.
    EXPECT_EQ(CompressString(Text), Second);
}

// The text handed over as it grows, in steps of random size.
std::string CompressFed(TCompressCache &Cache, const std::string &Text, std::mt19937 &Random) {
    // A prefix is fed only once it reaches NextFeed, so most growth steps feed nothing. Finish
    // gets the whole text, which can be longer than the last prefix fed.
    TCompressRun Run(Cache);
    for (std::size_t Size = 0; Size < Text.size(); Size += Random() % 30000) {
        if (Size >= Run.NextFeed())
            Run.Feed(std::string_view(Text).substr(0, Size));
    }
    return Run.Finish(Text);
}

// Lines of a few kilobytes: chunks end at the limits of the rule more than at lines.
std::string LongLines(std::size_t Size) {
    std::string Text = SampleDocument(Size, 8);
    for (std::size_t At = 0, Line = 0; (At = Text.find("\r\n", At)) != std::string::npos; ++Line)
        Text.replace(At, 2, Line % 40 ? "  " : "\r\n"), At += 2;
    return Text;
}

// Each of three rules (SmallChunks, RareLines over long lines, and the default) gets two caches,
// one fed while writing and one given the whole text. They must produce identical bytes and
// deflate the same count of chunks. This holds over four rounds of edits that also grow the text
// past its old end.
TEST(ChunkedCompress, TextFedWhileWrittenGivesTheSameBytes) {
    std::mt19937 Random(99);
    const TChunkingRule RareLines{1024, 0xFFFFF, 8192};
    for (const TChunkingRule &Rule : {SmallChunks, RareLines, TChunkingRule{}}) {
        std::string Text = &Rule == &RareLines ? LongLines(900000) : SampleDocument(900000, 3);
        TCompressCache Fed(Rule), Whole(Rule);
        for (int Round = 0; Round < 4; ++Round) {
            const std::string C = CompressFed(Fed, Text, Random);
            EXPECT_TRUE(C == Whole.Compress(Text)) << "round " << Round; // bytes too long to show
            EXPECT_EQ(Fed.LastDeflatedCount(), Whole.LastDeflatedCount()) << Round;
            EXPECT_EQ(DecompressString(C), Text);
            RandomEdit(Text, Random);
            Text += SampleDocument(Random() % 200000, Round); // grows past where it ended
        }
    }
}

// A run destroyed after Feed without Finish must not disturb the cache. The first text then
// compresses to the same bytes with nothing deflated, even though the run was fed a different
// text.
TEST(ChunkedCompress, ARunLeftUnfinishedLeavesTheCacheAsItWas) {
    const std::string Text = SampleDocument(1500000, 6);
    TCompressCache Cache;
    const std::string First = Cache.Compress(Text);
    {
        std::string Other = SampleDocument(1500000, 7);
        TCompressRun Run(Cache);
        Run.Feed(Other.substr(0, 1000000)); // chunks being deflated when the run goes
    }
    EXPECT_EQ(Cache.Compress(Text), First);
    EXPECT_EQ(Cache.LastDeflatedCount(), 0u);
}

// The 3 MB result starts with the little-endian text length and the zlib header bytes 78 DA. It
// ends with the big-endian Adler-32 of the whole text, so the chunks join into one stream. That
// stream may exceed a one-pass level-9 stream by less than 2%.
TEST(ChunkedCompress, OneZlibStreamCloseToTheOnePassSize) {
    const std::string Text = SampleDocument(3000000, 9);
    const std::string C = CompressString(Text);
    ASSERT_EQ(LittleEndianAt(C, 0), Text.size());
    EXPECT_EQ(C.substr(4, 2), "\x78\xDA");
    const auto Adler = static_cast<std::uint32_t>(
        adler32(1, reinterpret_cast<const Bytef *>(Text.data()), static_cast<uInt>(Text.size())));
    const auto *Tail = reinterpret_cast<const unsigned char *>(C.data() + C.size() - 4);
    EXPECT_EQ(std::uint32_t(Tail[0]) << 24 | Tail[1] << 16 | Tail[2] << 8 | Tail[3], Adler);
    const double OnePass = static_cast<double>(ZlibStream(Text, 9).size());
    EXPECT_LT(static_cast<double>(C.size() - 4), OnePass * 1.02);
}

// The stream, without its 4-byte length, and the text go to files, and python3 exits 0 only when
// zlib.decompress of one equals the other. The insert always edits Text, so the second Lines round
// compresses an unchanged text entirely from the cache.
TEST(ChunkedCompress, PythonZlibOpensTheStream) {
    TTempFolder Folder;
    std::string Text = SampleDocument(400000, 4);
    std::string Lines(300000, 'x'); // chunks cut without line ends
    TCompressCache Cache(SmallChunks);
    int Case = 0;
    for (const std::string *T : {&Text, &Lines}) {
        for (int Round = 0; Round < 2; ++Round) {
            const std::string C = Cache.Compress(*T);
            // Appended, not "c" + to_string(): GCC 12 at -O3 warns falsely (-Wrestrict) there.
            const std::string Name = Folder.File(std::string("c").append(std::to_string(Case++)));
            WriteFileBytes(Name + ".z", C.substr(4));
            WriteFileBytes(Name + ".txt", *T);
            const std::string Command = "python3 -c \"import sys, zlib; sys.exit(zlib.decompress("
                                        "open(sys.argv[1], 'rb').read()) != open(sys.argv[2], "
                                        "'rb').read())\" '" +
                                        Name + ".z' '" + Name + ".txt'";
            EXPECT_EQ(std::system(Command.c_str()), 0) << Command;
            Text.insert(Text.size() / 3, "edited\r\n");
        }
    }
}

// A text as short as "abcd" comes back as it is, with no chunks. A 1000-byte text is one chunk,
// and after Clear it must be deflated again.
TEST(ChunkedCompress, ShortTextsAndClear) {
    TCompressCache Cache;
    EXPECT_EQ(Cache.Compress("abcd"), "abcd");
    EXPECT_EQ(Cache.LastChunkCount(), 0u);
    const std::string Text = SampleDocument(1000);
    EXPECT_EQ(DecompressString(Cache.Compress(Text)), Text);
    EXPECT_EQ(Cache.LastChunkCount(), 1u);
    Cache.Clear();
    EXPECT_EQ(DecompressString(Cache.Compress(Text)), Text);
    EXPECT_EQ(Cache.LastDeflatedCount(), 1u);
}
