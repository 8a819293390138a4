// Editing through the real main window: a new file's first group, a record added, edited and
// confirmed, Ctrl+Q in the middle of an edit, and a move closed by the frame's close button.
#include "editing/editing_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_commands.h"
#include "editing/widgets/tree_drag_drop.h"
#include "shell_helpers.h"
#include <QLineEdit>
#include <QTreeView>

namespace {
// Every record of a directory as "Group/Title|Link|Login|Password|Comment".
QStringList Records(TDirectoryModel &Model) {
    QStringList Result;
    VisitSubtree(Model.Root(), [&](const TDirNode &Node) {
        if (Node.IsRecord())
            Result << Node.Parent->Text + "/" +
                          QStringList{Node.Record->Title, Node.Record->Link, Node.Record->Login,
                                      Node.Record->Password, Node.Record->Comment}
                              .join('|');
    });
    return Result;
}
} // namespace

class TestEditingWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void NewFileRecordEditAndCtrlQ() {
        TWindowFixture F;
        QVERIFY(ShowActive(F.Window.get()));
        const QString File = F.Path("edit.psw");
        F.CreateFile(File, "abcd");
        TRecordPanel &Panel = *F.Window->findChild<TRecordPanel *>();
        QLineEdit *Editor =
            InPlaceEditor(F.Window->Tree()); // the new file's first group waits for a name
        QVERIFY(Editor);
        RetypeText(Editor, "Почта");
        EndEdit(Editor, Qt::Key_Return);

        F.Window->Command(TCommandId::aRecordAdd)->trigger(); // as the toolbar button does
        QVERIFY(Panel.EditMode());
        QVERIFY(!F.Window->Tree()->isEnabled() && !F.Window->MainToolBar()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Panel.leTitle);
        RetypeText(Panel.leTitle, "Ящик");
        Panel.leLogin->setFocus();
        TypeText(Panel.leLogin, "я@почта");
        F.Window->Command(TCommandId::aRecordEditConfirm)->trigger();
        QVERIFY(!Panel.EditMode());

        // Ctrl+Q in the middle of an edit: the edit ends as cancel would, nothing of it is
        // saved, and neither confirm nor cancel is left to act on a record that is gone.
        F.Window->Command(TCommandId::aRecordEdit)->trigger();
        RetypeText(Panel.leTitle, "Временно");
        QTest::keyClick(Panel.leTitle, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!F.Session().FileOpen());
        QVERIFY(!Panel.EditMode());
        QVERIFY(!F.Window->Command(TCommandId::aRecordEditConfirm)->isEnabled());
        QVERIFY(!F.Window->Command(TCommandId::aRecordEditCancel)->isEnabled());
        QCOMPARE(Panel.leTitle->text(), QString());
        QVERIFY(F.Window->MainToolBar()->isEnabled());

        F.OpenFile(File, "abcd");
        QCOMPARE(Records(F.Window->Model()), QStringList{"Почта/Ящик|http://|я@почта||"});
    }

    void MoveThenFrameCloseIsKept() {
        QTemporaryDir Folder;
        const QString File = Folder.filePath("move.psw");
        {
            TWindowFixture F;
            F.CreateFile(File, "abcd"); // "Новая группа"
        }
        {
            TWindowFixture F;
            F.OpenFile(File, "abcd");
            TDirectoryModel &Model = F.Window->Model();
            const QModelIndex Source = Model.AddGroup({}, "Старое");
            Model.AddRecord(Source, std::make_unique<TPasswordRecord>());
            const QModelIndex Target = Model.AddGroup({}, "Архив");
            F.Window->Command(TCommandId::aSave)->Execute();
            QVERIFY(ShowActive(F.Window.get()));
            QTreeView *Tree = F.Window->Tree();
            Tree->setCurrentIndex(Source);
            TTreeDragDrop *DragDrop = F.Window->findChild<TTreeCommands *>()->DragDrop();
            QVERIFY(DragDrop->Drop(Tree->visualRect(Target).center()));
            F.Window->close(); // the frame's close button: no save of its own
        }
        TWindowFixture G;
        G.OpenFile(File, "abcd");
        QCOMPARE(G.TopLevel(), QStringList({"Новая группа", "Архив"}));
        QCOMPARE(Records(G.Window->Model()), QStringList{"Старое/Новая запись|http://|||"});
    }
};

QTEST_MAIN(TestEditingWindow)
#include "tst_editing_window.moc"
