#include "editing/widgets/tree_commands.h"
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "directory/widgets/user_dialogs.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_drag_drop.h"
#include "editing/widgets/tree_history.h"
#include "editing/widgets/tree_selection.h"
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>

namespace {
const QString NewGroupName = QStringLiteral("Новая группа");
const QString NewRecordTitle = QStringLiteral("Новая запись");
const QString NewRecordLink = QStringLiteral("http://");
const QString CopySuffix = QStringLiteral(" (копия)");

const TCommandId NodeCommands[] = {TCommandId::aRecordAdd,   TCommandId::aRecordDelete,
                                   TCommandId::aRecordEdit,  TCommandId::aGroupAdd,
                                   TCommandId::aGroupDelete, TCommandId::aGroupEdit};
} // namespace

TTreeCommands::TTreeCommands(TCommandList &Commands, QTreeView *Tree, TDirectoryModel &Model,
                             IUserDialogs &Dialogs, QMenu *ContextMenu, QMenu *RecordMenu)
    : QObject(Tree), FCommands(Commands), FTree(Tree), FModel(Model), FDialogs(Dialogs),
      FContextMenu(ContextMenu), FRecordMenu(RecordMenu),
      FHistory(new TTreeHistory(Model, Tree, this)) {
    for (TCommandId Id : NodeCommands)
        Command(Id);
    for (TCommandId Id :
         {TCommandId::aGroupRootAdd, TCommandId::aSave, TCommandId::aUndo, TCommandId::aRedo})
        Command(Id);

    if (Tree->model() != &Model)
        Tree->setModel(&Model);
    Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    // The in-place editor commits through the model's setData (a record's Title follows the
    // text, a changed text re-sorts its level), which reports the rename.
    connect(&Model, &TDirectoryModel::NodeRenamed, this,
            [this](const QModelIndex &Node, const QString &OldText) {
                RunGuarded([&] { tvMainEdited(Node, OldText); });
            });

    // A rename re-sorts the node's level: the selected node, wherever it moved, stays in view.
    connect(&Model, &QAbstractItemModel::layoutChanged, this, [this] {
        if (FTree->currentIndex().isValid())
            FTree->scrollTo(FTree->currentIndex());
    });

    FDragDrop = new TTreeDragDrop(Tree, Model);
    FDragDrop->OnAboutToMove = [this](const QModelIndex &Source) {
        FMoveFrom = FHistory->PlaceOf(Source);
    };
    // A move changes the directory: the file follows at once, and the group that took the
    // node becomes the selected node (a moved node may now be hidden in a collapsed group);
    // a group moved to the top level is selected itself.
    FDragDrop->OnMoved = [this](const QModelIndex &Moved, const QModelIndex &Target) {
        FHistory->Moved(Moved, FMoveFrom);
        SelectNode(FTree, Target.isValid() ? Target : Moved);
        FTree->scrollTo(FTree->currentIndex());
        Run(TCommandId::aSave);
    };

    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { RunGuarded([&] { tvMainContextPopup(Pos); }); });
    Tree->viewport()->installEventFilter(this);
    Tree->installEventFilter(this); // its enabled state gates undo and redo

    QItemSelectionModel *Selection = Tree->selectionModel();
    connect(Selection, &QItemSelectionModel::selectionChanged, this,
            &TTreeCommands::SelectionMayHaveChanged);
    connect(Selection, &QItemSelectionModel::currentChanged, this,
            &TTreeCommands::SelectionMayHaveChanged);
    // A reset (load, close) drops the selection without telling the selection's listeners.
    connect(&Model, &QAbstractItemModel::modelReset, this,
            [this] { RunGuarded([this] { tvMainChange(); }); });

    Command(TCommandId::aGroupRootAdd)->OnExecute = [this] { aGroupRootAddExecute(); };
    Command(TCommandId::aGroupAdd)->OnExecute = [this] { aGroupAddExecute(); };
    Command(TCommandId::aGroupEdit)->OnExecute = [this] { aGroupEditExecute(); };
    Command(TCommandId::aGroupDelete)->OnExecute = [this] { aGroupDeleteExecute(); };
    Command(TCommandId::aRecordAdd)->OnExecute = [this] { aRecordAddExecute(); };
    Command(TCommandId::aRecordDelete)->OnExecute = [this] { aRecordDeleteExecute(); };
    Command(TCommandId::aUndo)->OnExecute = [this] { UndoOrRedo(true); };
    Command(TCommandId::aRedo)->OnExecute = [this] { UndoOrRedo(false); };
    if (TCommand *Duplicate = FCommands[TCommandId::aRecordDuplicate])
        Duplicate->OnExecute = [this] { aRecordDuplicateExecute(); };
    if (TCommand *Rename = FCommands[TCommandId::aRecordRename])
        Rename->OnExecute = [this] { aRecordRenameExecute(); };
    connect(FHistory, &TTreeHistory::Changed, this, &TTreeCommands::UpdateHistoryCommands);
    UpdateHistoryCommands();
}

