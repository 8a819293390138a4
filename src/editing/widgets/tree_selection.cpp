/*
 * Reads and sets a tree view's selection through its selection model, and finds the row under a
 * point.
 */
#include "editing/widgets/tree_selection.h"
#include <QItemSelectionModel>
#include <QTreeView>

QModelIndex SelectedNode(const QTreeView *Tree) {
    const QItemSelectionModel *Selection = Tree->selectionModel();
    if (!Selection)
        return {};
    const QModelIndex Current = Selection->currentIndex();
    // The current index counts only while it is also selected; otherwise the first selected index
    // is used.
    if (Current.isValid() && Selection->isSelected(Current))
        return Current;
    const QModelIndexList Selected = Selection->selectedIndexes();
    return Selected.isEmpty() ? QModelIndex() : Selected.first();
}

void SelectNode(QTreeView *Tree, const QModelIndex &Node) {
    Tree->selectionModel()->setCurrentIndex(Node, QItemSelectionModel::ClearAndSelect);
}

QModelIndex NodeAt(const QTreeView *Tree, const QPoint &Pos) {
    // The first column spans the row; probe it at the pointer's height whatever the x.
    const int Left = qMax(0, Tree->columnViewportPosition(0));
    // Scrolled left, the column can start at a negative x: at -50 with width 40, Right is -11,
    // below Left of 0, so no row is probed.
    const int Right = Tree->columnViewportPosition(0) + Tree->columnWidth(0) - 1;
    if (Right < Left)
        return {};
    return Tree->indexAt(QPoint(qBound(Left, Pos.x(), Right), Pos.y()));
}
