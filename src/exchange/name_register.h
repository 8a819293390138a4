#pragma once
// The names taken among one group's children. A name already taken gets the first free
// suffix " (2)", " (3)", ..., so every child of a group has a name of its own and a path of
// names finds exactly one node.
#include <QHash>
#include <QString>

struct TDirNode;

class TNameRegister {
public:
    // Registers the existing children of Group (the first of equal names wins Find).
    void AddChildren(const TDirNode &Group);
    // The child named Name, or nullptr.
    TDirNode *Find(const QString &Name) const { return FNodes.value(Name); }
    // Name, or Name with the first free suffix; registered for Node.
    QString Claim(const QString &Name, TDirNode *Node);

private:
    QHash<QString, TDirNode *> FNodes;
    QHash<QString, int> FNextSuffix; // per base name: the suffix to try next
};
