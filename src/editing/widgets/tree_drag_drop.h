#pragma once
// Moving nodes of the directory tree with the mouse. A drag that the tree starts may drop
// only onto a group outside the dragged node's own subtree, or, for a group, onto the empty
// space below the last row (the top level); near the tree's top or bottom edge every
// drag-over event scrolls one line. A drop moves the subtree as the target's last child (its
// groups collapsed, the same records) and hands it to OnMoved.
#include <QObject>
#include <QPoint>
#include <functional>

class QTreeView;
class TDirectoryModel;
class TDropOutline;

// One line up (-1), one line down (+1) or none (0) for a pointer Y pixels below the top edge
// of a tree Height pixels high: within 15 pixels of either edge.
int DragScrollStep(int Y, int Height);

class TTreeDragDrop : public QObject {
    Q_OBJECT
public:
    TTreeDragDrop(QTreeView *Tree, TDirectoryModel &Model);

    // What the drag events do, at a point of the tree's viewport. DragOver decides whether a
    // drop there is accepted and scrolls; Drop moves and returns whether anything moved.
    bool DragOver(const QPoint &Pos);
    bool Drop(const QPoint &Pos);
    void DragLeave();

    // Runs after a move, with the moved node and the group it went to (invalid: the top
    // level).
    std::function<void(const QModelIndex &Moved, const QModelIndex &Target)> OnMoved;
    // Runs just before a move, with the node about to move.
    std::function<void(const QModelIndex &Source)> OnAboutToMove;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool IsOurDrag(const QEvent *Event) const;
    void SetDropTarget(const QModelIndex &Target); // invalid: the top level

    QTreeView *FTree;
    TDirectoryModel &FModel;
    TDropOutline *FOutline; // around the group a drop would go to
};
