#pragma once
// What the last save of the open file built, kept for the next save: every node's lines in
// the document text together with the exact inputs they were built from, and the compressed
// chunks of that text. A node's lines are reused only when its inputs compare equal, a chunk
// only when its bytes do, so the document a save through the cache stores is exactly the one
// a save without it builds, and what was reused changes no byte of the result. Its chunks are
// smaller than the one-shot compressor's (an edit deflates less again), so from about 16 KiB
// of text on the compressed bytes differ from CompressString's: the same document in another
// valid zlib stream. It holds the directory's plain text (never the master password): clear
// it whenever the file closes.
#include "directory/directory_document.h"
#include <future>
#include <vector>

class TCompressRun;

class TSaveCache {
public:
    // The document (Windows-1251) of Model and Geometry compressed as CompressString lays it
    // out (length, one zlib stream), in this cache's chunks. On an exception the cache is
    // cleared.
    std::string CompressedDocument(const TDirectoryModel &Model, const TWindowGeometry &Geometry,
                                   IProgress *Progress = nullptr);
    // After a load: every node's lines built as a save builds them, and their text deflated
    // on other threads meanwhile, so that the first save of the file costs what a later one
    // does. The next use of the cache waits for that deflating to end. A directory whose text
    // cannot be built leaves the cache empty (the save then says why).
    void Seed(const TDirectoryModel &Model, const TWindowGeometry &Geometry);
    // Waits for what Seed left running.
    void Settle() const;
    // The document text (Windows-1251) of the last save or seed; empty when there is none.
    const std::string &LastText() const {
        Settle();
        return FCompress.LastText();
    }
    void Clear();
    // Whether it holds nothing of a save (no plain text at all).
    bool Empty() const {
        Settle();
        return FNodes.empty() && FCompress.LastText().empty();
    }

    // Of the last save: how many nodes had their lines copied from the save before, and how
    // many chunks were deflated.
    std::size_t LastReusedNodes() const { return FReused; }
    std::size_t LastDeflatedChunks() const {
        Settle();
        return FCompress.LastDeflatedCount();
    }

private:
    // One node's lines in the last text and what they were built from.
    struct TNodeLines {
        const TDirNode *Node = nullptr;         // nullptr once taken over by the next save
        QString Texts[5];                       // a record's five texts, or a group's name
        std::size_t Open = 0, OpenLength = 0;   // the record's line or the group's start line
        std::size_t Close = 0, CloseLength = 0; // a group's end line
        int Depth = 0;
        bool Record = false;
        bool Expanded = false;
    };
    class TBuilder;
    // The document text of Model and Geometry through the lines of the last save, each chunk
    // fed to Run (when there is one) as soon as it is written; the lines now point into it.
    std::string BuildText(const TDirectoryModel &Model, const TWindowGeometry &Geometry,
                          IProgress *Progress, TCompressRun *Run);

    // Chunks of about 40 KiB: an edit deflates little again, at a cost in size far below 1 %.
    TCompressCache FCompress{TChunkingRule{16 * 1024, 63, 128 * 1024}};
    std::vector<TNodeLines> FNodes; // in the order of the last text
    std::size_t FTextLength = 0;    // of the text FNodes point into
    std::size_t FReused = 0;
    // The deflating Seed started; the last member, so it ends before the rest goes.
    std::future<void> FSeeding;
};
