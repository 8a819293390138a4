/*
 * Runs a record search that lies over a directory tree view. Text typed in the field goes to a
 * runner that works on a snapshot of the model, taken when the search opens. The runner's Found
 * signal comes back to ShowFound, which fills a list model with hit positions into the snapshot's
 * index; a list widget laid over the tree shows them. Choosing a row selects the matching node in
 * the tree with the tree's signals blocked. Ending the search clears the field, resets the runner
 * and reveals the tree's selection. Model changes empty the results before nodes go and retake the
 * snapshot afterwards.
 */
#include "editing/widgets/tree_search.h"
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "editing/widgets/tree_selection.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

// The records found, as "Группа / Подгруппа / Название", in saved order.
class TSearchResultModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Both members change inside one model reset, so an attached view never reads a hit position
    // against the wrong index. Clear passes a null index with no hits, and rowCount then reports
    // zero rows, so neither data nor Node reaches the null index.
    void SetResults(std::shared_ptr<const TSearchIndex> Index, std::vector<int> Hits) {
        beginResetModel();
        FIndex = std::move(Index);
        FHits = std::move(Hits);
        endResetModel();
    }
    void Clear() { SetResults(nullptr, {}); }
    // A row outside the hits gives null instead of touching the index; Choose relies on this to
    // ignore rows it cannot use. With 3 hits, rows -1 and 3 both return null, as does any row
    // after Clear.
    const TDirNode *Node(int Row) const {
        return Row >= 0 && Row < rowCount() ? FIndex->Node(FHits[std::size_t(Row)]) : nullptr;
    }

    // A flat list: a valid parent never has children.
    int rowCount(const QModelIndex &Parent = {}) const override {
        return Parent.isValid() ? 0 : static_cast<int>(FHits.size());
    }
    // Only the display and tooltip roles answer. Each row's text comes from the index through the
    // hit at that row, so rows follow the order of Hits.
    QVariant data(const QModelIndex &Index, int Role) const override {
        if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::ToolTipRole))
            return {};
        const QString Text = FIndex->Display(FHits[std::size_t(Index.row())]);
        // A tooltip takes markup whenever its text looks like it: this one is plain text
        // made into markup that shows exactly that text.
        return Role == Qt::ToolTipRole ? Qt::convertFromPlainText(Text) : Text;
    }

private:
    std::shared_ptr<const TSearchIndex> FIndex;
    std::vector<int> FHits;
};

// The list over the tree; says so when nothing matches.
class TSearchResultList : public QListView {
public:
    explicit TSearchResultList(QWidget *Parent) : QListView(Parent) {}
    // TextChanged sets it false while new text waits for an answer, and ShowFound sets it true
    // once rows arrive, so the empty-list message appears only after a real answer with no hits.
    bool Answered = false; // the rows answer the field's text

protected:
    // Paints the list as usual, then, only when answered and the model has no rows, draws a dimmed
    // message at the top of the viewport, 4 pixels in from each edge.
    void paintEvent(QPaintEvent *Event) override {
        QListView::paintEvent(Event);
        if (!Answered || (model() && model()->rowCount() > 0))
            return;
        QPainter Painter(viewport());
        Painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        Painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("Ничего не найдено"));
    }
};

