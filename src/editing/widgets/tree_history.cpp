/*
 * Records each change to the directory as a QUndoStack step after the caller has made it, and
 * replays steps through the model. Every step derives from TStep: its first redo, run by push,
 * does nothing, and each later undo or redo calls the subclass's Apply and then restores the saved
 * expanded states of the groups involved, in both model and view. Steps hold node pointers rather
 * than indexes and look the index up each time, and a removed subtree is owned by its step until
 * it is put back. TTreeHistory sets FApplying around its own removal, undo and redo, so the
 * model's row-removal signal clears the stack only for removals it was not told about; a model
 * reset always clears it. After Undo or Redo, Focus gives the node that step names.
 */
#include "editing/widgets/tree_history.h"
#include "directory/directory_model.h"
#include <QScopedValueRollback>
#include <QTreeView>
#include <memory>

namespace {
// Rename and presence steps share this id, so QUndoStack offers a rename to the presence step
// before it for merging; move and record steps keep the default id -1 and never merge.
constexpr int AddThenRenameId = 1;

QString Quoted(const QString &Text) {
    return QStringLiteral("«%1»").arg(Text);
}

// Example: a group named Mail, with GroupWord группы, gives группы «Mail».
QString NodeNoun(const TDirNode &Node, const QString &RecordWord, const QString &GroupWord) {
    return (Node.IsRecord() ? RecordWord : GroupWord) + QLatin1Char(' ') + Quoted(Node.Text);
}

// One change, made before the step is pushed: the first redo (QUndoStack::push runs it) does
// nothing. After it, the groups it touched get their expanded states back in the model and
// in the view.
class TStep : public QUndoCommand {
public:
    // FAfter is read from the nodes here, so a step must be built after its change, once each
    // group already has its new state.
    TStep(TDirectoryModel &Model, QTreeView *Tree, const QString &Text,
          TTreeHistory::TExpandedStates Before)
        : QUndoCommand(Text), FModel(Model), FTree(Tree), FBefore(std::move(Before)) {
        for (const auto &[Node, Expanded] : FBefore)
            FAfter.emplace_back(Node, Node->Expanded);
    }

    void undo() override {
        Apply(false);
        ShowExpanded(FBefore);
    }
    void redo() override {
        // std::exchange makes only the very first redo a no-op.
        if (std::exchange(FFresh, false))
            return;
        Apply(true);
        ShowExpanded(FAfter);
    }
    // The node to select once the step is undone (Forward false) or redone.
    virtual const TDirNode *Focus(bool Forward) const = 0;

protected:
    virtual void Apply(bool Forward) = 0;

    // The node's index is looked up afresh each time because its row changes as other rows move.
    QModelIndex Index(const TDirNode *Node) const { return FModel.IndexOf(Node); }
    void SetExpanded(const TDirNode *Node, bool Expanded) {
        const QModelIndex At = Index(Node);
        FModel.SetExpanded(At, Expanded);
        // With no view, only the model's state changes.
        if (FTree)
            FTree->setExpanded(At, Expanded);
    }
    void ShowExpanded(const TTreeHistory::TExpandedStates &States) {
        for (const auto &[Node, Expanded] : States)
            SetExpanded(Node, Expanded);
    }
    // A subtree back in the tree: the view opens the groups the model keeps open.
    void ShowSubtree(const TDirNode *Top) {
        if (!FTree)
            return;
        std::vector<const TDirNode *> Open;
        if (!Top->IsRecord() && Top->Expanded)
            Open.push_back(Top);
        VisitSubtree(*Top, [&Open](const TDirNode &Node) {
            if (!Node.IsRecord() && Node.Expanded)
                Open.push_back(&Node);
        });
        for (const TDirNode *Node : Open)
            FTree->setExpanded(Index(Node), true);
    }

