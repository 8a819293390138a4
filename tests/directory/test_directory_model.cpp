/*
 * Tests TDirectoryModel as a Qt item model: groups and records, icons and flags by kind, renames
 * that sort one level, deletes, subtree moves, drag and drop through the calls a view makes, and a
 * tree too deep for recursion. The fixture sets the default locale to Russian so that collation
 * does not depend on the machine, then restores the system locale. Picture and Find observe the
 * tree, and persistent indexes check that sorts and moves carry indexes along.
 */
#include "directory/directory_model.h"
#include "directory_helpers.h"
#include <QLocale>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Collation in tests is Russian, whatever the machine's locale.
class DirectoryModel : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(DirectoryModel, NodesCarryTheirKindAndRecordsTheirDefaults) {
    TDirectoryModel M;
    const QModelIndex G = M.AddGroup({}, "Почта");
    const QModelIndex R = M.AddRecord(G, std::make_unique<TPasswordRecord>());
    const QModelIndex Sub = M.AddGroup(G, "");
    M.AddGroup({}, "Почта");

    // A new record shows its default title, and an empty group name prints as a bare "{}", hence
    // the blank before it; equal group names are allowed.
    EXPECT_EQ(Picture(M), "Почта{Новая запись {}} Почта{}");
    EXPECT_EQ(M.NodeCount(), 4);
    // Records use image 10 both plain and selected; groups use 11, and 5 when selected.
    EXPECT_EQ(R.data(TDirectoryModel::ImageIndexRole).toInt(), 10);
    EXPECT_EQ(R.data(TDirectoryModel::SelectedIndexRole).toInt(), 10);
    EXPECT_EQ(G.data(TDirectoryModel::ImageIndexRole).toInt(), 11);
    EXPECT_EQ(G.data(TDirectoryModel::SelectedIndexRole).toInt(), 5);
    EXPECT_TRUE(M.IsRecord(R));
    EXPECT_FALSE(M.IsRecord(Sub));
    const TPasswordRecord &Rec = *M.Record(R);
    EXPECT_EQ(Rec.Title, "Новая запись");
    EXPECT_EQ(Rec.Link, "http://");
    EXPECT_TRUE(Rec.Login.isEmpty() && Rec.Password.isEmpty() && Rec.Comment.isEmpty());
    EXPECT_EQ(M.parent(R), G);
    EXPECT_EQ(M.parent(G), QModelIndex());
    // Only groups accept drops.
    EXPECT_EQ(M.flags(R) & Qt::ItemIsDropEnabled, Qt::NoItemFlags);
    EXPECT_NE(M.flags(G) & Qt::ItemIsDropEnabled, Qt::NoItemFlags);

    // Groups go only at the top or under groups; records only under groups.
    EXPECT_FALSE(M.AddGroup(R, "x").isValid());
    // A record needs a group as parent, so it is refused under a record and at the top level;
    // nothing is added on refusal, and the count stays 4.
    EXPECT_FALSE(AddTitled(M, R, "x").isValid());
    EXPECT_FALSE(AddTitled(M, {}, "x").isValid());
    EXPECT_EQ(M.NodeCount(), 4);
}

TEST_F(DirectoryModel, ChangedTextSortsOneLevelAndSelectionFollows) {
    TDirectoryModel M;
    const QModelIndex B = M.AddGroup({}, "b");
    M.AddGroup({}, "A");
    M.AddGroup({}, "a");
    AddTitled(M, B, "z");
    AddTitled(M, B, "y");
    const QPersistentModelIndex Selected = Find(M, "b/y");
    int Layouts = 0;
    // Counts layoutChanged, the signal the test expects when a sort reorders a level.
    QObject::connect(&M, &QAbstractItemModel::layoutChanged, [&] { ++Layouts; });

    // Loading and appending never sort; the same text sorts nothing.
    M.SetNodeText(M.index(1, 0), "A");
    EXPECT_EQ(Picture(M), "b{z y} A{} a{}");
    EXPECT_EQ(Layouts, 0);

    // A changed text sorts its own level only, case-sensitively; children keep their order.
    QPersistentModelIndex Moving = B;
    // Renaming b to c sorts the top level as a, A, c, and layoutChanged fires once. The persistent
    // index of the moved group and its selected child both follow it.
    M.SetNodeText(B, "c");
    EXPECT_EQ(Picture(M), "a{} A{} c{z y}");
    EXPECT_EQ(Layouts, 1);
    EXPECT_EQ(Moving.row(), 2);
    EXPECT_EQ(Selected.data().toString(), "y");
    EXPECT_EQ(Selected.parent(), Moving);

    // Inside a group: the record's level is sorted, its parent's level is left alone.
    M.SetNodeText(Find(M, "c/z"), "x");
    EXPECT_EQ(Picture(M), "a{} A{} c{x y}");
    EXPECT_EQ(Selected.row(), 1);
}