void TTreeCommands::UpdateHistoryCommands() {
    // Not while a record is edited (the tree is disabled then) or no file is open.
    const bool Usable = FTree->isEnabled();
    Command(TCommandId::aUndo)->setEnabled(Usable && FHistory->CanUndo());
    Command(TCommandId::aRedo)->setEnabled(Usable && FHistory->CanRedo());
}

void TTreeCommands::UndoOrRedo(bool Undo) {
    if (!FTree->isEnabled())
        return;
    const QString Status = Undo ? FHistory->Undo() : FHistory->Redo();
    if (Status.isEmpty())
        return;
    const QModelIndex Focus = FHistory->Focus();
    if (Focus.isValid()) {
        SelectNode(FTree, Focus);
        FTree->scrollTo(Focus);
    } else {
        FTree->selectionModel()->clear();
    }
    ShowSelectedRecord();
    Run(TCommandId::aSave);
    if (FHistory->Count() > 0) // not when the save read another program's change instead
        emit StatusText(Status);
}

void TTreeCommands::aRecordDuplicateExecute() {
    const QModelIndex Node = SelectedRecord();
    if (!Node.isValid())
        return;
    auto Copy = std::make_unique<TDirNode>();
    Copy->Record = std::make_unique<TPasswordRecord>(*FModel.Record(Node));
    Copy->Record->Title += CopySuffix;
    Copy->Text = Copy->Record->Title;
    const QModelIndex Added = FModel.InsertNode(Node.parent(), Node.row() + 1, std::move(Copy));
    FHistory->Added(Added, FModel.IsExpanded(Added.parent()));
    SelectNode(FTree, Added);
    FTree->scrollTo(Added);
    Run(TCommandId::aSave);
}

void TTreeCommands::aRecordRenameExecute() {
    EditInPlace(SelectedRecord());
}

void TTreeCommands::EditInPlace(const QModelIndex &Node) {
    if (!Node.isValid())
        return;
    FTree->scrollTo(Node);
    FTree->edit(Node);
}

TCommand *TTreeCommands::Command(TCommandId Id) const {
    return FCommands.Required(Id);
}

void TTreeCommands::Run(TCommandId Id) const {
    FCommands.Execute(Id);
}

void TTreeCommands::ShowSelectedRecord() const {
    if (FPanel)
        FPanel->UpdateInfo();
}

QModelIndex TTreeCommands::SelectedGroup() const {
    const QModelIndex Node = SelectedNode(FTree);
    return Node.isValid() && !FModel.IsRecord(Node) ? Node : QModelIndex();
}

QModelIndex TTreeCommands::SelectedRecord() const {
    const QModelIndex Node = SelectedNode(FTree);
    return Node.isValid() && FModel.IsRecord(Node) ? Node : QModelIndex();
}

void TTreeCommands::SelectionMayHaveChanged() {
    // The selection model reports a change of selection and of current node separately, and
    // a re-sort moves the selected node without changing it: handle each new node once.
    const QModelIndex Node = SelectedNode(FTree);
    const bool Same = Node.isValid() ? Node == FLastSelected : FLastWasNone;
    if (!Same)
        RunGuarded([this] { tvMainChange(); });
}

void TTreeCommands::tvMainChange() {
    const QModelIndex Node = SelectedNode(FTree);
    FLastSelected = Node;
    FLastWasNone = !Node.isValid();
    const bool IsRecord = Node.isValid() && FModel.IsRecord(Node);
    const bool IsGroup = Node.isValid() && !IsRecord;
    Command(TCommandId::aRecordAdd)->setEnabled(IsGroup);
    Command(TCommandId::aRecordDelete)->setEnabled(IsRecord);
    Command(TCommandId::aRecordEdit)->setEnabled(IsRecord);
    Command(TCommandId::aGroupAdd)->setEnabled(IsGroup);
    Command(TCommandId::aGroupDelete)->setEnabled(IsGroup);
    Command(TCommandId::aGroupEdit)->setEnabled(IsGroup);
    for (TCommandId Id : {TCommandId::aRecordDuplicate, TCommandId::aRecordRename})
        if (TCommand *ForRecord = FCommands[Id])
            ForRecord->setEnabled(IsRecord);
    ShowSelectedRecord();
}

void TTreeCommands::tvMainMouseDown(const QPoint &Pos) {
    const QModelIndex Node = NodeAt(FTree, Pos);
    if (Node.isValid() && Node != SelectedNode(FTree))
        SelectNode(FTree, Node);
}

