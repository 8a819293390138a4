/*
 * Holds the directory tree as owned TDirNode children under a hidden root and exposes it as a
 * one-column Qt item model. Each index carries its node pointer, and each node keeps its row and
 * parent. Insertions go through Append, removals through Remove or TakeSubtree, and moves through
 * MoveSubtree, which keep Row, Parent and FNodeCount in step and wrap the change in the matching
 * signals. Between BeginBulkLoad and EndBulkLoad, insertions emit nothing and a single reset
 * covers them. Destruction and subtree walks use explicit stacks, and drag and drop carry a row
 * path tagged with the model's address.
 */
#include "directory/directory_model.h"
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>
#include <utility>

TDirNode::~TDirNode() {
    // Children are released leaf-first from an explicit list, never by nested destructors.
    std::vector<std::unique_ptr<TDirNode>> Pending = std::move(Children);
    while (!Pending.empty()) {
        // Each node taken from the back has its children moved out before it dies, so its own
        // destructor finds Children empty and does no further work.
        std::unique_ptr<TDirNode> Node = std::move(Pending.back());
        Pending.pop_back();
        for (auto &Child : Node->Children)
            Pending.push_back(std::move(Child));
        Node->Children.clear();
    }
}

// Walks Root's descendants depth-first in child order without recursion. Enter fires when a node
// is reached; Leave fires after all of its descendants, or at once for a record. Root itself gets
// neither call, and either callback may be empty.
void VisitSubtree(const TDirNode &Root, const std::function<void(const TDirNode &)> &Enter,
                  const std::function<void(const TDirNode &)> &Leave) {
    struct TFrame {
        const TDirNode *Node;
        std::size_t Next;
    };
    std::vector<TFrame> Stack{{&Root, 0}};
    while (!Stack.empty()) {
        // Top is a reference into Stack and is used only before the push_back below, which may
        // reallocate the vector.
        TFrame &Top = Stack.back();
        if (Top.Next == Top.Node->Children.size()) {
            const TDirNode *Done = Top.Node;
            Stack.pop_back();
            if (Leave && Done != &Root)
                Leave(*Done);
            continue;
        }
        const TDirNode *Child = Top.Node->Children[Top.Next++].get();
        if (Enter)
            Enter(*Child);
        if (Child->IsRecord()) {
            if (Leave)
                Leave(*Child);
        } else {
            Stack.push_back({Child, 0});
        }
    }
}

TDirectoryModel::TDirectoryModel(QObject *parent)
    : QAbstractItemModel(parent), FRoot(std::make_unique<TDirNode>()) {
    // Sibling order in SortChildren uses this case-sensitive collation.
    FCollator.setCaseSensitivity(Qt::CaseSensitive);
}

TDirectoryModel::~TDirectoryModel() = default;

// Rows before From are already right; after an erase or a sort starting at From, each later node's
// Row becomes its vector position again.
void TDirectoryModel::Renumber(TDirNode *Parent, std::size_t From) {
    for (std::size_t I = From; I < Parent->Children.size(); ++I)
        Parent->Children[I]->Row = static_cast<int>(I);
}

// Adds Child as Parent's last row and counts one node. Outside a bulk load the insertion is
// signalled; inside one, the pending reset covers it. The returned index holds the node's own
// pointer, which the move into the vector does not change.
QModelIndex TDirectoryModel::Append(TDirNode *Parent, std::unique_ptr<TDirNode> Child) {
    const int Row = static_cast<int>(Parent->Children.size());
    Child->Parent = Parent;
    Child->Row = Row;
    TDirNode *Added = Child.get();
    const bool Signal = FBulkDepth == 0;
    if (Signal)
        beginInsertRows(IndexOf(Parent), Row, Row);
    Parent->Children.push_back(std::move(Child));
    ++FNodeCount;
    if (Signal)
        endInsertRows();
    return createIndex(Row, 0, Added);
}

QModelIndex TDirectoryModel::AddGroup(const QModelIndex &Parent, const QString &Name) {
    // An invalid parent means the top level here.
    TDirNode *Into = Parent.isValid() ? Node(Parent) : FRoot.get();
    if (Into->IsRecord())
        return {};
    auto Group = std::make_unique<TDirNode>();
    Group->Text = Name;
    return Append(Into, std::move(Group));
}

