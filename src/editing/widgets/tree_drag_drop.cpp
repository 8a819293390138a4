/*
 * Installs itself as an event filter on the tree's viewport and consumes every drag event there.
 * Enter and move are accepted only for drags this tree started. A move asks DragOver whether the
 * point under the pointer can take the selected node, and a drop asks Drop to move it. DragOver
 * and SetDropTarget place a TDropOutline over the target row or over the space below the last row,
 * and DragLeave and Drop hide it. Drop calls OnAboutToMove, moves the subtree through the model,
 * collapses its groups and then calls OnMoved, so a caller can record the move on either side of
 * it.
 */
#include "editing/widgets/tree_drag_drop.h"
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "editing/widgets/tree_selection.h"
#include <QDropEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

// Outlines the row of the group that a drop would go to; lies over the tree's viewport and
// lets every event through.
class TDropOutline : public QWidget {
public:
    // Mouse events pass through to the viewport below, so the outline never takes a click or a
    // drag; it stays hidden until a target is set.
    explicit TDropOutline(QWidget *Viewport) : QWidget(Viewport) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter Painter(this);
        // A 2-pixel pen in the palette's highlight colour, with the rectangle inset by 1 so the
        // whole stroke stays inside the widget.
        Painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        Painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

namespace {
constexpr int ScrollMargin = 15;

// Collapses Node, then each child depth first, one call per level of the subtree; collapsing a
// record changes nothing in the view.
void CollapseGroups(QTreeView *Tree, const QAbstractItemModel &Model, const QModelIndex &Node) {
    Tree->collapse(Node);
    for (int Row = 0; Row < Model.rowCount(Node); ++Row)
        CollapseGroups(Tree, Model, Model.index(Row, 0, Node));
}
} // namespace

// The top margin is tested first, so in a tree under 30 pixels high a point near both edges
// scrolls up. Example: Height 200 and Y 190 give 200 - 190 = 10 < 15, so +1; Y 100 gives 0.
int DragScrollStep(int Y, int Height) {
    if (Y < ScrollMargin)
        return -1;
    if (Height - Y < ScrollMargin)
        return 1;
    return 0;
}

TTreeDragDrop::TTreeDragDrop(QTreeView *Tree, TDirectoryModel &Model)
    : QObject(Tree), FTree(Tree), FModel(Model), FOutline(new TDropOutline(Tree->viewport())) {
    // The view and its viewport both accept drops because the filter sees drag events on the
    // viewport; Qt's own indicator is off because the outline marks the target.
    Tree->setDragEnabled(true);
    Tree->setDragDropMode(QAbstractItemView::DragDrop);
    Tree->setAcceptDrops(true);
    Tree->viewport()->setAcceptDrops(true);
    Tree->setDropIndicatorShown(false);
    Tree->viewport()->installEventFilter(this);
}

bool TTreeDragDrop::DragOver(const QPoint &Pos) {
    // Below the last row there is no node: that space is the top level, open to groups.
    const QModelIndex Target = NodeAt(FTree, Pos);
    // The dragged node is the tree's selected node, not anything read from the drag's data.
    const QModelIndex Source = SelectedNode(FTree);
    const bool Accepted = Source.isValid() && FModel.CanMove(Source, Target);
    if (Accepted)
        SetDropTarget(Target);
    else
        FOutline->hide();

    // The margins are measured from the edges of the whole tree widget, not the viewport, and each
    // drag-move event scrolls at most one line.
    const int Y = FTree->viewport()->mapTo(FTree, Pos).y();
    if (const int Step = DragScrollStep(Y, FTree->height()))
        FTree->verticalScrollBar()->triggerAction(Step < 0 ? QAbstractSlider::SliderSingleStepSub
                                                           : QAbstractSlider::SliderSingleStepAdd);
    return Accepted;
}

bool TTreeDragDrop::Drop(const QPoint &Pos) {
    FOutline->hide();
    // Persistent, because MoveSubtree shifts rows and OnMoved still needs the target group
    // afterwards.
    const QPersistentModelIndex Target = NodeAt(FTree, Pos);
    const QModelIndex Source = SelectedNode(FTree);
    if (!Source.isValid() || !FModel.CanMove(Source, Target))
        return false;
    // Runs while Source still points at the node's old place.
    if (OnAboutToMove)
        OnAboutToMove(Source);
    const QModelIndex Moved = FModel.MoveSubtree(Source, Target);
    // An invalid result skips the collapse, but OnMoved still runs and the drop still counts as
    // done.
    if (Moved.isValid())
        CollapseGroups(FTree, FModel, Moved);
    if (OnMoved)
        OnMoved(Moved, Target);
    return true;
}

void TTreeDragDrop::DragLeave() {
    FOutline->hide();
}

void TTreeDragDrop::SetDropTarget(const QModelIndex &Target) {
    QRect Area;
    if (Target.isValid()) {
        const QRect Row = FTree->visualRect(Target);
        Area = QRect(0, Row.top(), FTree->viewport()->width(), Row.height());
    } else {
        // The top level: the space below the last row.
        QModelIndex Last = FModel.index(FModel.rowCount() - 1, 0);
        while (FTree->isExpanded(Last) && FModel.rowCount(Last) > 0)
            Last = FModel.index(FModel.rowCount(Last) - 1, 0, Last);
        // Example: a last visible row spanning y 80..99 gives Top 100, and in a 300-pixel viewport
        // an outline 200 pixels high.
        const int Top = Last.isValid() ? FTree->visualRect(Last).bottom() + 1 : 0;
        Area = QRect(0, Top, FTree->viewport()->width(), FTree->viewport()->height() - Top);
    }
    FOutline->setGeometry(Area);
    FOutline->show();
    // Keeps the outline above the viewport's other children.
    FOutline->raise();
}

bool TTreeDragDrop::IsOurDrag(const QEvent *Event) const {
    // Only a drag that this tree started moves nodes; drags from elsewhere are refused.
    return static_cast<const QDropEvent *>(Event)->source() == FTree;
}

bool TTreeDragDrop::eventFilter(QObject *, QEvent *Event) {
    switch (Event->type()) {
    case QEvent::DragEnter: {
        auto *Enter = static_cast<QDragEnterEvent *>(Event);
        if (IsOurDrag(Event))
            Enter->acceptProposedAction();
        else
            Enter->ignore();
        // Every drag event is consumed here, so the view's own drag handling never runs.
        return true;
    }
    case QEvent::DragMove: {
        auto *Move = static_cast<QDragMoveEvent *>(Event);
        bool Accepted = false;
        if (IsOurDrag(Event))
            RunGuarded([&] { Accepted = DragOver(Move->position().toPoint()); });
        if (Accepted)
            Move->acceptProposedAction();
        else
            Move->ignore();
        return true;
    }
    case QEvent::DragLeave:
        DragLeave();
        return true;
    case QEvent::Drop: {
        auto *DropEvent = static_cast<QDropEvent *>(Event);
        bool Moved = false;
        if (IsOurDrag(Event))
            RunGuarded([&] { Moved = Drop(DropEvent->position().toPoint()); });
        // The move is done here: the drag must not remove anything at its source afterwards.
        DropEvent->setDropAction(Qt::IgnoreAction);
        // A false result tells the drag that the drop failed.
        DropEvent->setAccepted(Moved);
        return true;
    }
    default:
        return false;
    }
}
