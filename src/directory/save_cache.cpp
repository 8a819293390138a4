#include "directory/save_cache.h"
#include "container/compress_run.h"
#include <QHash>

namespace {

// A copy that shares the text's buffer when the text owns it; a text over memory it does not
// own (a literal, raw data) is copied into a buffer of its own, which nothing can change.
QString Kept(const QString &Text) {
    return Text.isSharedWith(Text) ? Text : QString(Text.constData(), Text.size());
}

// Equal texts. A kept text that still shares the very buffer of the node's text is equal
// without comparing characters: a shared buffer is never written to.
bool Same(const QString &Kept, const QString &Now) {
    if (Kept.size() != Now.size())
        return false;
    return (Kept.isSharedWith(Now) && Kept.constData() == Now.constData()) || Kept == Now;
}

} // namespace

// One save's walk over the tree: a node whose inputs equal those of its lines in the last
// text has those lines copied (runs of them in one piece), any other node is written anew.
class TSaveCache::TBuilder {
public:
    TBuilder(std::vector<TNodeLines> &Last, std::size_t NodeCount, const std::string &LastText,
             kXMLWriter &Writer)
        : FLast(Last), FNodeCount(NodeCount), FLastText(LastText), FWriter(Writer),
          FLines(Writer, TDocumentEncoding::Windows1251) {}

    std::size_t Reused = 0;

    void Enter(const TDirNode &Node) {
        const int Depth = FWriter.Depth;
        const std::size_t Index = FCount++; // the node's place in the new order
        TNodeLines *Last = Find(Node);
        TNodeLines *Lines = FAligned && Index < FLast.size() && Last == &FLast[Index]
                                ? Last
                                : NextSlot(Index); // else recorded in place
        if (Last && Last->Node != &Node)
            Last = nullptr; // moved into the new list (never expected: nodes are distinct)
        const bool Reuse = Last && Matches(*Last, Node, Depth);
        if (Reuse) {
            if (Lines != Last) {
                *Lines = std::move(*Last);
                Last->Node = nullptr;
            }
            const std::size_t At = Position();
            Copy(Lines->Open, Lines->OpenLength);
            Lines->Open = At;
            if (!Node.IsRecord())
                ++FWriter.Depth;
            ++Reused;
        } else {
            *Lines = Inputs(Node, Depth);
            Flush();
            Lines->Open = FWriter.Text.size();
            FLines.Open(Node);
            Lines->OpenLength = FWriter.Text.size() - Lines->Open;
        }
        if (!Node.IsRecord())
            FOpenGroups.push_back({Index, Reuse});
    }

    void Leave(const TDirNode &Node) {
        if (Node.IsRecord())
            return;
        const auto [Index, Reuse] = FOpenGroups.back();
        FOpenGroups.pop_back();
        TNodeLines &Lines = FAligned ? FLast[Index] : FNext[Index];
        const std::size_t At = Position();
        if (Reuse) {
            Copy(Lines.Close, Lines.CloseLength);
            --FWriter.Depth;
        } else {
            Flush();
            FLines.Close(Node);
            Lines.CloseLength = FWriter.Text.size() - At;
        }
        Lines.Close = At;
    }

    // Once the walk is over: the last save's list becomes the lines of every node in the new
    // order.
    void Settle() {
        if (FAligned)
            FLast.resize(FCount);
        else
            FLast = std::move(FNext);
    }

    // Appends the run of copied lines still pending.
    void Flush() {
        FWriter.Text.append(FLastText, FRunStart, FRunEnd - FRunStart);
        FRunStart = FRunEnd = 0;
    }

private:
    // While every node so far stands where it stood in the last save, its lines are updated in
    // place; from the first node that does not, the lines move into a new list.
    TNodeLines *NextSlot(std::size_t Index) {
        if (FAligned) {
            FNext.reserve(FNodeCount);
            for (std::size_t I = 0; I < Index; ++I) {
                FNext.push_back(std::move(FLast[I]));
                FLast[I].Node = nullptr;
            }
            FAligned = false;
        }
        return &FNext.emplace_back();
    }

    // The last save's lines of Node: usually the next ones in order; after a node was added,
    // deleted or moved, found through an index of them all, made once when first needed.
    TNodeLines *Find(const TDirNode &Node) {
        if (FCursor < FLast.size() && FLast[FCursor].Node == &Node)
            return &FLast[FCursor++];
        if (!FIndexed) {
            FIndex.reserve(static_cast<qsizetype>(FLast.size()));
            for (std::size_t I = 0; I < FLast.size(); ++I)
                if (FLast[I].Node)
                    FIndex.insert(FLast[I].Node, I);
            FIndexed = true;
        }
        const auto It = FIndex.constFind(&Node);
        if (It == FIndex.cend() || FLast[*It].Node != &Node)
            return nullptr;
        FCursor = *It + 1;
        return &FLast[*It];
    }

