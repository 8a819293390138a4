#pragma once
// The directory tree: our own node tree of groups and records, shown through a
// QAbstractItemModel. Node order is the saved order; only a changed text re-sorts its level.
#include "directory/password_record.h"
#include <QAbstractItemModel>
#include <QCollator>
#include <functional>
#include <memory>
#include <vector>

// One node: a group (no record) or a record (owns its TPasswordRecord). Kinds are told by
// image index alone: record 10/10, group 11 (selected 5).
class TDirNode {
public:
    static constexpr int RecordImage = 10;
    static constexpr int GroupImage = 11;
    static constexpr int GroupSelectedImage = 5;

    TDirNode() = default;
    TDirNode(const TDirNode &) = delete;
    TDirNode &operator=(const TDirNode &) = delete;
    // Tears the subtree down without recursion, so a tree of any depth can be released.
    ~TDirNode();

    bool IsRecord() const { return Record != nullptr; }
    int ImageIndex() const { return IsRecord() ? RecordImage : GroupImage; }
    int SelectedIndex() const { return IsRecord() ? RecordImage : GroupSelectedImage; }

    QString Text;
    std::unique_ptr<TPasswordRecord> Record; // records only
    TDirNode *Parent = nullptr;              // the invisible root for top-level nodes
    std::vector<std::unique_ptr<TDirNode>> Children;
    int Row = 0;           // position among the parent's children, kept by the model
    bool Expanded = false; // groups only
};

// Visits Root's descendants depth first, each parent before its children, in saved order
// (Root itself excluded), without recursion. Leave(Node) runs after a group's children.
void VisitSubtree(const TDirNode &Root, const std::function<void(const TDirNode &)> &Enter,
                  const std::function<void(const TDirNode &)> &Leave = {});

class TDirectoryModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Roles {
        ImageIndexRole = Qt::UserRole + 1, // int: 10 for a record, 11 for a group
        SelectedIndexRole,                 // int: 10 for a record, 5 for a group
        IsRecordRole,                      // bool
        ExpandedRole,                      // bool: a group's saved expanded state (settable)
    };
    // The drag-and-drop payload: the path of row numbers to the dragged node.
    static constexpr const char *NodeMimeType = "application/x-keyfold-node";

    explicit TDirectoryModel(QObject *parent = nullptr);
    ~TDirectoryModel() override;

    // Appends a group as the last child of Parent (a group), or at the top level when Parent
    // is invalid. Never sorts. Invalid index (nothing added) when Parent is a record.
    QModelIndex AddGroup(const QModelIndex &Parent, const QString &Name);
    // Appends a record node as the last child of the group Parent; its text is Record->Title.
    // Invalid index (nothing added) when Parent is not a group.
    QModelIndex AddRecord(const QModelIndex &Parent, std::unique_ptr<TPasswordRecord> Record);

    bool IsRecord(const QModelIndex &Index) const;
    TDirNode *Node(const QModelIndex &Index) const; // nullptr for an invalid index
    TPasswordRecord *Record(const QModelIndex &Index) const;
    QModelIndex IndexOf(const TDirNode *Node) const;
    const TDirNode &Root() const { return *FRoot; }

    // Sets a node's text; a different text re-sorts that one level (locale-aware,
    // case-sensitive); the same text does nothing. Persistent indexes follow. A record's
    // Title is left alone (the record panel keeps the two together).
    void SetNodeText(const QModelIndex &Index, const QString &Text);
    bool IsExpanded(const QModelIndex &Index) const;
    void SetExpanded(const QModelIndex &Index, bool Expanded);

    // The tree view lays out its expanded groups by recursion, so it shows groups down to
    // this depth (a top-level node has depth 1): hasChildren is false for a deeper group,
    // which therefore never opens in the view, whatever expands it (a key, a search, a
    // scroll to a node). Its nodes stay in the model and in the file.
    static constexpr int MaxShownDepth = 256;
    // The node's depth, 1 for a top-level node (0 for the root), counted to Limit + 1 at most.
    int Depth(const QModelIndex &Index, int Limit = MaxShownDepth) const;

    // Appends a whole subtree built outside the model (an import) as the last child of the
    // group Parent, or at the top level when Parent is invalid, in one insertion. The
    // subtree's own Parent and Row links must be set; its nodes are counted. Invalid index
    // (nothing added) when Parent is a record, or a record would stand at the top level.
    QModelIndex AdoptSubtree(const QModelIndex &Parent, std::unique_ptr<TDirNode> Subtree);
    // Removes a node with its whole subtree in one removal and hands the subtree back.
    std::unique_ptr<TDirNode> TakeSubtree(const QModelIndex &Index);

    // Removes a record node, releasing its record. Does nothing to a group.
    void DeleteRecord(const QModelIndex &Index);
    // Removes a group without children; false (nothing changed) when it has any.
    bool DeleteGroup(const QModelIndex &Index);
    // Removes every node and releases every record.
    void Clear();
    // Removes every node as Clear does and hands the nodes over to be released elsewhere
    // (a large tree on another thread, while the next one is read).
    std::vector<std::unique_ptr<TDirNode>> TakeNodes();
    // Takes Other's nodes in place of its own (Other is left empty) and hands its own over to
    // be released elsewhere: a directory read aside replaces the shown one only once it is
    // read whole.
    std::vector<std::unique_ptr<TDirNode>> TakeOver(TDirectoryModel &Other);
    int NodeCount() const { return FNodeCount; }

    // Many appends at once (a load): one model reset around them instead of a signal per
    // node. Calls nest; the reset ends with the outermost EndBulkLoad.
    void BeginBulkLoad();
    void EndBulkLoad();

    // Drag and drop: true when Source may move into Target (Target is a group outside
    // Source's subtree; an invalid Target is the top level, which takes groups only).
    // MoveSubtree appends Source as Target's last child, collapses every moved group and
    // keeps the same record objects; returns the moved node's new index (invalid, nothing
    // changed, when the move is refused).
    static bool IsSelfOrAncestor(const TDirNode *Node, const TDirNode *Other);
    bool CanMove(const QModelIndex &Source, const QModelIndex &Target) const;
    QModelIndex MoveSubtree(const QModelIndex &Source, const QModelIndex &Target);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // EditRole: an in-place rename by the user. A record's Title follows the new text, then
    // SetNodeText; NodeRenamed reports it (also when the text is unchanged).
    // ExpandedRole: SetExpanded.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The view's drag and drop. A drop moves the node itself (MoveSubtree) and returns false,
    // so the view never removes or clears the dragged rows afterwards. A drop between rows
    // counts as a drop onto the group that holds the gap.
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // The user renamed a node in place (setData); Index is its place after any re-sort.
    void NodeRenamed(const QModelIndex &Index);
    // A drop moved a node; Index is its new place.
    void NodeMoved(const QModelIndex &Index);

private:
    QModelIndex Append(TDirNode *Parent, std::unique_ptr<TDirNode> Child);
    void Remove(TDirNode *Leaf); // a node without children
    void SortChildren(TDirNode *Parent);
    void CollapseSubtree(TDirNode *Node);
    QModelIndex DroppedNode(const QMimeData *Data) const;
    static void Renumber(TDirNode *Parent, std::size_t From);

    std::unique_ptr<TDirNode> FRoot;
    QCollator FCollator;
    int FNodeCount = 0;
    int FBulkDepth = 0;
};
