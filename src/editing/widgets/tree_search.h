#pragma once
// Search over the directory tree. Ctrl+F shows the field edSearch just above the tree; while
// it holds text, a list of the matching records ("Группа / Подгруппа / Название") lies over
// the tree in its place. Up and Down move through the list; Enter or a click selects the
// record in the tree (the record panel shows it); Escape clears and hides the field and shows
// the tree again with that record selected and in view. The search runs on a worker thread
// and never changes the directory: neither its order nor the expanded state that is saved.
// It is unavailable while the tree is (no file open, record edit mode); the tree becoming
// unavailable, or its in-place editor opening, ends it.
#include "directory/search_runner.h"
#include <QObject>

class QAction;
class QLineEdit;
class QListView;
class QTreeView;
class TDirectoryModel;
class TSearchResultList;
class TSearchResultModel;

class TTreeSearch : public QObject {
    Q_OBJECT
public:
    // Creates the field (hidden; the window places it above Tree) and the Ctrl+F shortcut
    // on Window.
    TTreeSearch(QWidget *Window, QTreeView *Tree, TDirectoryModel &Model);
    ~TTreeSearch() override;

    QLineEdit *Field() const { return edSearch; }
    QAction *FindAction() const { return aFind; }
    // The list that shows the results over the tree (visible while the field holds text).
    QListView *Results() const;
    bool Searching() const;

    void Open();          // Ctrl+F
    void Choose(int Row); // Enter or a click on a result
    void Close();         // Escape: back to the tree, the chosen record in view

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void TextChanged(const QString &Text);
    void ShowFound(const std::shared_ptr<const TSearchIndex> &Index, const QString &Query,
                   const std::vector<int> &Hits);
    void ShowResults(bool Show);
    void End(bool FocusTree);
    void DirectoryChanging();
    void DirectoryChanged();
    void Reveal(const QModelIndex &Node);
    bool SearchKey(QObject *Watched, int Key); // in the field or the list

    QTreeView *FTree;
    TDirectoryModel &FModel;
    QLineEdit *edSearch;
    TSearchResultList *lbResults;
    TSearchResultModel *FResults;
    QAction *aFind;
    TSearchRunner FRunner;
};
