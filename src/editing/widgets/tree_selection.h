#pragma once
// How the tree commands and the record panel see the directory tree's selection.
#include <QModelIndex>
#include <QPoint>

class QTreeView;

// The selected node: the current node while it is selected; otherwise the one selected node;
// invalid when nothing is selected (a fresh load, the last node of a level removed).
QModelIndex SelectedNode(const QTreeView *Tree);
// Makes Node the selected and current node (the selection-change handling follows).
void SelectNode(QTreeView *Tree, const QModelIndex &Node);
// The node whose row contains Pos (viewport coordinates): the whole width of the row counts,
// indentation included; invalid below the last row.
QModelIndex NodeAt(const QTreeView *Tree, const QPoint &Pos);