QModelIndex TDirectoryModel::AddRecord(const QModelIndex &Parent,
                                       std::unique_ptr<TPasswordRecord> Record) {
    // Unlike AddGroup, an invalid Parent maps to no node, so a record is never added at the top
    // level.
    TDirNode *Into = Node(Parent);
    if (!Into || Into->IsRecord() || !Record)
        return {};
    auto Leaf = std::make_unique<TDirNode>();
    Leaf->Text = Record->Title;
    Leaf->Record = std::move(Record);
    return Append(Into, std::move(Leaf));
}

namespace {
// Counts the node plus every descendant, since Enter fires once per descendant. Example: a group
// holding two records gives 3.
int SubtreeSize(const TDirNode &Node) {
    int Count = 1;
    VisitSubtree(Node, [&Count](const TDirNode &) { ++Count; });
    return Count;
}
} // namespace

QModelIndex TDirectoryModel::AdoptSubtree(const QModelIndex &Parent,
                                          std::unique_ptr<TDirNode> Subtree) {
    TDirNode *Into = Parent.isValid() ? Node(Parent) : FRoot.get();
    // A record is refused as a top-level node, which matches AddRecord.
    if (!Into || Into->IsRecord() || !Subtree || (Into == FRoot.get() && Subtree->IsRecord()))
        return {};
    const int Count = SubtreeSize(*Subtree);
    const QModelIndex Added = Append(Into, std::move(Subtree));
    FNodeCount += Count - 1; // Append counted the subtree's own node
    return Added;
}

// Detaches the node together with its subtree and returns ownership. Later siblings move up one
// row, and the count drops by the subtree's size.
std::unique_ptr<TDirNode> TDirectoryModel::TakeSubtree(const QModelIndex &Index) {
    TDirNode *N = Node(Index);
    if (!N)
        return nullptr;
    TDirNode *Parent = N->Parent;
    const int Row = N->Row;
    beginRemoveRows(IndexOf(Parent), Row, Row);
    std::unique_ptr<TDirNode> Taken = std::move(Parent->Children[Row]);
    Parent->Children.erase(Parent->Children.begin() + Row);
    Renumber(Parent, Row);
    FNodeCount -= SubtreeSize(*Taken);
    Taken->Parent = nullptr;
    endRemoveRows();
    return Taken;
}

bool TDirectoryModel::IsRecord(const QModelIndex &Index) const {
    const TDirNode *N = Node(Index);
    return N && N->IsRecord();
}

TDirNode *TDirectoryModel::Node(const QModelIndex &Index) const {
    // An index from another model, or an invalid index (the top level), maps to no node.
    if (!Index.isValid() || Index.model() != this)
        return nullptr;
    return static_cast<TDirNode *>(Index.internalPointer());
}

TPasswordRecord *TDirectoryModel::Record(const QModelIndex &Index) const {
    const TDirNode *N = Node(Index);
    return N ? N->Record.get() : nullptr;
}

// Both null and the hidden root map to the invalid index, which Qt uses for the top level.
QModelIndex TDirectoryModel::IndexOf(const TDirNode *N) const {
    if (!N || N == FRoot.get())
        return {};
    return createIndex(N->Row, 0, const_cast<TDirNode *>(N));
}

void TDirectoryModel::SetNodeText(const QModelIndex &Index, const QString &Text) {
    TDirNode *N = Node(Index);
    if (!N || N->Text == Text)
        return;
    N->Text = Text;
    emit dataChanged(Index, Index, {Qt::DisplayRole, Qt::EditRole});
    // A rename may put the node out of order among its siblings, so its level is sorted again.
    SortChildren(N->Parent);
}