// The field is a child of the window so that the window can place it above the tree; the list is a
// child of the tree so that it can take the tree's rect and be raised over it.
TTreeSearch::TTreeSearch(QWidget *Window, QTreeView *Tree, TDirectoryModel &Model)
    : QObject(Tree), FTree(Tree), FModel(Model), edSearch(new QLineEdit(Window)),
      lbResults(new TSearchResultList(Tree)), FResults(new TSearchResultModel(this)),
      aFind(new QAction(this)) {
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setAccessibleName(QStringLiteral("Поиск записей"));
    edSearch->setPlaceholderText(QStringLiteral("Найти: название, логин, ссылка, комментарий"));
    edSearch->setClearButtonEnabled(true);
    edSearch->setToolTip(QStringLiteral("Поиск записей (Ctrl+F). Enter — показать запись, "
                                        "Esc — закрыть поиск"));
    // Stays hidden until Open; Searching reads this visibility as the state of the search.
    edSearch->hide();
    edSearch->installEventFilter(this);
    // Every edit of the text, clearing included, goes through TextChanged.
    connect(edSearch, &QLineEdit::textChanged, this,
            [this](const QString &Text) { RunGuarded([&] { TextChanged(Text); }); });

    lbResults->setObjectName(QStringLiteral("lbResults"));
    lbResults->setAccessibleName(QStringLiteral("Найденные записи"));
    lbResults->setModel(FResults);
    lbResults->setUniformItemSizes(true);
    lbResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lbResults->hide();
    lbResults->installEventFilter(this);
    // A click chooses the row but keeps the search open.
    connect(lbResults, &QListView::clicked, this,
            [this](const QModelIndex &Row) { RunGuarded([&] { Choose(Row.row()); }); });

    aFind->setObjectName(QStringLiteral("aFind"));
    // With the window context, Ctrl+F works anywhere in the window, not only while the tree has
    // the focus; the action starts enabled only if the tree is.
    aFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    aFind->setShortcutContext(Qt::WindowShortcut);
    aFind->setEnabled(Tree->isEnabled());
    Window->addAction(aFind);
    connect(aFind, &QAction::triggered, this, [this] { RunGuarded([this] { Open(); }); });

    // ShowFound drops any answer whose query no longer equals the field's text, so a late answer
    // for older text never replaces newer rows.
    connect(&FRunner, &TSearchRunner::Found, this, &TTreeSearch::ShowFound);
    // The tree is watched for resizes, to keep the list covering it, and for enabled changes, to
    // follow them with the action and end the search.
    Tree->installEventFilter(this);
    // The in-place editor opening under the results (a toolbar's rename or add) ends the
    // search, so that the user sees what is typed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) {
        // Only while the list shows: the focus moving to a widget inside the tree other than the
        // list, such as the in-place editor, ends the search without focusing the tree.
        if (!lbResults->isHidden() && Now && Now != lbResults && FTree->isAncestorOf(Now))
            End(false);
    });
    // The results hold the directory's nodes: they go before any node can, and come back
    // from a fresh snapshot after every change.
    connect(&Model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TTreeSearch::DirectoryChanging);
    // A reset empties the results before it happens, as removal does.
    connect(&Model, &QAbstractItemModel::modelAboutToBeReset, this,
            &TTreeSearch::DirectoryChanging);
    // Each structural change retakes the snapshot; DirectoryChanged returns at once when no search
    // is open.
    const auto Changed = [this] { DirectoryChanged(); };
    connect(&Model, &QAbstractItemModel::rowsInserted, this, Changed);
    connect(&Model, &QAbstractItemModel::rowsRemoved, this, Changed);
    connect(&Model, &QAbstractItemModel::rowsMoved, this, Changed);
    connect(&Model, &QAbstractItemModel::modelReset, this, Changed);
    connect(&Model, &QAbstractItemModel::layoutChanged, this, Changed);
    connect(&Model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &Roles) {
                // A change touching only the expanded role leaves the records as they were, so it
                // does not restart the search; an empty role list or any other role does.
                if (Roles != QList<int>{TDirectoryModel::ExpandedRole})
                    DirectoryChanged();
            });
}

TTreeSearch::~TTreeSearch() = default;

QListView *TTreeSearch::Results() const {
    return lbResults;
}

bool TTreeSearch::Searching() const {
    return !edSearch->isHidden();
}

// Does nothing while the tree is disabled. The snapshot is taken only when the field first shows;
// Ctrl+F during a search just refocuses the field and selects its text, so typing replaces it.
void TTreeSearch::Open() {
    if (!FTree->isEnabled())
        return;
    if (!Searching()) {
        edSearch->show();
        FRunner.SetSnapshot(TSearchSnapshot::Take(FModel.Root()));
    }
    edSearch->setFocus();
    edSearch->selectAll();
}

void TTreeSearch::TextChanged(const QString &Text) {
    // Unanswered and repainted, so the empty-list message disappears while the answer is pending.
    lbResults->Answered = false;
    lbResults->viewport()->update();
    // Text with no search words, such as only spaces, hides and empties the list and sends the
    // runner an empty query; otherwise the runner gets the whole text.
    const bool Any = !SearchWords(Text).isEmpty();
    ShowResults(Any);
    if (!Any)
        FResults->Clear();
    FRunner.Find(Any ? Text : QString());
}

void TTreeSearch::ShowFound(const std::shared_ptr<const TSearchIndex> &Index, const QString &Query,
                            const std::vector<int> &Hits) {
    // Dropped when the search has ended, when the field's text has changed since this query was
    // sent, or when the query has no words.
    if (!Searching() || Query != edSearch->text() || SearchWords(Query).isEmpty())
        return;
    FResults->SetResults(Index, Hits);
    lbResults->Answered = true;
    // The first hit becomes current, so Enter picks it without any move.
    if (!Hits.empty())
        lbResults->setCurrentIndex(FResults->index(0));
    lbResults->viewport()->update();
}