    TDirectoryModel &FModel;
    QTreeView *FTree;

private:
    TTreeHistory::TExpandedStates FBefore, FAfter;
    bool FFresh = true;
};

class TRenameStep : public TStep {
public:
    // Built after the rename, so Node->Text is already the new name; FNew and the step's text both
    // take it from there.
    TRenameStep(TDirectoryModel &Model, QTreeView *Tree, const TDirNode *Node, const QString &Old)
        : TStep(Model, Tree,
                QStringLiteral("переименование %1 в %2").arg(Quoted(Old), Quoted(Node->Text)), {}),
          FNode(Node), FOld(Old), FNew(Node->Text) {}

    const TDirNode *Focus(bool) const override { return FNode; }
    int id() const override { return AddThenRenameId; }
    const TDirNode *Node() const { return FNode; }
    const QString &NewText() const { return FNew; }

protected:
    // A record's Title changes together with its node text so the two stay equal; when Record
    // gives none, as for a group, only the text changes.
    void Apply(bool Forward) override {
        const QString &Text = Forward ? FNew : FOld;
        const QModelIndex At = Index(FNode);
        if (TPasswordRecord *Record = FModel.Record(At))
            Record->Title = Text;
        FModel.SetNodeText(At, Text);
    }

private:
    const TDirNode *FNode;
    QString FOld, FNew;
};

// An added node (present after the step) or a removed one (absent after it).
class TPresenceStep : public TStep {
public:
    TPresenceStep(TDirectoryModel &Model, QTreeView *Tree, const QString &Text,
                  TTreeHistory::TExpandedStates Before, const TDirNode *Node,
                  TTreeHistory::TPlace Place, std::unique_ptr<TDirNode> Removed)
        : TStep(Model, Tree, Text, std::move(Before)), FNode(Node), FPlace(std::move(Place)),
          FPresentAfter(!Removed), FOwned(std::move(Removed)) {}

    // Example: for an add, redo (Forward true) equals FPresentAfter and selects the node, while
    // undo selects its former parent; for a delete the two are reversed.
    const TDirNode *Focus(bool Forward) const override {
        return Forward == FPresentAfter ? FNode : FPlace.Parent;
    }
    int id() const override { return AddThenRenameId; }
    // The name given to a node just added belongs to its add: one undo takes both back (the
    // node keeps its new name while the step holds it).
    bool mergeWith(const QUndoCommand *Other) override {
        const auto *Rename = dynamic_cast<const TRenameStep *>(Other);
        // Only an add merges, and only with a rename of that same node; the merged text names the
        // node by its new name.
        if (!FPresentAfter || !Rename || Rename->Node() != FNode)
            return false;
        setText(QStringLiteral("добавление ") +
                NodeNoun(*FNode, QStringLiteral("записи"), QStringLiteral("группы")));
        return true;
    }

protected:
    void Apply(bool Forward) override {
        if (Forward == FPresentAfter) {
            // Hands the held subtree back to the model at the saved row, then reopens its groups
            // in the view.
            FModel.InsertNode(Index(FPlace.Parent), FPlace.Row, std::move(FOwned));
            ShowSubtree(FNode);
        } else {
            FPlace.Row = FNode->Row; // where it is now, a rename's sort included
            FOwned = FModel.TakeNode(Index(FNode));
        }
    }

private:
    const TDirNode *FNode;
    TTreeHistory::TPlace FPlace;
    bool FPresentAfter;
    std::unique_ptr<TDirNode> FOwned; // while the node is out of the tree
};

class TMoveStep : public TStep {
public:
    // From's expanded states become the before-states. The destination is read from the node
    // itself, so this step is built after the move.
    TMoveStep(TDirectoryModel &Model, QTreeView *Tree, const TDirNode *Node,
              TTreeHistory::TPlace From)
        : TStep(Model, Tree, QStringLiteral("перемещение %1").arg(Quoted(Node->Text)),
                std::move(From.Expanded)),
          FNode(Node), FFrom{From.Parent, From.Row, {}}, FTo{Node->Parent, Node->Row, {}} {}

