#include "editing/widgets/tree_expansion.h"
#include "directory/directory_model.h"
#include <QTreeView>
#include <vector>

namespace {

// The groups of the subtree under Top (Top included when it is a group) that may open in the
// view and that Wanted picks, children before their parents: each is laid out once, when
// its parent opens.
template <typename TWanted>
std::vector<QModelIndex> GroupsToOpen(const TDirectoryModel &Model, const QModelIndex &Top,
                                      TWanted Wanted) {
    struct TLevel {
        QModelIndex Group;
        int Depth;
        int NextRow;
    };
    std::vector<QModelIndex> Found;
    std::vector<TLevel> Open{{Top, Top.isValid() ? Model.Depth(Top) : 0, 0}};
    while (!Open.empty()) {
        TLevel &Level = Open.back();
        if (Level.NextRow == Model.rowCount(Level.Group) ||
            Level.Depth >= TDirectoryModel::MaxShownDepth - 1) {
            if (Level.Group.isValid() && Wanted(Level.Group))
                Found.push_back(Level.Group);
            Open.pop_back();
            continue;
        }
        const QModelIndex Child = Model.index(Level.NextRow++, 0, Level.Group);
        if (!Model.IsRecord(Child))
            Open.push_back({Child, Level.Depth + 1, 0});
    }
    return Found;
}

} // namespace

void ShowExpandedGroups(QTreeView *Tree, const TDirectoryModel &Model) {
    const auto Saved = [&Model](const QModelIndex &Group) { return Model.IsExpanded(Group); };
    for (const QModelIndex &Group : GroupsToOpen(Model, {}, Saved))
        Tree->expand(Group);
}

void ExpandSubtree(QTreeView *Tree, const TDirectoryModel &Model, const QModelIndex &Group) {
    if (!Group.isValid() || Model.IsRecord(Group) ||
        Model.Depth(Group) > TDirectoryModel::MaxShownDepth - 1)
        return;
    const auto Every = [](const QModelIndex &) { return true; };
    for (const QModelIndex &Each : GroupsToOpen(Model, Group, Every))
        Tree->expand(Each);
}