TEST_F(DirectoryModel, SortIsTheLocaleCollationNotCodePoints) {
    TDirectoryModel M;
    for (const char *Name : {"жук", "ёж", "арбуз"})
        M.AddGroup({}, QString::fromUtf8(Name));
    // Under Russian collation ё sorts between а and ж, and Жук follows ёж, unlike code-point
    // order.
    M.SetNodeText(M.index(0, 0), "Жук");
    EXPECT_EQ(Picture(M), "арбуз{} ёж{} Жук{}"); // by code point: Жук, арбуз, ёж
}

TEST_F(DirectoryModel, InPlaceRenameUpdatesTheRecordTitleAndReportsIt) {
    TDirectoryModel M;
    const QModelIndex G = M.AddGroup({}, "g");
    AddTitled(M, G, "b");
    const QModelIndex R = AddTitled(M, G, "c");
    QList<QModelIndex> Renamed;
    QObject::connect(&M, &TDirectoryModel::NodeRenamed,
                     [&](const QModelIndex &I) { Renamed.append(I); });

    // An edit through setData renames the record, writes the new Title and sorts its level, so "a"
    // moves to row 0 and NodeRenamed reports that row.
    ASSERT_TRUE(M.setData(R, "a", Qt::EditRole));
    EXPECT_EQ(Picture(M), "g{a b}");
    EXPECT_EQ(M.Record(M.index(0, 0, G))->Title, "a");
    ASSERT_EQ(Renamed.count(), 1);
    EXPECT_EQ(Renamed[0].row(), 0);

    // An unchanged name is still reported (the rename is saved) but sorts nothing.
    ASSERT_TRUE(M.setData(M.index(1, 0, G), "b", Qt::EditRole));
    EXPECT_EQ(Renamed.count(), 2);

    // The record panel's text-only change leaves the title alone.
    M.SetNodeText(M.index(0, 0, G), "typing");
    EXPECT_EQ(M.Record(M.index(1, 0, G))->Title, "a");

    // What a view clearing a dragged item would send is refused.
    EXPECT_FALSE(M.setData(M.index(0, 0, G), QVariant(), Qt::EditRole));
    // ExpandedRole sets the expanded state through setData.
    EXPECT_TRUE(M.setData(G, true, TDirectoryModel::ExpandedRole));
    EXPECT_TRUE(M.IsExpanded(G));
}

TEST_F(DirectoryModel, DeletesAndClear) {
    TDirectoryModel M;
    const QModelIndex G = M.AddGroup({}, "g");
    const QModelIndex Empty = M.AddGroup({}, "e");
    AddTitled(M, G, "r1");
    AddTitled(M, G, "r2");

    // A group that still holds records is refused and false is returned; the empty group below is
    // deleted and true is returned.
    EXPECT_FALSE(M.DeleteGroup(G));
    M.DeleteRecord(G); // not a record: nothing happens
    // Removing r1 moves r2 up to row 0.
    M.DeleteRecord(M.index(0, 0, G));
    EXPECT_EQ(Picture(M), "g{r2} e{}");
    EXPECT_EQ(M.index(0, 0, G).row(), 0);
    EXPECT_TRUE(M.DeleteGroup(Empty));
    EXPECT_EQ(M.NodeCount(), 2);
    M.Clear();
    EXPECT_EQ(M.rowCount(), 0);
    EXPECT_EQ(M.NodeCount(), 0);
}

