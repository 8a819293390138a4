#pragma once
// The directory tree: our own node tree of groups and records, shown through a
// QAbstractItemModel. Node order is the saved order; only a changed text re-sorts its level.
#include "directory/password_record.h"
#include <QAbstractItemModel>
#include <QCollator>
#include <memory>
#include <vector>

// One node: a group (no record) or a record (owns its TPasswordRecord). Kinds are told by
// image index alone: record 10/10, group 11 (selected 5).
class TDirNode {
public:
    static constexpr int RecordImage = 10;
    static constexpr int GroupImage = 11;
    static constexpr int GroupSelectedImage = 5;

    bool IsRecord() const { return Record != nullptr; }
    int ImageIndex() const { return IsRecord() ? RecordImage : GroupImage; }
    int SelectedIndex() const { return IsRecord() ? RecordImage : GroupSelectedImage; }

    QString Text;
    bool Expanded = false;                   // groups only
    std::unique_ptr<TPasswordRecord> Record; // records only
    TDirNode *Parent = nullptr;              // the invisible root for top-level nodes
    std::vector<std::unique_ptr<TDirNode>> Children;
};

class TDirectoryModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Roles {
        ImageIndexRole = Qt::UserRole + 1, // int: 10 for a record, 11 for a group
        SelectedIndexRole,                 // int: 10 for a record, 5 for a group
        IsRecordRole,                      // bool
        ExpandedRole,                      // bool: a group's saved expanded state
    };

    explicit TDirectoryModel(QObject *parent = nullptr);
    ~TDirectoryModel() override;

    // Appends a group as the last child of Parent (a group), or at the top level when Parent
    // is invalid. Never sorts.
    QModelIndex AddGroup(const QModelIndex &Parent, const QString &Name);
    // Appends a record node as the last child of the group Parent; its text is Record->Title.
    QModelIndex AddRecord(const QModelIndex &Parent, std::unique_ptr<TPasswordRecord> Record);

    bool IsRecord(const QModelIndex &Index) const;
    TDirNode *Node(const QModelIndex &Index) const; // nullptr for an invalid index
    TPasswordRecord *Record(const QModelIndex &Index) const;
    QModelIndex IndexOf(const TDirNode *Node) const;
    const TDirNode &Root() const { return *FRoot; }

    // Sets a node's text; a different text re-sorts that one level (locale-aware,
    // case-sensitive); the same text does nothing. Persistent indexes follow.
    void SetNodeText(const QModelIndex &Index, const QString &Text);
    bool IsExpanded(const QModelIndex &Index) const;
    void SetExpanded(const QModelIndex &Index, bool Expanded);

    // Removes a record node, releasing its record.
    void DeleteRecord(const QModelIndex &Index);
    // Removes a group without children; false (nothing changed) when it has any.
    bool DeleteGroup(const QModelIndex &Index);
    // Removes every node and releases every record.
    void Clear();
    int NodeCount() const;

    // Drag and drop: true when Source may move into Target (Target is a group outside
    // Source's subtree). MoveSubtree appends Source as Target's last child, collapses every
    // moved group and keeps the same record objects; returns the moved node's new index.
    static bool IsSelfOrAncestor(const TDirNode *Node, const TDirNode *Other);
    bool CanMove(const QModelIndex &Source, const QModelIndex &Target) const;
    QModelIndex MoveSubtree(const QModelIndex &Source, const QModelIndex &Target);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::unique_ptr<TDirNode> FRoot;
};
