// Search in the real main window: Ctrl+F, typing, the result list over the tree, Enter and
// Escape; what makes it unavailable; and the copy notes in the status line.
#include "editing/editing_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_search.h"
#include "editing/widgets/tree_selection.h"
#include "shell_helpers.h"
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

namespace {
QModelIndex AddRecord(TDirectoryModel &Model, const QModelIndex &Group, const QString &Title,
                      const QString &Login, const QString &Password, const QString &Comment) {
    auto Record = std::make_unique<TPasswordRecord>();
    *Record = {Title, "http://", Login, Password, Comment};
    return Model.AddRecord(Group, std::move(Record));
}

// An open file: Новая группа{} Почта{Яндекс Gmail} Работа{Сервер{db01}}, freshly loaded
// (all collapsed, nothing selected), the window shown and active.
void OpenDirectory(TWindowFixture &F) {
    const QString File = F.Path("search.psw");
    F.CreateFile(File, "abcd");
    // Ends with Return the in-place edit left open on the tree by creating the file, so the first
    // group keeps its name before the other nodes are added.
    EndEdit(InPlaceEditor(F.Window->Tree()), Qt::Key_Return);
    TDirectoryModel &Model = F.Window->Model();
    const QModelIndex Mail = Model.AddGroup({}, "Почта");
    AddRecord(Model, Mail, "Яндекс", "ivan", "p1", "основной ящик");
    AddRecord(Model, Mail, "Gmail", "ivan.petrov", "p2", "");
    // The inner call adds "Работа" at the top level and "Сервер" goes under it, which later shows
    // as the path "Работа / Сервер / db01".
    const QModelIndex Server = Model.AddGroup(Model.AddGroup({}, "Работа"), "Сервер");
    AddRecord(Model, Server, "db01", "root", "root-pass", "Ёлка");
    // Saving and then reopening drops the view state of the nodes just added, so each test starts
    // from what a load gives.
    F.Window->Command(TCommandId::aSave)->Execute();
    F.OpenFile(File, "abcd");
    F.Window->show();
    F.Window->activateWindow();
    // The keyboard tests need the window active, or Ctrl+F and the other shortcuts would not reach
    // it.
    QVERIFY(QTest::qWaitForWindowActive(F.Window.get()));
}

// Returns "(none)" for an empty selection, so a failed comparison prints a readable value.
QString Selected(TWindowFixture &F) {
    const QModelIndex Node = SelectedNode(F.Window->Tree());
    return Node.isValid() ? Node.data().toString() : "(none)";
}

// Collects the text in column 0 of each result row, top to bottom, so comparisons also check the
// order of the results.
QStringList Rows(QListView *List) {
    QStringList Shown;
    for (int Row = 0; Row < List->model()->rowCount(); ++Row)
        Shown << List->model()->index(Row, 0).data().toString();
    return Shown;
}

// Sends Ctrl+F to the widget with focus, where a user's key press would go; the window takes it
// when nothing has focus.
void CtrlF(TWindowFixture &F) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : F.Window.get(),
                    Qt::Key_F, Qt::ControlModifier);
}
} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void FindSelectAndBackToTheTree() {
        TWindowFixture F;
        OpenDirectory(F);
        TTreeSearch &Search = F.Window->Search();
        QLineEdit *Field = Search.Field();
        QListView *List = Search.Results();
        QTreeView *Tree = F.Window->Tree();
        // Taken before any search so the end of the test can prove nothing was written.
        const QByteArray Saved = FileBytes(F.Path("search.psw"));
        QVERIFY(!Field->isVisible());
        Tree->setFocus();

        CtrlF(F);
        QVERIFY(Field->isVisible());
        QCOMPARE(QApplication::focusWidget(), Field);
        // Upper case and "Ё" still match the comment "Ёлка", so matching ignores case and also
        // looks at the comment field.
        TypeText(Field, "ЁЛКА");
        QTRY_COMPARE(Rows(List), QStringList{"Работа / Сервер / db01"});
        QVERIFY(List->isVisible());
        // The list's geometry within its parent equals the tree's own rectangle: it has the tree's
        // size and sits at its parent's origin.
        QCOMPARE(List->geometry(), Tree->rect()); // in the tree's place

        QTest::keyClick(Field, Qt::Key_Return);
        QCOMPARE(Selected(F), QString("db01"));
        TRecordPanel &Panel = *F.Window->findChild<TRecordPanel *>();
        QCOMPARE(Panel.leLogin->text(), QString("root"));

        // More results; Down moves through them, Enter selects the one reached.
        RetypeText(Field, "ivan");
        QTRY_COMPARE(Rows(List), QStringList({"Почта / Яндекс", "Почта / Gmail"}));
        QTest::keyClick(Field, Qt::Key_Down);
        // Down only moves the current row in the list; the tree keeps db01 until Return.
        QCOMPARE(Selected(F), QString("db01")); // moving alone selects nothing
        QTest::keyClick(Field, Qt::Key_Return);
        QCOMPARE(Selected(F), QString("Gmail"));
        // Appending " нет" gives "ivan нет", which matches no record and empties the list.
        TypeText(Field, " нет");
        QTRY_VERIFY(Rows(List).isEmpty());

        QTest::keyClick(Field, Qt::Key_Escape);
        QVERIFY(!Field->isVisible() && !List->isVisible());
        QCOMPARE(Field->text(), QString());
        QCOMPARE(QApplication::focusWidget(), Tree);
        QCOMPARE(Selected(F), QString("Gmail"));
        const QModelIndex Gmail = SelectedNode(Tree);
        // The tree view expanded "Почта" to show Gmail and scrolled it into view, while the
        // model's saved expanded flag stays false.
        QVERIFY(Tree->isExpanded(Gmail.parent()));
        QVERIFY(Tree->viewport()->rect().intersects(Tree->visualRect(Gmail)));
        // Search changed nothing of the directory: not the expanded state that is saved,
        // nothing written.
        QVERIFY(!F.Window->Model().IsExpanded(Gmail.parent()));
        QCOMPARE(FileBytes(F.Path("search.psw")), Saved);
    }

    void UnavailableWithoutAFileAndInEditMode() {
        TWindowFixture F;
        F.Window->show();
        F.Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(F.Window.get()));
        TTreeSearch &Search = F.Window->Search();
        CtrlF(F);
        QVERIFY(!Search.Field()->isVisible()); // no file open

        OpenDirectory(F);
        CtrlF(F);
        TypeText(Search.Field(), "db");
        // "db" matches only db01, so Return selects it and the record panel has a record to edit.
        QTRY_COMPARE(Rows(Search.Results()).size(), 1);
        QTest::keyClick(Search.Field(), Qt::Key_Return);
        // Editing the record (from the toolbar) ends the search and leaves the edit alone.
        F.Window->Command(TCommandId::aRecordEdit)->trigger();
        TRecordPanel &Panel = *F.Window->findChild<TRecordPanel *>();
        QVERIFY(Panel.EditMode());
        QVERIFY(!Search.Field()->isVisible() && !Search.Results()->isVisible());
        Panel.leLogin->setFocus();
        CtrlF(F);
        QVERIFY(!Search.Field()->isVisible());
        // Ctrl+F is ignored in edit mode, and focus stays in the field being edited.
        QCOMPARE(QApplication::focusWidget(), Panel.leLogin);
        F.Window->Command(TCommandId::aRecordEditCancel)->trigger();

        // A record deleted while its results show leaves the list at once.
        CtrlF(F);
        TypeText(Search.Field(), "ivan");
        QTRY_COMPARE(Rows(Search.Results()).size(), 2);
        QTest::keyClick(Search.Field(), Qt::Key_Return);
        // Queues the answer for the delete confirmation; Return had selected the first result,
        // "Почта / Яндекс", so it is the record deleted.
        F.Dialogs.Confirms.push_back(true);
        F.Window->Command(TCommandId::aRecordDelete)->trigger();
        QTRY_COMPARE(Rows(Search.Results()), QStringList{"Почта / Gmail"});
    }

    void CopyNotesInTheStatusLine() {
        TWindowFixture F;
        OpenDirectory(F);
        QTreeView *Tree = F.Window->Tree();
        Tree->setFocus();
        CtrlF(F);
        TypeText(F.Window->Search().Field(), "яндекс");
        QTRY_COMPARE(Rows(F.Window->Search().Results()).size(), 1);
        QTest::keyClick(F.Window->Search().Field(), Qt::Key_Return);
        // Escape closes the search and puts focus back on the tree, with Яндекс still selected for
        // the copy keys below.
        QTest::keyClick(F.Window->Search().Field(), Qt::Key_Escape);
        QTest::keyClick(Tree, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("p1"));
        QCOMPARE(F.Window->StatusText(), QString("Пароль скопирован в буфер обмена"));
        // Ctrl+C copied the password "p1"; Ctrl+B copies the login, and each copy puts its own
        // note in the status line.
        QTest::keyClick(Tree, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("ivan"));
        QCOMPARE(F.Window->StatusText(), QString("Логин скопирован в буфер обмена"));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
