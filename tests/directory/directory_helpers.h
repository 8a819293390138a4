#pragma once
// Small builders and a one-line picture of a directory tree for the directory tests.
#include "common_helpers.h"
#include "directory/directory_model.h"
#include <QString>
#include <functional>
#include <string>

// A record with the given title (other fields as a new record has them).
QModelIndex AddTitled(TDirectoryModel &Model, const QModelIndex &Group, const QString &Title);

// The node at a path of texts ("Mail/Box"), the first of equal siblings; invalid if none.
inline QModelIndex Find(const TDirectoryModel &Model, const QString &Path) {
    return FindPath(Model, Path);
}

// The tree in saved order: groups as Name{children} (Name+{...} when expanded), records as
// their text, siblings separated by blanks. "Mail+{Box} Work{Servers{}}".
std::string Picture(const TDirectoryModel &Model);

// Runs Work on a thread with only StackBytes of stack, and waits for it.
void RunOnSmallStack(std::size_t StackBytes, const std::function<void()> &Work);

// A temporary folder path that lives as long as the test binary (for files and settings).
QString TempPath(const QString &Name);