// Keeps one sibling level in collator order, and a stable sort keeps equal names in their previous
// order. Persistent indexes whose row changed are remapped between the layout signals, so views
// keep their selection and current item.
void TDirectoryModel::SortChildren(TDirNode *Parent) {
    auto &Level = Parent->Children;
    const auto Before = [this](const std::unique_ptr<TDirNode> &A,
                               const std::unique_ptr<TDirNode> &B) {
        return FCollator.compare(A->Text, B->Text) < 0;
    };
    // An already sorted level emits no signals at all.
    if (std::is_sorted(Level.begin(), Level.end(), Before))
        return;
    const QModelIndex ParentIndex = IndexOf(Parent);
    const QList<QPersistentModelIndex> Parents = ParentIndex.isValid()
                                                     ? QList<QPersistentModelIndex>{ParentIndex}
                                                     : QList<QPersistentModelIndex>{};
    emit layoutAboutToBeChanged(Parents, QAbstractItemModel::VerticalSortHint);
    std::stable_sort(Level.begin(), Level.end(), Before);
    Renumber(Parent, 0);
    // Rows were renumbered above, so for each node I.row() is its old row and N->Row its new one.
    const QModelIndexList Old = persistentIndexList();
    QModelIndexList From, To;
    for (const QModelIndex &I : Old) {
        TDirNode *N = Node(I);
        if (N && N->Parent == Parent && N->Row != I.row()) {
            From.append(I);
            To.append(createIndex(N->Row, I.column(), N));
        }
    }
    changePersistentIndexList(From, To);
    emit layoutChanged(Parents, QAbstractItemModel::VerticalSortHint);
}

bool TDirectoryModel::IsExpanded(const QModelIndex &Index) const {
    const TDirNode *N = Node(Index);
    return N && !N->IsRecord() && N->Expanded;
}

void TDirectoryModel::SetExpanded(const QModelIndex &Index, bool Expanded) {
    TDirNode *N = Node(Index);
    if (!N || N->IsRecord() || N->Expanded == Expanded)
        return;
    N->Expanded = Expanded;
    // During a bulk load, the closing reset reports the new state instead.
    if (FBulkDepth == 0)
        emit dataChanged(Index, Index, {ExpandedRole});
}

void TDirectoryModel::DeleteRecord(const QModelIndex &Index) {
    TDirNode *N = Node(Index);
    if (N && N->IsRecord())
        Remove(N);
}

bool TDirectoryModel::DeleteGroup(const QModelIndex &Index) {
    TDirNode *N = Node(Index);
    // Only an empty group can be deleted; in every other case the method returns false.
    if (!N || N->IsRecord() || !N->Children.empty())
        return false;
    Remove(N);
    return true;
}

// Erasing the owning pointer destroys the node. The callers pass only a record or an empty group,
// so exactly one node leaves the count.
void TDirectoryModel::Remove(TDirNode *Leaf) {
    TDirNode *Parent = Leaf->Parent;
    const int Row = Leaf->Row;
    beginRemoveRows(IndexOf(Parent), Row, Row);
    Parent->Children.erase(Parent->Children.begin() + Row);
    Renumber(Parent, Row);
    --FNodeCount;
    endRemoveRows();
}

void TDirectoryModel::Clear() {
    beginResetModel();
    FRoot->Children.clear();
    FNodeCount = 0;
    endResetModel();
}

// Hands the top-level nodes to the caller instead of destroying them, and leaves the model empty
// after one reset.
std::vector<std::unique_ptr<TDirNode>> TDirectoryModel::TakeNodes() {
    beginResetModel();
    std::vector<std::unique_ptr<TDirNode>> Nodes = std::move(FRoot->Children);
    FRoot->Children.clear();
    FNodeCount = 0;
    endResetModel();
    return Nodes;
}

// Swaps in Other's tree. This model's old top-level nodes are returned to the caller, Other's
// nodes and count move here, and Other ends empty. This model's reset encloses Other's.
std::vector<std::unique_ptr<TDirNode>> TDirectoryModel::TakeOver(TDirectoryModel &Other) {
    beginResetModel();
    Other.beginResetModel();
    std::vector<std::unique_ptr<TDirNode>> Nodes = std::exchange(FRoot->Children, {});
    FRoot->Children = std::exchange(Other.FRoot->Children, {});
    // Only the top-level nodes need new Parent pointers; deeper nodes still point at their own
    // parents, which moved with them.
    for (const auto &Child : FRoot->Children)
        Child->Parent = FRoot.get();
    FNodeCount = std::exchange(Other.FNodeCount, 0);
    Other.endResetModel();
    endResetModel();
    return Nodes;
}

// Nested bulk loads are counted so that only the outermost pair resets; an EndBulkLoad without a
// matching Begin does nothing.
void TDirectoryModel::BeginBulkLoad() {
    if (FBulkDepth++ == 0)
        beginResetModel();
}

