#pragma once
// Finding records by what the user types: every word of the query (split on blanks) must
// occur in the record's title, link, login or comment, or in the name of a group above it;
// letter case is ignored for every alphabet and "ё" counts as "е". Passwords are never
// searched. A TSearchSnapshot copies the texts on the thread that owns the model (cheap:
// the strings are shared); a TSearchIndex built from it may then be searched on any thread.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class TDirNode;

// The text as the search compares it: lower case, "ё" as "е".
QString FoldForSearch(const QString &Text);
// The folded words of a query; none for a blank query.
QStringList SearchWords(const QString &Query);
// True when every record matching Query also matches Previous (each word of Previous lies
// inside a word of Query), so Query needs to look only at Previous's results.
bool NarrowsSearch(const QString &Previous, const QString &Query);

// The searchable texts of every record below a node, in saved order.
struct TSearchSnapshot {
    struct TRecord {
        const TDirNode *Node;
        int Group; // index into GroupPaths and GroupNames
        QString Title, Link, Login, Comment;
    };
    std::vector<TRecord> Records;
    // Only the innermost MaxPathLevels groups of a path are kept (a deeper path starts with
    // "… / "), so the snapshot stays linear in the size of the tree.
    static constexpr std::size_t MaxPathLevels = 64;
    QStringList GroupPaths; // "Группа / Подгруппа", one per group that holds records
    QStringList GroupNames; // the names of that group and those above it, joined by newlines

    static TSearchSnapshot Take(const TDirNode &Root);
};

class TSearchIndex {
public:
    explicit TSearchIndex(TSearchSnapshot Snapshot);

    int Count() const { return static_cast<int>(FNodes.size()); }
    // The record's node as it was when the snapshot was taken; the caller must know that the
    // directory has not lost it since.
    const TDirNode *Node(int Entry) const { return FNodes[Entry]; }
    // "Группа / Подгруппа / Название".
    QString Display(int Entry) const;

    // The entries that match Query, in saved order; with Within, only those among Within
    // (the results of a query that this one narrows). None for a blank query.
    std::vector<int> Find(const QString &Query, const std::vector<int> *Within = nullptr) const;

private:
    bool HasAll(int Entry, const std::vector<std::string> &Words, std::size_t From) const;

    std::string FText;                // the folded texts in UTF-8, one record after another
    std::vector<std::size_t> FStarts; // where each record's text starts; one more at the end
    std::vector<const TDirNode *> FNodes;
    std::vector<int> FGroupOf;
    QStringList FTitles;
    QStringList FGroupPaths;
};
