#pragma once
// A node told by its path of names from the top level, so a place in the tree can be found
// again in a directory read anew.
#include "directory/directory_model.h"
#include <QStringList>

// The names from the top level down to Index; empty for an invalid index.
QStringList NodePath(const TDirectoryModel &Model, const QModelIndex &Index);
// The node that Path names (the first of equal names at each level); where the path ends
// early, the deepest node it still reaches; invalid when not even the first name is found.
QModelIndex FindNodePath(const TDirectoryModel &Model, const QStringList &Path);