void TDirectoryModel::EndBulkLoad() {
    if (FBulkDepth > 0 && --FBulkDepth == 0)
        endResetModel();
}

// True when Node is Other itself or any ancestor of it, found by walking up the Parent links.
bool TDirectoryModel::IsSelfOrAncestor(const TDirNode *Node, const TDirNode *Other) {
    for (const TDirNode *N = Other; N; N = N->Parent)
        if (N == Node)
            return true;
    return false;
}

// A node may go under a group that is neither itself nor inside its own subtree.
bool TDirectoryModel::CanMove(const QModelIndex &Source, const QModelIndex &Target) const {
    const TDirNode *From = Node(Source);
    if (!From)
        return false;
    if (!Target.isValid()) // records stay in groups
        return !From->IsRecord();
    const TDirNode *Into = Node(Target);
    return Into && !Into->IsRecord() && !IsSelfOrAncestor(From, Into);
}

// Moves the node to the end of the target's children and then collapses its whole subtree, even
// when it was already last. Example: moving row 1 of a three-row group into that same group puts
// it at row 2, and the old row 2 becomes row 1.
QModelIndex TDirectoryModel::MoveSubtree(const QModelIndex &Source, const QModelIndex &Target) {
    if (!CanMove(Source, Target))
        return {};
    TDirNode *Moved = Node(Source);
    TDirNode *Into = Target.isValid() ? Node(Target) : FRoot.get();
    TDirNode *From = Moved->Parent;
    const int Row = Moved->Row;
    const int End = static_cast<int>(Into->Children.size());
    if (From != Into || Row != End - 1) {
        beginMoveRows(IndexOf(From), Row, Row, Target, End);
        std::unique_ptr<TDirNode> Taken = std::move(From->Children[Row]);
        From->Children.erase(From->Children.begin() + Row);
        Renumber(From, Row);
        Taken->Parent = Into;
        Taken->Row = static_cast<int>(Into->Children.size());
        Into->Children.push_back(std::move(Taken));
        endMoveRows();
    }
    CollapseSubtree(Moved);
    return IndexOf(Moved);
}

// Clears Expanded on every group from Top downward, signalling only the groups that change, with
// an explicit stack instead of recursion.
void TDirectoryModel::CollapseSubtree(TDirNode *Top) {
    std::vector<TDirNode *> Pending{Top};
    while (!Pending.empty()) {
        TDirNode *N = Pending.back();
        Pending.pop_back();
        if (N->IsRecord())
            continue;
        if (N->Expanded) {
            N->Expanded = false;
            const QModelIndex I = IndexOf(N);
            emit dataChanged(I, I, {ExpandedRole});
        }
        for (auto &Child : N->Children)
            Pending.push_back(Child.get());
    }
}

// Only column 0 exists, and a row outside the parent's children gives the invalid index.
QModelIndex TDirectoryModel::index(int row, int column, const QModelIndex &parent) const {
    if (column != 0 || row < 0)
        return {};
    const TDirNode *Into = parent.isValid() ? Node(parent) : FRoot.get();
    if (!Into || row >= static_cast<int>(Into->Children.size()))
        return {};
    return createIndex(row, 0, Into->Children[row].get());
}

QModelIndex TDirectoryModel::parent(const QModelIndex &child) const {
    const TDirNode *N = Node(child);
    return N ? IndexOf(N->Parent) : QModelIndex();
}

int TDirectoryModel::rowCount(const QModelIndex &parent) const {
    if (parent.column() > 0)
        return 0;
    const TDirNode *N = parent.isValid() ? Node(parent) : FRoot.get();
    return N ? static_cast<int>(N->Children.size()) : 0;
}

int TDirectoryModel::columnCount(const QModelIndex &) const {
    return 1;
}

// A group deeper than MaxShownDepth - 1 reports no children, so views offer no expansion past the
// shown depth, though rowCount still counts its rows.
bool TDirectoryModel::hasChildren(const QModelIndex &parent) const {
    return rowCount(parent) > 0 && Depth(parent) <= MaxShownDepth - 1;
}

// Counts the levels up to the hidden root, not including it: a top-level node gives 1 and an
// invalid index 0. The walk stops once Levels exceeds Limit, so any result above Limit means only
// that the node is deeper than Limit.
int TDirectoryModel::Depth(const QModelIndex &Index, int Limit) const {
    int Levels = 0;
    for (const TDirNode *N = Node(Index); N && N != FRoot.get() && Levels <= Limit; N = N->Parent)
        ++Levels;
    return Levels;
}