    const TDirNode *Focus(bool) const override { return FNode; }

protected:
    void Apply(bool Forward) override {
        const TTreeHistory::TPlace &To = Forward ? FTo : FFrom;
        // Undo puts the node back under its old parent at its old row; redo puts it at the
        // destination saved at construction.
        FModel.PlaceNode(Index(FNode), Index(To.Parent), To.Row);
    }

private:
    const TDirNode *FNode;
    TTreeHistory::TPlace FFrom, FTo;
};

class TRecordStep : public TStep {
public:
    // FAfter copies the record as it is now, so the step is built after the edit, with Before
    // holding the values from before it.
    TRecordStep(TDirectoryModel &Model, QTreeView *Tree, const QString &Text, TDirNode *Node,
                TPasswordRecord Before)
        : TStep(Model, Tree, Text, {}), FNode(Node), FBefore(std::move(Before)),
          FAfter(*Node->Record) {}

    const TDirNode *Focus(bool) const override { return FNode; }

protected:
    void Apply(bool Forward) override {
        const TPasswordRecord &Values = Forward ? FAfter : FBefore;
        *FNode->Record = Values;
        FModel.SetNodeText(Index(FNode), Values.Title);
    }

private:
    TDirNode *FNode;
    TPasswordRecord FBefore, FAfter;
};
} // namespace

TTreeHistory::TTreeHistory(TDirectoryModel &Model, QTreeView *Tree, QObject *Parent)
    : QObject(Parent), FModel(Model), FTree(Tree) {
    // Keeps at most StepLimit (100) steps; the oldest are dropped.
    FStack.setUndoLimit(StepLimit);
    connect(&FStack, &QUndoStack::indexChanged, this, &TTreeHistory::Changed);
    connect(&FStack, &QUndoStack::cleanChanged, this, &TTreeHistory::Changed);
    // Any model reset clears the history; a removal of rows clears it only when the history is not
    // the one removing them.
    connect(&Model, &QAbstractItemModel::modelAboutToBeReset, this, &TTreeHistory::Clear);
    connect(&Model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TTreeHistory::ForgetUnlessOurs);
}

void TTreeHistory::ForgetUnlessOurs() {
    if (!FApplying)
        Clear();
}

void TTreeHistory::Push(QUndoCommand *Step) {
    FStack.push(Step);
    emit Changed();
}

void TTreeHistory::Added(const QModelIndex &Node, bool ParentExpanded) {
    const TDirNode *N = FModel.Node(Node);
    if (!N)
        return;
    TExpandedStates Before;
    // A top-level node's parent is the root, whose state is not recorded. Otherwise undoing the
    // add restores the parent's earlier expanded state, and redo restores the state it has now.
    if (N->Parent != &FModel.Root())
        Before.emplace_back(N->Parent, ParentExpanded);
    const QString Text = QStringLiteral("добавление ") +
                         NodeNoun(*N, QStringLiteral("записи"), QStringLiteral("группы"));
    // The node stays in the tree, so the step is given no owned node, which marks it as an add.
    Push(new TPresenceStep(FModel, FTree, Text, std::move(Before), N, {N->Parent, N->Row, {}},
                           nullptr));
}

void TTreeHistory::Remove(const QModelIndex &Node) {
    const TDirNode *N = FModel.Node(Node);
    if (!N)
        return;
    const QString Text = QStringLiteral("удаление ") +
                         NodeNoun(*N, QStringLiteral("записи"), QStringLiteral("группы"));
    // The place is read before the take, while the node still has its parent and row.
    const TPlace Place{N->Parent, N->Row, {}};
    std::unique_ptr<TDirNode> Taken;
    {
        // Keeps this take's rowsAboutToBeRemoved signal from clearing the stack.
        const QScopedValueRollback<bool> Applying(FApplying, true);
        Taken = FModel.TakeNode(Node);
    }
    Push(new TPresenceStep(FModel, FTree, Text, {}, N, Place, std::move(Taken)));
}

