/*
 * Converts between a model index and the names leading to it.
 */
#include "directory/node_path.h"

QStringList NodePath(const TDirectoryModel &Model, const QModelIndex &Index) {
    QStringList Path;
    // The root has no parent and is left out, so a top-level node gives a one-name path.
    for (const TDirNode *Node = Model.Node(Index); Node && Node->Parent; Node = Node->Parent)
        Path.prepend(Node->Text);
    return Path;
}

QModelIndex FindNodePath(const TDirectoryModel &Model, const QStringList &Path) {
    const TDirNode *Node = &Model.Root();
    for (const QString &Name : Path) {
        const TDirNode *Next = nullptr;
        for (const auto &Child : Node->Children)
            if (Child->Text == Name) {
                Next = Child.get();
                break;
            }
        if (!Next)
            break;
        Node = Next;
    }
    // When not even the first name matched, Node is still the root, which has no parent and so
    // yields an invalid index.
    return Node->Parent ? Model.IndexOf(Node) : QModelIndex();
}