QVariant TDirectoryModel::data(const QModelIndex &index, int role) const {
    const TDirNode *N = Node(index);
    if (!N)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return N->Text;
    case ImageIndexRole:
        return N->ImageIndex();
    case SelectedIndexRole:
        return N->SelectedIndex();
    case IsRecordRole:
        return N->IsRecord();
    case ExpandedRole:
        return !N->IsRecord() && N->Expanded;
    default:
        return {};
    }
}

// ExpandedRole sets a group's state. EditRole renames the node, keeping a record's Title in step
// with the node text, sorts the siblings again, and emits NodeRenamed with the node's row after
// the sort.
bool TDirectoryModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    TDirNode *N = Node(index);
    if (!N || !value.isValid())
        return false;
    if (role == ExpandedRole) {
        SetExpanded(index, value.toBool());
        return true;
    }
    if (role != Qt::EditRole || !value.canConvert<QString>())
        return false;
    const QString Text = value.toString();
    if (N->IsRecord())
        N->Record->Title = Text;
    SetNodeText(index, Text);
    emit NodeRenamed(IndexOf(N));
    return true;
}

Qt::ItemFlags TDirectoryModel::flags(const QModelIndex &index) const {
    const TDirNode *N = Node(index);
    if (!N)
        return Qt::NoItemFlags;
    // Groups also accept drops, while records are marked as never having children.
    Qt::ItemFlags Flags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (!N->IsRecord())
        Flags |= Qt::ItemIsDropEnabled;
    else
        Flags |= Qt::ItemNeverHasChildren;
    return Flags;
}

Qt::DropActions TDirectoryModel::supportedDragActions() const {
    return Qt::MoveAction;
}

Qt::DropActions TDirectoryModel::supportedDropActions() const {
    return Qt::MoveAction;
}

QStringList TDirectoryModel::mimeTypes() const {
    return {QString::fromLatin1(NodeMimeType)};
}

QMimeData *TDirectoryModel::mimeData(const QModelIndexList &indexes) const {
    const TDirNode *N = indexes.isEmpty() ? nullptr : Node(indexes.first());
    if (!N)
        return nullptr;
    // The path from the top level down, plus this model's identity: a stale or foreign
    // payload finds no node and is refused.
    QList<int> Path;
    // Example: the second child of the first top-level group gives the path [0, 1].
    for (const TDirNode *P = N; P != FRoot.get(); P = P->Parent)
        Path.prepend(P->Row);
    QByteArray Bytes;
    QDataStream Out(&Bytes, QIODevice::WriteOnly);
    Out << quint64(reinterpret_cast<quintptr>(this)) << Path;
    auto *Data = new QMimeData;
    Data->setData(QString::fromLatin1(NodeMimeType), Bytes);
    return Data;
}

// Follows the row path down from the top level. A payload that fails to decode, comes from another
// model, or names a row that no longer exists gives the invalid index.
QModelIndex TDirectoryModel::DroppedNode(const QMimeData *Data) const {
    if (!Data || !Data->hasFormat(QString::fromLatin1(NodeMimeType)))
        return {};
    QDataStream In(Data->data(QString::fromLatin1(NodeMimeType)));
    quint64 Owner = 0;
    QList<int> Path;
    In >> Owner >> Path;
    if (In.status() != QDataStream::Ok || Owner != reinterpret_cast<quintptr>(this))
        return {};
    QModelIndex At;
    for (int Row : Path) {
        At = index(Row, 0, At);
        if (!At.isValid())
            return {};
    }
    return At;
}

bool TDirectoryModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                      const QModelIndex &parent) const {
    // On a row or between the rows of a group: either way the group parent takes the node.
    return action == Qt::MoveAction && CanMove(DroppedNode(data), parent);
}

// The row and column are ignored, because the node always goes to the end of parent's children.
// The method returns false even after a successful move, which it reports through NodeMoved
// instead.
bool TDirectoryModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                   int column, const QModelIndex &parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const QModelIndex Moved = MoveSubtree(DroppedNode(data), parent);
    if (Moved.isValid())
        emit NodeMoved(Moved);
    return false;
}
