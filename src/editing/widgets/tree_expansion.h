#pragma once
// Opening groups of the directory tree in the view, bounded: the view lays its expanded
// groups out by recursion, so nothing here opens a group below the model's MaxShownDepth,
// and no walk here recurses.
#include <QModelIndex>

class QTreeView;
class TDirectoryModel;

// After a load: opens every group whose saved state is expanded, down to the bound (deeper
// groups keep their saved state and stay closed in the view).
void ShowExpandedGroups(QTreeView *Tree, const TDirectoryModel &Model);
// The "*" key: opens Group and every group below it, down to the bound.
void ExpandSubtree(QTreeView *Tree, const TDirectoryModel &Model, const QModelIndex &Group);