void TTreeHistory::Renamed(const QModelIndex &Node, const QString &OldText) {
    const TDirNode *N = FModel.Node(Node);
    // A rename that kept the same text pushes nothing.
    if (N && N->Text != OldText)
        Push(new TRenameStep(FModel, FTree, N, OldText));
}

TTreeHistory::TPlace TTreeHistory::PlaceOf(const QModelIndex &Node) const {
    const TDirNode *N = FModel.Node(Node);
    if (!N)
        return {};
    // Example: for group A holding subgroup B and one record, Expanded lists A and B but not the
    // record.
    TPlace Place{N->Parent, N->Row, {}};
    if (!N->IsRecord())
        Place.Expanded.emplace_back(N, N->Expanded);
    VisitSubtree(*N, [&Place](const TDirNode &Child) {
        if (!Child.IsRecord())
            Place.Expanded.emplace_back(&Child, Child.Expanded);
    });
    return Place;
}

void TTreeHistory::Moved(const QModelIndex &Node, const TPlace &From) {
    const TDirNode *N = FModel.Node(Node);
    // A place from PlaceOf for an invalid index has no parent, so no step is recorded.
    if (N && From.Parent)
        Push(new TMoveStep(FModel, FTree, N, From));
}

void TTreeHistory::RecordChanged(const QModelIndex &Node, const TPasswordRecord &Before,
                                 const QString &What) {
    TDirNode *N = FModel.Node(Node);
    if (!N || !N->IsRecord())
        return;
    const TPasswordRecord &Now = *N->Record;
    // Only these five fields are compared; if all are equal, nothing is pushed.
    if (Now.Title == Before.Title && Now.Link == Before.Link && Now.Login == Before.Login &&
        Now.Password == Before.Password && Now.Comment == Before.Comment)
        return;
    const QString Text =
        What.isEmpty() ? QStringLiteral("изменение записи %1").arg(Quoted(Now.Title)) : What;
    Push(new TRecordStep(FModel, FTree, Text, N, Before));
}

void TTreeHistory::BeginStep(const QString &Text) {
    FStack.beginMacro(Text);
}

void TTreeHistory::EndStep() {
    FStack.endMacro();
    emit Changed();
}

QString TTreeHistory::Undo() {
    if (!FStack.canUndo())
        return {};
    const QString Text = FStack.undoText();
    // The step to undo sits just below the stack's index. A macro from BeginStep is a plain
    // QUndoCommand, so the cast gives null and no node is focused afterwards.
    const auto *Step = dynamic_cast<const TStep *>(FStack.command(FStack.index() - 1));
    {
        const QScopedValueRollback<bool> Applying(FApplying, true);
        FStack.undo();
    }
    FFocus = Step ? Step->Focus(false) : nullptr;
    return QStringLiteral("Отменено: ") + Text;
}

QString TTreeHistory::Redo() {
    if (!FStack.canRedo())
        return {};
    const QString Text = FStack.redoText();
    // The step to redo is the one at the index itself.
    const auto *Step = dynamic_cast<const TStep *>(FStack.command(FStack.index()));
    {
        const QScopedValueRollback<bool> Applying(FApplying, true);
        FStack.redo();
    }
    FFocus = Step ? Step->Focus(true) : nullptr;
    return QStringLiteral("Повторено: ") + Text;
}

QModelIndex TTreeHistory::Focus() const {
    return FFocus ? FModel.IndexOf(FFocus) : QModelIndex();
}

void TTreeHistory::Clear() {
    FFocus = nullptr;
    // An empty stack emits nothing, so a second Clear in a row sends no signal.
    if (FStack.count() == 0)
        return;
    FStack.clear();
    emit Changed();
}
