#pragma once
// Paths of keyfold-cli: "Group/Sub/Title", where a "/" or "\" inside a name is written "\/"
// or "\\". A path names one node by the names on the way down from the top level; a path
// that meets two siblings of the same name is refused, never resolved by chance.
#include "directory/directory_model.h"
#include <QStringList>

// The names of a path, unescaped. One trailing "/" (as `ls` prints after a group) is
// allowed; an empty path names the top level. Throws a usage error on a stray "\".
QStringList SplitPath(const QString &Path);
QString EscapeName(const QString &Name);
// The path of Node from the top level, escaped ("" for the root).
QString NodePath(const TDirNode &Node);

// The node that Path names under Root (Root itself for an empty path). Throws a failure
// when a name is not found, is ambiguous, or the way passes through a record.
const TDirNode &ResolvePath(const TDirNode &Root, const QString &Path);
const TDirNode &ResolveGroup(const TDirNode &Root, const QString &Path);
const TDirNode &ResolveRecord(const TDirNode &Root, const QString &Path);

// The child of Parent named Name other than Except, or nullptr; refuses an ambiguous name.
const TDirNode *FindChild(const TDirNode &Parent, const QString &Name,
                          const TDirNode *Except = nullptr);
// Refuses a name that a child of Parent (other than Except) already bears: the new path would
// be ambiguous.
void RequireFreeName(const TDirNode &Parent, const QString &Name, const TDirNode *Except = nullptr);

// A path split into the group that will hold a new node and the new node's name.
struct TNewNodePath {
    const TDirNode *Parent = nullptr;
    QString Name;
};
// Resolves all but the last name to a group (the root for a one-name path) and refuses a
// name that is taken there.
TNewNodePath ResolveNewNode(const TDirNode &Root, const QString &Path);