void TTreeCommands::tvMainContextPopup(const QPoint &Pos) {
    const QModelIndex Node = NodeAt(FTree, Pos);
    if (Node.isValid())
        SelectNode(FTree, Node);
    QMenu *Menu = FContextMenu;
    const QModelIndex Record = SelectedRecord();
    if (FRecordMenu && Record.isValid()) {
        Menu = FRecordMenu;
        if (auto *OpenLink = Menu->findChild<QAction *>(QStringLiteral("miOpenLink")))
            OpenLink->setEnabled(IsOpenableLink(FModel.Record(Record)->Link));
    }
    Menu->popup(FTree->viewport()->mapToGlobal(Pos));
}

void TTreeCommands::ContextMenuAtSelection() {
    const QModelIndex Node = SelectedNode(FTree);
    QPoint Pos(FTree->viewport()->width() / 2, 0);
    if (Node.isValid()) {
        FTree->scrollTo(Node);
        Pos = FTree->visualRect(Node).center();
    }
    tvMainContextPopup(Pos);
}

void TTreeCommands::tvMainEdited(const QModelIndex &Node, const QString &OldText) {
    FHistory->Renamed(Node, OldText);
    ShowSelectedRecord();
    Run(TCommandId::aSave);
}

bool TTreeCommands::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == FTree) {
        if (Event->type() == QEvent::EnabledChange)
            UpdateHistoryCommands();
        return false;
    }
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *Press = static_cast<QMouseEvent *>(Event);
        // Over empty space a press changes nothing (the view would drop the selection).
        if (!NodeAt(FTree, Press->position().toPoint()).isValid()) {
            FSwallowRelease = true;
            return true;
        }
        // The view selects on a left press itself (and a press on the selected node's text
        // starts the in-place editor on release); the other buttons select here first.
        if (Press->button() != Qt::LeftButton)
            RunGuarded([&] { tvMainMouseDown(Press->position().toPoint()); });
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (!FSwallowRelease)
            return false;
        FSwallowRelease = false;
        return true;
    default:
        return false;
    }
}

void TTreeCommands::aGroupRootAddExecute() {
    const QModelIndex Group = FModel.AddGroup({}, NewGroupName);
    FHistory->Added(Group, false);
    SelectNode(FTree, Group);
    Run(TCommandId::aGroupEdit);
}

void TTreeCommands::aGroupAddExecute() {
    const QPersistentModelIndex Parent = SelectedGroup();
    if (!Parent.isValid())
        return;
    const bool WasExpanded = FModel.IsExpanded(Parent);
    const QPersistentModelIndex Group = FModel.AddGroup(Parent, NewGroupName);
    FTree->expand(Parent);
    FModel.SetExpanded(Parent, true);
    FHistory->Added(Group, WasExpanded);
    SelectNode(FTree, Group);
    Run(TCommandId::aGroupEdit);
}

void TTreeCommands::aGroupEditExecute() {
    EditInPlace(SelectedGroup());
}

void TTreeCommands::aGroupDeleteExecute() {
    const QPersistentModelIndex Group = SelectedGroup();
    if (!Group.isValid())
        return;
    if (FModel.rowCount(Group) > 0) {
        FDialogs.ErrorBox("Внимание", "Данная группа содержит дочерние элементы. Вам "
                                      "необходимо сначала удалить их.");
        return;
    }
    if (!FDialogs.ConfirmBox("Внимание!!!", "Удалить группу " + FModel.Node(Group)->Text))
        return;
    if (!Group.isValid() || FModel.rowCount(Group) > 0)
        return;
    FHistory->Remove(Group);
    Run(TCommandId::aSave);
}

void TTreeCommands::aRecordAddExecute() {
    const QPersistentModelIndex Parent = SelectedGroup();
    if (!Parent.isValid())
        return;
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = NewRecordTitle;
    Record->Link = NewRecordLink;
    const bool WasExpanded = FModel.IsExpanded(Parent);
    const QPersistentModelIndex Node = FModel.AddRecord(Parent, std::move(Record));
    FTree->expand(Parent);
    FModel.SetExpanded(Parent, true);
    FHistory->Added(Node, WasExpanded);
    if (FPanel)
        FPanel->EnableInfo();
    SelectNode(FTree, Node);
    Run(TCommandId::aRecordEdit); // edit mode, the focus in the title field
    Run(TCommandId::aSave);
}

void TTreeCommands::aRecordDeleteExecute() {
    const QPersistentModelIndex Node = SelectedRecord();
    if (!Node.isValid())
        return;
    if (!FDialogs.ConfirmBox("Внимание!", "Удалить запись " + FModel.Node(Node)->Text))
        return;
    if (!Node.isValid())
        return;
    FHistory->Remove(Node);
    Run(TCommandId::aSave);
}