    static bool Matches(const TNodeLines &Lines, const TDirNode &Node, int Depth) {
        if (Lines.Record != Node.IsRecord() || Lines.Depth != Depth)
            return false;
        if (!Node.IsRecord())
            return Lines.Expanded == Node.Expanded && Same(Lines.Texts[0], Node.Text);
        const TPasswordRecord &R = *Node.Record;
        return Same(Lines.Texts[0], R.Title) && Same(Lines.Texts[1], R.Link) &&
               Same(Lines.Texts[2], R.Login) && Same(Lines.Texts[3], R.Password) &&
               Same(Lines.Texts[4], R.Comment);
    }

    static TNodeLines Inputs(const TDirNode &Node, int Depth) {
        TNodeLines Lines;
        Lines.Node = &Node;
        Lines.Depth = Depth;
        Lines.Record = Node.IsRecord();
        if (const TPasswordRecord *R = Node.Record.get()) {
            Lines.Texts[0] = Kept(R->Title);
            Lines.Texts[1] = Kept(R->Link);
            Lines.Texts[2] = Kept(R->Login);
            Lines.Texts[3] = Kept(R->Password);
            Lines.Texts[4] = Kept(R->Comment);
        } else {
            Lines.Texts[0] = Kept(Node.Text);
            Lines.Expanded = Node.Expanded;
        }
        return Lines;
    }

    // Where the next byte lands, the pending run counted.
    std::size_t Position() const { return FWriter.Text.size() + (FRunEnd - FRunStart); }

    void Copy(std::size_t Start, std::size_t Length) {
        if (FRunEnd != Start) {
            Flush();
            FRunStart = FRunEnd = Start;
        }
        FRunEnd += Length;
    }

    struct TOpenGroup {
        std::size_t Index; // in the new order
        bool Reused;
    };

    std::vector<TNodeLines> &FLast;
    std::size_t FNodeCount;
    std::vector<TNodeLines> FNext;
    bool FAligned = true;
    std::size_t FCount = 0;
    const std::string &FLastText;
    kXMLWriter &FWriter;
    TNodeWriter FLines;
    std::vector<TOpenGroup> FOpenGroups;
    std::size_t FRunStart = 0, FRunEnd = 0; // lines of the last text waiting to be appended
    std::size_t FCursor = 0;
    QHash<const TDirNode *, std::size_t> FIndex;
    bool FIndexed = false;
};

std::string TSaveCache::BuildText(const TDirectoryModel &Model, const TWindowGeometry &Geometry,
                                  IProgress *Progress, TCompressRun *Run) {
    if (FCompress.LastText().size() != FTextLength)
        FNodes.clear(); // the lines would point into another text
    kXMLWriter Writer;
    Writer.Create("windows-1251");
    WriteDocumentStart(Writer, Geometry);
    const std::string &Last = FCompress.LastText();
    Writer.Text.reserve(Last.empty() ? DocumentSizeHint(Model, TDocumentEncoding::Windows1251)
                                     : Last.size() + 4096);
    if (Progress)
        Progress->Begin(Model.NodeCount());
    TBuilder Builder(FNodes, static_cast<std::size_t>(Model.NodeCount()), Last, Writer);
    VisitSubtree(
        Model.Root(),
        [&](const TDirNode &Node) {
            Builder.Enter(Node);
            if (Run && Writer.Text.size() >= Run->NextFeed())
                Run->Feed(Writer.Text);
            if (Progress)
                Progress->Step();
        },
        [&](const TDirNode &Node) { Builder.Leave(Node); });
    Builder.Flush();
    if (Progress)
        Progress->End();
    WriteDocumentEnd(Writer);
    if (Writer.Text.capacity() > Writer.Text.size() + Writer.Text.size() / 8)
        Writer.Text.shrink_to_fit(); // kept until the next save: no room to spare
    Builder.Settle();
    FReused = Builder.Reused;
    return std::move(Writer.Text);
}

std::string TSaveCache::CompressedDocument(const TDirectoryModel &Model,
                                           const TWindowGeometry &Geometry, IProgress *Progress) {
    Settle();
    try {
        // The chunks of the text are compressed on other cores while the rest is written.
        TCompressRun Run(FCompress);
        std::string Compressed = Run.Finish(BuildText(Model, Geometry, Progress, &Run));
        FTextLength = FCompress.LastText().size();
        return Compressed;
    } catch (...) {
        Clear();
        throw;
    }
}

void TSaveCache::Seed(const TDirectoryModel &Model, const TWindowGeometry &Geometry) {
    Clear();
    try {
        std::string Text = BuildText(Model, Geometry, nullptr, nullptr);
        FTextLength = Text.size();
        FSeeding = std::async(std::launch::async, [this, Text = std::move(Text)]() mutable {
            try {
                FCompress.Compress(std::move(Text));
            } catch (...) {
                FCompress.Clear(); // the lines are dropped at the next use
            }
        });
    } catch (...) {
        // A text the save would refuse (too large, out of memory): the first save builds
        // everything and says so.
        Clear();
    }
}

void TSaveCache::Settle() const {
    if (FSeeding.valid())
        FSeeding.wait();
}

void TSaveCache::Clear() {
    Settle();
    FCompress.Clear();
    std::vector<TNodeLines>().swap(FNodes);
    FTextLength = 0;
    FReused = 0;
}
