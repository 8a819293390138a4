#include "editing/widgets/tree_commands.h"
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "directory/widgets/user_dialogs.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_drag_drop.h"
#include "editing/widgets/tree_selection.h"
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>

namespace {
const QString NewGroupName = QStringLiteral("Новая группа");
const QString NewRecordTitle = QStringLiteral("Новая запись");
const QString NewRecordLink = QStringLiteral("http://");

const TCommandId NodeCommands[] = {TCommandId::aRecordAdd,   TCommandId::aRecordDelete,
                                   TCommandId::aRecordEdit,  TCommandId::aGroupAdd,
                                   TCommandId::aGroupDelete, TCommandId::aGroupEdit};
} // namespace

TTreeCommands::TTreeCommands(TCommandList &Commands, QTreeView *Tree, TDirectoryModel &Model,
                             IUserDialogs &Dialogs, QMenu *ContextMenu)
    : QObject(Tree), FCommands(Commands), FTree(Tree), FModel(Model), FDialogs(Dialogs),
      FContextMenu(ContextMenu) {
    for (TCommandId Id : NodeCommands)
        Command(Id);
    for (TCommandId Id : {TCommandId::aGroupRootAdd, TCommandId::aSave})
        Command(Id);

    if (Tree->model() != &Model)
        Tree->setModel(&Model);
    Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    // The in-place editor commits through the model's setData (a record's Title follows the
    // text, a changed text re-sorts its level), which reports the rename.
    connect(&Model, &TDirectoryModel::NodeRenamed, this,
            [this](const QModelIndex &Node) { RunGuarded([&] { tvMainEdited(Node); }); });

    // A rename re-sorts the node's level: the selected node, wherever it moved, stays in view.
    connect(&Model, &QAbstractItemModel::layoutChanged, this, [this] {
        if (FTree->currentIndex().isValid())
            FTree->scrollTo(FTree->currentIndex());
    });

    FDragDrop = new TTreeDragDrop(Tree, Model);
    // A move changes the directory: the file follows at once, and the group that took the
    // node becomes the selected node (a moved node may now be hidden in a collapsed group);
    // a group moved to the top level is selected itself.
    FDragDrop->OnMoved = [this](const QModelIndex &Moved, const QModelIndex &Target) {
        SelectNode(FTree, Target.isValid() ? Target : Moved);
        FTree->scrollTo(FTree->currentIndex());
        Run(TCommandId::aSave);
    };

    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { RunGuarded([&] { tvMainContextPopup(Pos); }); });
    Tree->viewport()->installEventFilter(this);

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
    FContextMenu->popup(FTree->viewport()->mapToGlobal(Pos));
}

void TTreeCommands::tvMainEdited(const QModelIndex &) {
    ShowSelectedRecord();
    Run(TCommandId::aSave);
}

bool TTreeCommands::eventFilter(QObject *, QEvent *Event) {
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
    SelectNode(FTree, Group);
    Run(TCommandId::aGroupEdit);
}

void TTreeCommands::aGroupAddExecute() {
    const QPersistentModelIndex Parent = SelectedGroup();
    if (!Parent.isValid())
        return;
    const QPersistentModelIndex Group = FModel.AddGroup(Parent, NewGroupName);
    FTree->expand(Parent);
    SelectNode(FTree, Group);
    Run(TCommandId::aGroupEdit);
}

void TTreeCommands::aGroupEditExecute() {
    const QModelIndex Group = SelectedGroup();
    if (!Group.isValid())
        return;
    FTree->scrollTo(Group);
    FTree->edit(Group);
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
    if (Group.isValid() && FModel.DeleteGroup(Group))
        Run(TCommandId::aSave);
}

void TTreeCommands::aRecordAddExecute() {
    const QPersistentModelIndex Parent = SelectedGroup();
    if (!Parent.isValid())
        return;
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = NewRecordTitle;
    Record->Link = NewRecordLink;
    const QPersistentModelIndex Node = FModel.AddRecord(Parent, std::move(Record));
    FTree->expand(Parent);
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
    FModel.DeleteRecord(Node);
    Run(TCommandId::aSave);
}