TEST_F(DirectoryModel, MoveKeepsRecordsAppendsAndCollapses) {
    TDirectoryModel M;
    const QModelIndex Src = M.AddGroup({}, "src");
    const QModelIndex Dst = M.AddGroup({}, "dst");
    AddTitled(M, Dst, "old");
    const QModelIndex Sub = M.AddGroup(Src, "sub");
    const QModelIndex Rec = AddTitled(M, Sub, "r");
    AddTitled(M, Src, "after");
    M.SetExpanded(Src, true);
    M.SetExpanded(Sub, true);
    M.SetExpanded(Dst, true);
    TPasswordRecord *Record = M.Record(Rec);
    Record->Password = "secret";
    const QPersistentModelIndex Held = Rec;

    // src is appended under dst and collapsed along with sub, while dst stays expanded. The record
    // object is the same one, with its password, and the persistent index still reaches it.
    const QModelIndex Moved = M.MoveSubtree(Src, Dst);
    EXPECT_EQ(Picture(M), "dst+{old src{sub{r} after}}");
    EXPECT_EQ(Moved, Find(M, "dst/src"));
    EXPECT_EQ(M.Record(Find(M, "dst/src/sub/r")), Record);
    EXPECT_EQ(Record->Password, "secret");
    EXPECT_EQ(M.Record(Held), Record);

    // Onto the group that already holds it: to its end, collapsed.
    M.SetExpanded(Find(M, "dst/src/sub"), true);
    M.MoveSubtree(Find(M, "dst/src/sub"), Find(M, "dst/src"));
    EXPECT_EQ(Picture(M), "dst+{old src{after sub{r}}}");
    // The group is already the last child, so moving it again changes nothing.
    M.MoveSubtree(Find(M, "dst/src/sub"), Find(M, "dst/src"));
    EXPECT_EQ(Picture(M), "dst+{old src{after sub{r}}}");
    EXPECT_EQ(M.NodeCount(), 6);
}

TEST_F(DirectoryModel, RefusedMovesChangeNothing) {
    TDirectoryModel M;
    const QModelIndex A = M.AddGroup({}, "a");
    const QModelIndex Inner = M.AddGroup(A, "inner");
    const QModelIndex Deep = M.AddGroup(Inner, "deep");
    const QModelIndex Rec = AddTitled(M, M.AddGroup({}, "b"), "r");
    const std::string Before = Picture(M);

    struct Case {
        const char *What;
        QModelIndex Source, Target;
    } Cases[] = {
        {"onto itself", A, A},
        {"into a child", A, Inner},
        {"into a grandchild", A, Deep},
        {"onto a record", Inner, Rec},
        {"a record to the top level", Rec, {}},
        {"nothing dragged", {}, A},
    };
    // Each case is refused by both CanMove and MoveSubtree: a group onto itself, into a descendant
    // at any depth, onto a record, a record to the top level, and an invalid source. The tree
    // stays unchanged.
    for (const Case &C : Cases) {
        EXPECT_FALSE(M.CanMove(C.Source, C.Target)) << C.What;
        EXPECT_FALSE(M.MoveSubtree(C.Source, C.Target).isValid()) << C.What;
    }
    EXPECT_EQ(Picture(M), Before);
    EXPECT_TRUE(M.CanMove(Deep, A));
    EXPECT_TRUE(M.CanMove(Rec, Deep));

    // A group goes to the top level as its last node, collapsed; also one already there.
    M.SetExpanded(Inner, true);
    // An invalid target means the top level, where the group is appended last and collapsed.
    const QModelIndex Top = M.MoveSubtree(Inner, {});
    EXPECT_EQ(Picture(M), "a{} b{r} inner{deep{}}");
    EXPECT_EQ(Top, Find(M, "inner"));
    M.MoveSubtree(Find(M, "a"), {});
    EXPECT_EQ(Picture(M), "b{r} inner{deep{}} a{}");
}