void TTreeSearch::ShowResults(bool Show) {
    // Returns early when the list is already in the wanted state, so geometry, raising and the
    // focus proxy change only on a real switch.
    if (Show == !lbResults->isHidden())
        return;
    if (Show) {
        lbResults->setGeometry(FTree->rect());
        lbResults->show();
        lbResults->raise();
    } else {
        // The focus goes back to the field before the list hides, so hiding the list does not drop
        // the focus elsewhere.
        if (lbResults->hasFocus())
            edSearch->setFocus();
        lbResults->hide();
    }
    // The covered tree passes the focus on to the list.
    FTree->setFocusProxy(Show ? lbResults : nullptr);
}

void TTreeSearch::Choose(int Row) {
    const TDirNode *Node = FResults->Node(Row);
    // Covers Enter on an empty or cleared list, which arrives here with row 0.
    if (!Node)
        return;
    // The chosen row becomes current, so the list marks the record just selected in the tree.
    lbResults->setCurrentIndex(FResults->index(Row));
    // The tree scrolls to its new current node, opening the groups above it: for the view
    // only, the expanded state that is saved stays as it was.
    const QSignalBlocker Quiet(FTree);
    SelectNode(FTree, FModel.IndexOf(Node));
}

void TTreeSearch::Close() {
    End(true);
}

// Returns at once when no search is open. Clearing the field runs TextChanged with empty text,
// which hides the list and drops the tree's focus proxy; the runner is then reset and the rows
// emptied.
void TTreeSearch::End(bool FocusTree) {
    if (!Searching())
        return;
    edSearch->clear();
    edSearch->hide();
    FRunner.Reset();
    FResults->Clear();
    // Ended by the user, the tree takes the focus and shows its selection at once.
    if (FocusTree) {
        Reveal(SelectedNode(FTree));
        FTree->setFocus();
        return;
    }
    // Ended from inside another handler (edit mode, the in-place editor): the tree shows the
    // selection once that handler is done.
    QTimer::singleShot(0, this, [this] { Reveal(SelectedNode(FTree)); });
}

void TTreeSearch::Reveal(const QModelIndex &Node) {
    if (!Node.isValid())
        return;
    {
        // Opened for the view only: the expanded state that is saved stays as it was.
        const QSignalBlocker Quiet(FTree);
        // Walks from the node's parent up to the top level, so every enclosing group is open
        // before the scroll.
        for (QModelIndex Group = Node.parent(); Group.isValid(); Group = Group.parent())
            FTree->expand(Group);
    }
    // Outside the blocker's scope, so only the expansion is silenced, not the scroll.
    FTree->scrollTo(Node);
}

void TTreeSearch::DirectoryChanging() {
    // Runs even when no search is open, so no pending answer or row outlives the nodes it refers
    // to.
    FRunner.Reset();
    FResults->Clear();
}

void TTreeSearch::DirectoryChanged() {
    // Only an open search is refreshed: a new snapshot, then the field's text sent again as if
    // typed.
    if (!Searching())
        return;
    FRunner.SetSnapshot(TSearchSnapshot::Take(FModel.Root()));
    TextChanged(edSearch->text());
}

bool TTreeSearch::SearchKey(QObject *Watched, int Key) {
    // Reached from the filter for the field and the list alike, only for keys without modifiers
    // other than the keypad one.
    switch (Key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // In the field they move through the list (the list moves by itself).
        if (Watched != edSearch || lbResults->isHidden())
            return false;
        // A copy of the key goes to the list, whose own navigation moves the current row while the
        // focus stays in the field.
        QKeyEvent Move(QEvent::KeyPress, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(lbResults, &Move);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no current row (-1), row 0 is tried; Choose ignores it when the list is empty.
        Choose(qMax(0, lbResults->currentIndex().row()));
        return true;
    case Qt::Key_Escape:
        Close();
        return true;
    default:
        return false;
    }
}

bool TTreeSearch::eventFilter(QObject *Watched, QEvent *Event) {
    // Tree events are only observed, never consumed.
    if (Watched == FTree) {
        if (Event->type() == QEvent::Resize)
            lbResults->setGeometry(FTree->rect());
        else if (Event->type() == QEvent::EnabledChange) {
            // The action follows the tree's enabled state; a disabled tree ends the search without
            // taking the focus.
            aFind->setEnabled(FTree->isEnabled());
            if (!FTree->isEnabled())
                End(false);
        }
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    const auto *Key = static_cast<QKeyEvent *>(Event);
    // Any modifier other than the keypad one, as in Shift+Enter, lets the key through unhandled.
    if (Key->modifiers() & ~Qt::KeypadModifier)
        return false;
    bool Handled = false;
    RunGuarded([&] { Handled = SearchKey(Watched, Key->key()); });
    return Handled;
}
