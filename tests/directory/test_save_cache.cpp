/*
 * Checks that the save cache, which reuses nodes from earlier saves, always stores exactly the
 * document an uncached save builds. TEditor applies seeded random edits of every kind, some
 * written straight into records, and each save is decompressed and compared with DocumentBytes and
 * with a fresh cache's output. Further tests feed the stream to an independent inflater, change a
 * text under its QString, and save to a file across key changes and a Clear.
 */
#include "directory/directory_file.h"
#include "directory_helpers.h"
#include <gtest/gtest.h>
#include <random>

namespace {

// const_cast lets the editor change nodes that the visitor hands out as const.
std::vector<TDirNode *> Nodes(const TDirectoryModel &Model, bool Records) {
    std::vector<TDirNode *> Found;
    VisitSubtree(Model.Root(), [&](const TDirNode &Node) {
        if (Node.IsRecord() == Records)
            Found.push_back(const_cast<TDirNode *>(&Node));
    });
    return Found;
}

// Random edits of every kind the program makes, records written to directly as the record
// panel does.
class TEditor {
public:
    explicit TEditor(TDirectoryModel &Model) : FModel(Model) {}

    // Groups are added before records so that AddRecord always has a group to pick.
    void Populate(int Groups, int Records) {
        for (int G = 0; G < Groups; ++G)
            FModel.AddGroup({}, QString("Группа %1").arg(G));
        for (int R = 0; R < Records; ++R)
            AddRecord();
    }

    // One group and possibly one record are drawn first, then one of nine actions; cases 0 and 1
    // both edit a field, so field edits come twice as often as the others.
    void Edit() {
        const auto Groups = Nodes(FModel, false);
        const auto Records = Nodes(FModel, true);
        TDirNode *Group = Groups[Random() % Groups.size()];
        TDirNode *Record = Records.empty() ? nullptr : Records[Random() % Records.size()];
        switch (Random() % 9) {
        case 0:
        case 1:
            if (Record)
                EditField(*Record->Record);
            break;
        case 2:
            FModel.SetNodeText(FModel.IndexOf(Group), Text());
            break;
        case 3:
            FModel.SetExpanded(FModel.IndexOf(Group), !Group->Expanded);
            break;
        case 4: {
            // The source is the record about half the time when one exists, otherwise the group;
            // moves CanMove refuses are skipped.
            const QModelIndex Source = FModel.IndexOf(Random() % 2 && Record ? Record : Group);
            const QModelIndex Target = FModel.IndexOf(Groups[Random() % Groups.size()]);
            if (FModel.CanMove(Source, Target))
                FModel.MoveSubtree(Source, Target);
            break;
        }
        case 5:
            AddRecord();
            break;
        case 6:
            if (Record)
                FModel.DeleteRecord(FModel.IndexOf(Record));
            break;
        case 7:
            if (Random() % 2)
                FModel.AddGroup(FModel.IndexOf(Group), Text());
            else if (Group->Children.empty() && Groups.size() > 1)
                FModel.DeleteGroup(FModel.IndexOf(Group));
            break;
        default:
            break; // saved again unchanged
        }
    }

private:
    QString Text() {
        // The pieces include an ampersand, quotes, a character outside the basic plane and an
        // empty string, so texts test escaping and can come out empty.
        static const QString Pieces[] = {"почта", "A&B", "\"q\"", "ü", "😀", "", "x", "Ёж"};
        QString T;
        for (unsigned I = Random() % 4; I > 0; --I)
            T += Pieces[Random() % std::size(Pieces)];
        return T;
    }

    void AddRecord() {
        const auto Groups = Nodes(FModel, false);
        auto Record = std::make_unique<TPasswordRecord>();
        // One record in three keeps every field empty.
        if (Random() % 3) {
            Record->Title = Text();
            Record->Login = Text();
            Record->Password = Text();
            Record->Comment = Text();
        }
        FModel.AddRecord(FModel.IndexOf(Groups[Random() % Groups.size()]), std::move(Record));
    }

    // Fields are written through references, as the record panel does, so the model is never told;
    // the cache has to notice on its own.
    void EditField(TPasswordRecord &R) {
        QString *Fields[] = {&R.Title, &R.Link, &R.Login, &R.Password, &R.Comment};
        QString &Field = *Fields[Random() % 5];
        switch (Random() % 4) {
        case 0:
            Field = Text();
            break;
        case 1:
            // append and the replacement below keep the same QString object, which changes its
            // contents in place.
            Field.append(QLatin1Char('z')); // in place
            break;
        case 2:
            if (!Field.isEmpty())
                Field[0] = QChar(u'Ж');
            break;
        default:
            Field = QStringLiteral("http://");
        }
    }

    TDirectoryModel &FModel;
    // The fixed seed makes every run perform the same edits.
    std::mt19937 Random{12345};
};

} // namespace

