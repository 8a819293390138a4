/*
 * Plans where imported nodes go without touching the model, then applies the plan. PlanNewGroup
 * and PlanMerge move nodes out of a source tree into steps, each a parent in the directory plus a
 * detached subtree, while counting added groups and records and, for a merge, identical and
 * renamed records. Names are kept unique per parent through TNameRegister, and a merge finds
 * duplicate records by comparing all their fields. ApplyPlan must come afterwards: it hands the
 * subtrees to the model in step order and returns persistent indexes to them.
 */
#include "exchange/import_plan.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// One is applied to Subtree itself and then through VisitSubtree, so a moved group counts itself
// as well as what is under it.
void Count(const TDirNode &Subtree, TImportPlan &Plan) {
    const auto One = [&Plan](const TDirNode &Node) {
        ++(Node.IsRecord() ? Plan.Records : Plan.Groups);
    };
    One(Subtree);
    VisitSubtree(Subtree, One);
}

// The fields of a record as one key, under the title given.
QString RecordKey(const QString &Title, const TPasswordRecord &R) {
    // A NUL separator makes ("ab","c") and ("a","bc") give different keys.
    const QChar Sep(0);
    return Title + Sep + R.Link + Sep + R.Login + Sep + R.Password + Sep + R.Comment;
}

// The title without a clash suffix " (N)", or an empty text when it has none.
QString Unsuffixed(const QString &Title) {
    // "Mail (2)" matches with capturedStart 4, giving "Mail"; "Mail" and "Mail (x)" give an empty
    // text.
    static const QRegularExpression Suffix(QStringLiteral(" \\(\\d+\\)$"));
    const QRegularExpressionMatch Match = Suffix.match(Title);
    return Match.hasMatch() ? Title.first(Match.capturedStart()) : QString();
}

// One group of the directory as the merge sees it: its children's names and the records it
// holds (also under their titles without a suffix, a copy an earlier merge kept).
struct TTargetGroup {
    explicit TTargetGroup(const TDirNode &Group) {
        Names.AddChildren(Group);
        for (const auto &Child : Group.Children) {
            if (!Child->IsRecord())
                continue;
            // The key is stored under both the title and its base, so a source "Mail" with the
            // same fields as an existing "Mail (2)" counts as already present.
            Records.insert(RecordKey(Child->Text, *Child->Record));
            if (const QString Base = Unsuffixed(Child->Text); !Base.isEmpty())
                Records.insert(RecordKey(Base, *Child->Record));
        }
    }
    TNameRegister Names;
    QSet<QString> Records;
};

// Row is set to the index the child will take once pushed, alongside its parent link.
void Adopt(TDirNode &Parent, std::unique_ptr<TDirNode> Child) {
    Child->Parent = &Parent;
    Child->Row = static_cast<int>(Parent.Children.size());
    Parent.Children.push_back(std::move(Child));
}

} // namespace

QString ImportGroupName(const QString &SourceFileName) {
    const QString Name = QFileInfo(SourceFileName).completeBaseName();
    return Name.isEmpty() ? QStringLiteral("Импорт") : Name;
}

TImportPlan PlanNewGroup(const TDirNode &Root, const QString &GroupName, TImportSource &Source) {
    TImportPlan Plan;
    TNameRegister TopLevel;
    TopLevel.AddChildren(Root);
    auto Group = std::make_unique<TDirNode>();
    // The name is suffixed when a top-level node already holds it.
    Group->Text = TopLevel.Claim(GroupName, Group.get());
    Group->Expanded = true;
    for (auto &Child : Source.Root->Children)
        Adopt(*Group, std::move(Child));
    // The loop left null pointers behind; clearing them leaves the source root empty.
    Source.Root->Children.clear();
    Count(*Group, Plan);
    Plan.Steps.push_back({&Root, std::move(Group)});
    return Plan;
}

TImportPlan PlanMerge(const TDirNode &Root, TDirNode &SourceRoot) {
    TImportPlan Plan;
    // Pairs of a source group and the directory's group of the same path, walked without
    // recursion.
    std::vector<std::pair<TDirNode *, const TDirNode *>> Pending{{&SourceRoot, &Root}};
    while (!Pending.empty()) {
        // The pair is copied before pop_back removes it.
        auto [From, Into] = Pending.back();
        Pending.pop_back();
        TTargetGroup Target(*Into);
        for (auto &Child : From->Children) {
            const TDirNode *Same = Target.Names.Find(Child->Text);
            // A group whose name belongs to an existing group is merged into it by queueing the
            // pair; a group whose name is held by a record falls through and is added under a
            // suffixed name.
            if (!Child->IsRecord() && Same && !Same->IsRecord()) {
                Pending.emplace_back(Child.get(), Same);
                continue;
            }
            if (Child->IsRecord() &&
                Target.Records.contains(RecordKey(Child->Text, *Child->Record))) {
                ++Plan.Identical;
                continue;
            }
            // Claim registers the name, so a later source sibling with the same name is suffixed
            // as well.
            const QString Name = Target.Names.Claim(Child->Text, Child.get());
            if (Name != Child->Text) {
                Child->Text = Name;
                // Only records count as renamed, and their Title follows the node's text; a
                // renamed group changes only its Text.
                if (Child->Record) {
                    Child->Record->Title = Name;
                    ++Plan.Renamed;
                }
            }
            Count(*Child, Plan);
            Plan.Steps.push_back({Into, std::move(Child)});
        }
        // Moved children are now null and are erased; queued groups were not moved and stay.
        std::erase(From->Children, nullptr); // what went into the plan
    }
    return Plan;
}

std::vector<QPersistentModelIndex> ApplyPlan(TDirectoryModel &Model, TImportPlan &Plan) {
    std::vector<QPersistentModelIndex> Added;
    Added.reserve(Plan.Steps.size());
    for (TImportStep &Step : Plan.Steps) {
        // The directory's root has no parent and stands as the invalid index, the model's top
        // level.
        const QModelIndex Parent = Step.Parent->Parent ? Model.IndexOf(Step.Parent) : QModelIndex();
        Added.emplace_back(Model.AdoptSubtree(Parent, std::move(Step.Node)));
    }
    // The subtrees now belong to the model; the emptied steps are dropped.
    Plan.Steps.clear();
    return Added;
}

TImportSource SourceFromDirectory(TDirectoryModel &Model) {
    TImportSource Source;
    Source.Format = TImportFormat::Psw;
    Source.FormatName = QStringLiteral("файл Keyfold");
    for (auto &Node : Model.TakeNodes())
        Adopt(*Source.Root, std::move(Node));
    VisitSubtree(*Source.Root, [&](const TDirNode &Node) {
        ++(Node.IsRecord() ? Source.Records : Source.Groups);
    });
    return Source;
}

QString ImportReport(const TImportPlan &Plan, const TImportSource &Source) {
    QString Text = QStringLiteral("Формат: %1. Добавлено записей: %2, групп: %3.")
                       .arg(Source.FormatName)
                       .arg(Plan.Records)
                       .arg(Plan.Groups);
    // Each optional sentence appears only when its count is non-zero.
    if (Plan.Identical)
        Text += QStringLiteral(" Уже были в файле: %1.").arg(Plan.Identical);
    if (Plan.Renamed)
        Text +=
            QStringLiteral(" Записей с другими полями под новым названием: %1.").arg(Plan.Renamed);
    for (const TSkippedRow &Row : Source.Skipped)
        Text += QStringLiteral("\nСтрока %1 пропущена: %2").arg(Row.Line).arg(Row.Reason);
    return Text;
}