TEST_F(DirectoryModel, DropMovesThroughTheViewsCalls) {
    TDirectoryModel M;
    const QModelIndex A = M.AddGroup({}, "a");
    const QModelIndex B = M.AddGroup({}, "b");
    const QModelIndex Rec = AddTitled(M, A, "r");
    int Moved = 0;
    QObject::connect(&M, &TDirectoryModel::NodeMoved, [&] { ++Moved; });

    // A group's payload is refused onto its own record, onto itself, and for any CopyAction; only
    // MoveAction is accepted.
    std::unique_ptr<QMimeData> Refused(M.mimeData({A}));
    EXPECT_FALSE(M.canDropMimeData(Refused.get(), Qt::MoveAction, -1, 0, Find(M, "a/r")));
    EXPECT_FALSE(M.canDropMimeData(Refused.get(), Qt::MoveAction, -1, 0, A));
    EXPECT_FALSE(M.canDropMimeData(Refused.get(), Qt::CopyAction, 0, 0, {}));
    EXPECT_FALSE(M.canDropMimeData(Refused.get(), Qt::CopyAction, -1, 0, B));
    EXPECT_FALSE(M.dropMimeData(Refused.get(), Qt::MoveAction, -1, 0, A));

    std::unique_ptr<QMimeData> Data(M.mimeData({Rec}));
    ASSERT_TRUE(M.mimeTypes().contains(Data->formats().value(0)));
    EXPECT_TRUE(M.canDropMimeData(Data.get(), Qt::MoveAction, -1, 0, B));
    // The drop moves by itself and answers false, so the view removes nothing afterwards.
    EXPECT_FALSE(M.dropMimeData(Data.get(), Qt::MoveAction, -1, 0, B));
    EXPECT_EQ(Picture(M), "a{} b{r}");
    EXPECT_EQ(Moved, 1);
    // Between the top-level rows: a group goes to the top level, a record never does.
    std::unique_ptr<QMimeData> Record(M.mimeData({Find(M, "b/r")}));
    // Row 0 with an invalid parent is a drop between top-level rows.
    EXPECT_FALSE(M.canDropMimeData(Record.get(), Qt::MoveAction, 0, 0, {}));
    std::unique_ptr<QMimeData> Group(M.mimeData({A}));
    EXPECT_TRUE(M.canDropMimeData(Group.get(), Qt::MoveAction, 2, 0, {}));
    EXPECT_FALSE(M.dropMimeData(Group.get(), Qt::MoveAction, 2, 0, {}));
    EXPECT_EQ(Picture(M), "b{r} a{}");
    EXPECT_EQ(Moved, 2);

    // A payload of another model is refused.
    TDirectoryModel Other;
    Other.AddGroup({}, "a");
    // A payload from another model instance is refused even though a group of the same name
    // exists, so a payload works only in the model that made it.
    std::unique_ptr<QMimeData> Foreign(Other.mimeData({Other.index(0, 0)}));
    EXPECT_FALSE(M.canDropMimeData(Foreign.get(), Qt::MoveAction, -1, 0, B));
}

TEST_F(DirectoryModel, DeepTreeIsBuiltWalkedAndReleasedWithoutRecursion) {
    // Two hundred thousand nested groups: building, VisitSubtree, CanMove's ancestor check and
    // destruction all have to run without recursing once per level.
    constexpr int Depth = 200000;
    auto M = std::make_unique<TDirectoryModel>();
    QModelIndex At;
    for (int I = 0; I < Depth; ++I)
        At = M->AddGroup(At, "g");
    AddTitled(*M, At, "bottom");
    int Visited = 0;
    VisitSubtree(M->Root(), [&](const TDirNode &) { ++Visited; });
    EXPECT_EQ(Visited, Depth + 1);
    // The top group cannot move into its own deepest descendant.
    EXPECT_TRUE(M->CanMove(M->index(0, 0), At) == false);
    // Destroying the model here releases the whole deep tree while the test is still running.
    M.reset();
}