TEST(SaveCache, WarmSavesWriteExactlyWhatAColdSaveWrites) {
    // A small directory edited often, and one whose text is long enough to be compressed
    // in part while it is still being written; each also with the cache seeded as a load
    // seeds it (the first save then reuses every node and deflates little).
    const struct {
        int Groups, Records, Steps;
        bool Seeded;
    } Cases[] = {
        {12, 400, 300, false}, {40, 6000, 25, false}, {12, 400, 30, true}, {40, 6000, 5, true}};
    for (const auto &Case : Cases) {
        TDirectoryModel Model;
        TEditor Editor(Model);
        Editor.Populate(Case.Groups, Case.Records);
        TSaveCache Cache;
        if (Case.Seeded)
            Cache.Seed(Model, {0, 2, 300, 400, 100});
        std::size_t Reused = 0;
        for (int Step = 0; Step < Case.Steps; ++Step) {
            const TWindowGeometry Geometry{Step, 2, 300, 400, 100};
            const std::string Compressed = Cache.CompressedDocument(Model, Geometry);
            if (Case.Seeded && Step == 0) {
                EXPECT_EQ(Cache.LastReusedNodes(), std::size_t(Model.NodeCount()));
                EXPECT_LE(Cache.LastDeflatedChunks(), 1u);
            }
            const std::string Expected = DocumentBytes(Model, Geometry);
            ASSERT_EQ(DecompressString(Compressed), Expected) << Step;
            // What was reused from the saves before changes no byte.
            ASSERT_TRUE(Compressed == TSaveCache().CompressedDocument(Model, Geometry)) << Step;
            Reused += Cache.LastReusedNodes();
            Editor.Edit();
        }
        // The saves did copy lines.
        EXPECT_GT(Reused, (Case.Steps - 1) * static_cast<std::size_t>(Case.Records) * 8 / 10);
    }
}

// The stored document is exactly the one a save without the cache builds, in a stream that
// an inflater of its own (Python's zlib) reads, at sizes the cache cuts into many chunks.
TEST(SaveCache, AnyInflaterReadsTheDocumentASaveWithoutTheCacheBuilds) {
    for (const int Records : {400, 3000}) {
        TDirectoryModel Model;
        TEditor Editor(Model);
        Editor.Populate(8, Records);
        TSaveCache Cache;
        for (int Step = 0; Step < 3; ++Step) {
            const std::string Compressed = Cache.CompressedDocument(Model, {});
            const std::string Document = DocumentBytes(Model, {});
            // Documents over 32 KiB make the cache cut them into many chunks.
            ASSERT_GT(Document.size(), 32 * 1024u);
            ASSERT_GT(Compressed.size(), 4u);
            // The first four bytes hold the uncompressed length, least significant first; the loop
            // builds it from byte 3 down to byte 0.
            std::uint32_t Length = 0;
            for (int Byte = 3; Byte >= 0; --Byte)
                Length = Length << 8 | static_cast<unsigned char>(Compressed[Byte]);
            EXPECT_EQ(Length, Document.size());
            EXPECT_TRUE(PythonInflates(std::string_view(Compressed).substr(4), Document))
                << Records << " records, save " << Step;
            for (int Edit = 0; Edit < 20; ++Edit)
                Editor.Edit();
        }
    }
}

TEST(SaveCache, NoticesTextsChangedUnderneath) {
    // A text over memory it does not own can change without any QString call.
    QChar Raw[] = {u'a', u'b', u'c'};
    TDirectoryModel Model;
    const QModelIndex Group = Model.AddGroup({}, "G");
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Password = QString::fromRawData(Raw, 3);
    Model.AddRecord(Group, std::move(Record));
    TSaveCache Cache;
    Cache.CompressedDocument(Model, {});
    Raw[1] = u'&';
    EXPECT_EQ(DecompressString(Cache.CompressedDocument(Model, {})), DocumentBytes(Model, {}));
}

TEST(SaveCache, SavedFilesMatchAcrossPasswordChangeAndClear) {
    TDirectoryModel Model;
    TEditor Editor(Model);
    Editor.Populate(3, 50);
    TSaveCache Cache;
    const QString File = TempPath("save-cache.psw");
    // Each password is paired with the key StoredText needs to read the file back.
    const std::pair<QString, std::string> Keys[] = {{"старый", "\xF1\xF2\xE0\xF0\xFB\xE9"},
                                                    {"new key", "new key"}};
    for (int Step = 0; Step < 6; ++Step) {
        // Step / 2 % 2 gives 0, 0, 1, 1, 0, 0, so the key changes at steps 2 and 4, and Clear
        // empties the cache before the save at step 4.
        const auto &[Password, Key] = Keys[Step / 2 % 2];
        if (Step == 4)
            Cache.Clear();
        SaveDirectory(File, Password, Model, {}, nullptr, &Cache);
        EXPECT_EQ(StoredText(File, Key), DocumentBytes(Model, {})) << Step;
        Editor.Edit();
    }
}
