#pragma once
// Undo and redo of the changes to the directory (QUndoStack): add, delete (with the subtree),
// rename, move, a confirmed record edit, and several of them as one step (an import). A step
// keeps the nodes themselves, so an undone delete brings back the same records and an undone
// add keeps the new node for its redo. The caller makes each change first and then tells the
// history what it did; undo and redo change the model and the view, the caller saves.
//
// A change the history was not told about would leave its steps pointing at the wrong place:
// a node removed behind its back, or a new directory (a load, Close, another program's
// change read again), clears it.
#include "directory/password_record.h"
#include <QObject>
#include <QUndoStack>
#include <utility>
#include <vector>

class QModelIndex;
class QTreeView;
class TDirectoryModel;
class TDirNode;

class TTreeHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int StepLimit = 100;

    TTreeHistory(TDirectoryModel &Model, QTreeView *Tree, QObject *Parent = nullptr);

    // A group's expanded state, before a change touched it.
    using TExpandedStates = std::vector<std::pair<const TDirNode *, bool>>;
    struct TPlace {
        const TDirNode *Parent = nullptr; // the model's root for the top level
        int Row = 0;
        TExpandedStates Expanded; // the moved or changed groups, as they were
    };

    // Node was just added (its parent's expanded state before the add: ParentExpanded).
    void Added(const QModelIndex &Node, bool ParentExpanded);
    // Removes Node with its subtree, kept by the step for its undo.
    void Remove(const QModelIndex &Node);
    void Renamed(const QModelIndex &Node, const QString &OldText);
    // Before a move: where Node is and its groups' expanded states.
    TPlace PlaceOf(const QModelIndex &Node) const;
    void Moved(const QModelIndex &Node, const TPlace &From);
    // The record of Node was Before until now (its node text was Before.Title).
    void RecordChanged(const QModelIndex &Node, const TPasswordRecord &Before,
                       const QString &What = {});

    // Every change told between BeginStep and EndStep is one step named Text.
    void BeginStep(const QString &Text);
    void EndStep();

    bool CanUndo() const { return FStack.canUndo(); }
    bool CanRedo() const { return FStack.canRedo(); }
    // Undoes or redoes one step; the status line's text ("Отменено: удаление записи «Яндекс»"),
    // empty when there was nothing to do.
    QString Undo();
    QString Redo();
    // The node the last Undo or Redo left to be selected (invalid: none).
    QModelIndex Focus() const;
    void Clear();
    int Count() const { return FStack.count(); }
    const QUndoStack &Stack() const { return FStack; }

signals:
    void Changed(); // something to undo or redo appeared or went

private:
    void Push(QUndoCommand *Step);
    void ForgetUnlessOurs();

    TDirectoryModel &FModel;
    QTreeView *FTree;
    QUndoStack FStack;
    bool FApplying = false; // the history itself is changing the model
    const TDirNode *FFocus = nullptr;
};
