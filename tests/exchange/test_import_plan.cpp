// Where an import goes: a new top-level group, or a merge of another directory that keeps
// both versions of a changed record and never duplicates an identical one.
#include "exchange/import_plan.h"
#include "exchange_helpers.h"
#include <gtest/gtest.h>

namespace {

// Walks GroupPath one slash-separated name at a time from the root. It reuses a child whose
// display text matches (the last one if several match) and creates the group otherwise. It then
// adds a record with its link cleared, so Describe shows that field empty.
void Add(TDirectoryModel &Model, const QString &GroupPath, const QString &Title,
         const QString &Password) {
    QModelIndex Group;
    for (const QString &Name : GroupPath.split(u'/')) {
        QModelIndex Found;
        for (int Row = 0; Row < Model.rowCount(Group); ++Row)
            if (Model.index(Row, 0, Group).data().toString() == Name)
                Found = Model.index(Row, 0, Group);
        Group = Found.isValid() ? Found : Model.AddGroup(Group, Name);
    }
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = Title;
    Record->Link.clear();
    Record->Password = Password;
    Model.AddRecord(Group, std::move(Record));
}

// Merges Source into Target; returns the plan's counts as "records/groups/identical/renamed".
QString Merge(TDirectoryModel &Target, TDirectoryModel &Source) {
    // Plan only reads both trees; Target changes only in ApplyPlan, which is why the counts are
    // formatted before it runs.
    TImportSource From = SourceFromDirectory(Source);
    TImportPlan Plan = PlanMerge(Target.Root(), *From.Root);
    const QString Counts = QStringLiteral("%1/%2/%3/%4")
                               .arg(Plan.Records)
                               .arg(Plan.Groups)
                               .arg(Plan.Identical)
                               .arg(Plan.Renamed);
    ApplyPlan(Target, Plan);
    return Counts;
}

int Nodes(const TDirNode &Root) {
    int Count = 0;
    // Every node VisitSubtree reaches is counted; the tests compare this with NodeCount to see
    // that the model's own count keeps in step after ApplyPlan.
    VisitSubtree(Root, [&](const TDirNode &) { ++Count; });
    return Count;
}

} // namespace

// The file's base name, passwords, is taken by an existing group, and so is passwords (2), so the
// new group becomes passwords (3). mid(4) skips the four lines of the two existing groups and
// their records.
TEST(ImportPlan, ANewTopLevelGroupNamedAfterTheFile) {
    TDirectoryModel Model;
    Add(Model, QStringLiteral("passwords"), QStringLiteral("Old"), QStringLiteral("1"));
    Add(Model, QStringLiteral("passwords (2)"), QStringLiteral("Old"), QStringLiteral("1"));
    TImportSource Source = CsvSource("name,url,username,password\nA,,u,p\n");
    const QString Name = ImportGroupName(QStringLiteral("/home/ivan/passwords.csv"));
    TImportPlan Plan = PlanNewGroup(Model.Root(), Name, Source);
    // The model still has its two groups here, so a plan can be built and dropped without side
    // effects.
    EXPECT_EQ(Model.rowCount(), 2); // nothing changes before the plan is applied
    ApplyPlan(Model, Plan);
    EXPECT_EQ(Describe(Model.Root()).mid(4),
              (QStringList{"passwords (3)/", "passwords (3)/A||u|p|"}));
    EXPECT_EQ(Model.NodeCount(), Nodes(Model.Root()));
}

TEST(ImportPlan, AConflictCopyMergesKeepingBothVersions) {
    TDirectoryModel Target, Copy;
    for (TDirectoryModel *Model : {&Target, &Copy}) {
        Add(*Model, QStringLiteral("Mail"), QStringLiteral("Same"), QStringLiteral("s"));
        Add(*Model, QStringLiteral("Mail"), QStringLiteral("Changed"),
            Model == &Target ? QStringLiteral("old") : QStringLiteral("new"));
    }
    Add(Target, QStringLiteral("Mail"), QStringLiteral("Only here"), QStringLiteral("t"));
    Add(Copy, QStringLiteral("Mail/Deep/Er"), QStringLiteral("New"), QStringLiteral("n"));
    Add(Copy, QStringLiteral("Work"), QStringLiteral("Server"), QStringLiteral("w"));
    Add(Copy, QStringLiteral("Mail"), QStringLiteral("Only here"), QStringLiteral("other"));

    // Counts traced: 4 records are added (Changed with new, New, Server, Only here with other). 3
    // groups are added (Deep, Er, Work). Same is 1 identical record. Changed and Only here differ
    // from the target's and are added renamed with " (2)", giving 2. Describe is compared as a set
    // because the order after the merge is not checked.
    EXPECT_EQ(Merge(Target, Copy), QStringLiteral("4/3/1/2"));
    const QStringList Merged{"Mail/",
                             "Mail/Same|||s|",
                             "Mail/Changed|||old|",
                             "Mail/Only here|||t|",
                             "Mail/Changed (2)|||new|",
                             "Mail/Deep/",
                             "Mail/Deep/Er/",
                             "Mail/Deep/Er/New|||n|",
                             "Mail/Only here (2)|||other|",
                             "Work/",
                             "Work/Server|||w|"};
    const QStringList Got = Describe(Target.Root());
    EXPECT_EQ(QSet<QString>(Got.begin(), Got.end()), QSet<QString>(Merged.begin(), Merged.end()));
    EXPECT_EQ(Target.NodeCount(), Nodes(Target.Root()));

    // The same copy again, or the merged file into its copy's result: nothing new.
    TDirectoryModel Again;
    Add(Again, QStringLiteral("Mail"), QStringLiteral("Changed"), QStringLiteral("new"));
    Add(Again, QStringLiteral("Mail"), QStringLiteral("Only here"), QStringLiteral("other"));
    // Changed with new and Only here with other already exist under their (2) names, so both count
    // as identical and nothing is added or renamed.
    EXPECT_EQ(Merge(Target, Again), QStringLiteral("0/0/2/0"));
}

// The source's group X meets the target's record X in G; a record and a group are never merged.
// The group therefore goes in as X (2), counting one group and the one record inside it.
TEST(ImportPlan, ARecordAndAGroupOfOneNameStaySeparate) {
    TDirectoryModel Target, Source;
    Add(Target, QStringLiteral("G"), QStringLiteral("X"), QStringLiteral("r"));
    Add(Source, QStringLiteral("G/X"), QStringLiteral("Inside"), QStringLiteral("i"));
    EXPECT_EQ(Merge(Target, Source), QStringLiteral("1/1/0/0"));
    EXPECT_EQ(Describe(Target.Root()),
              (QStringList{"G/", "G/X|||r|", "G/X (2)/", "G/X (2)/Inside|||i|"}));
}
