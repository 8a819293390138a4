// The real main window on hostile and unusual files: a tree far deeper than the view can lay
// out, and a file the user may not write.
#include "editing/widgets/tree_selection.h"
#include "hostile_documents.h"
#include "shell_helpers.h"
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <sys/stat.h>

namespace {
// A window that made a file, then opened it once it was made read-only.
struct TReadOnlyFile : TWindowFixture {
    QString File = Path(QStringLiteral("readonly.psw"));
    TReadOnlyFile() {
        CreateFile(File, QStringLiteral("abcd"));
        Window->Command(TCommandId::aClose)->trigger();
        chmod(QFile::encodeName(File).constData(), 0444);
        OpenFile(File, QStringLiteral("abcd"));
    }
};

constexpr int Levels = 200000;

// The groups of the chain from the top that the view shows open.
int OpenLevels(const QTreeView *Tree) {
    int Open = 0;
    for (QModelIndex I = Tree->model()->index(0, 0); I.isValid() && Tree->isExpanded(I);
         I = Tree->model()->index(0, 0, I))
        ++Open;
    return Open;
}

// The rows the view has laid out, from the top.
int ShownRows(const QTreeView *Tree) {
    int Rows = 0;
    for (QModelIndex I = Tree->model()->index(0, 0); I.isValid(); I = Tree->indexBelow(I))
        ++Rows;
    return Rows;
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    // The view lays expanded groups out by recursion: 200 000 open levels overflowed the
    // stack at the open, at "*" and at a jump to the deepest record. The window opens, shows
    // the chain down to its bound, and a save that cannot be written says why.
    void ADeepTreeNeverCrashesTheWindow() {
        TWindowFixture F;
        F.Window->show();
        const QString File = F.Path(QStringLiteral("deep.psw"));
        WriteSealedFile(File, QStringLiteral("abcd"), DeepDocument(Levels));
        const QByteArray Before = FileBytes(File);
        F.OpenFile(File, QStringLiteral("abcd"));
        QVERIFY(F.Session().FileOpen());
        QTreeView *Tree = F.Window->Tree();
        QCOMPARE(OpenLevels(Tree), TDirectoryModel::MaxShownDepth - 1);
        QCOMPARE(ShownRows(Tree), TDirectoryModel::MaxShownDepth);

        TDirectoryModel &Model = F.Window->Model();
        const QModelIndex Top = Model.index(0, 0);
        Tree->collapse(Top);
        SelectNode(Tree, Top);
        F.Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(F.Window.get()));
        Tree->setFocus();
        QTest::keyClick(Tree, Qt::Key_Asterisk);
        QCOMPARE(OpenLevels(Tree), TDirectoryModel::MaxShownDepth - 1);

        QModelIndex Deepest = Top;
        while (Model.rowCount(Deepest) > 0)
            Deepest = Model.index(0, 0, Deepest);
        QVERIFY(Model.IsRecord(Deepest));
        // The tree scrolls to its new current node, opening every group above it: the view
        // still lays out no more than it can.
        SelectNode(Tree, Deepest);
        QTest::qWait(50);
        QCOMPARE(ShownRows(Tree), TDirectoryModel::MaxShownDepth);
        QVERIFY(Model.IsExpanded(Model.index(0, 0, Top))); // the saved state is kept

        // Saved with indentation, 200 000 levels would make tens of gigabytes of text.
        F.Window->Command(TCommandId::aSave)->trigger();
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Exception")),
                 QStringList({"Каталог слишком велик: текст документа больше 256 МБ."}));
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(FileBytes(File), Before);
    }

    // A read-only file opens; the first save fails through the usual error route saying so,
    // and the directory stays open.
    void AReadOnlyFileOpensAndItsSaveSaysWhyItFails() {
        TReadOnlyFile F;
        const QString &File = F.File;
        const QByteArray Before = FileBytes(File);
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.TopLevel(), QStringList({QStringLiteral("Новая группа")}));
        F.Window->Command(TCommandId::aSave)->trigger();
        const QStringList Errors = F.Dialogs.Asked(QStringLiteral("Exception"));
        QCOMPARE(Errors.size(), 1);
        QCOMPARE(Errors.first(),
                 QStringLiteral("Файл %1 только для чтения; изменения не сохранены.").arg(File));
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.TopLevel(), QStringList({QStringLiteral("Новая группа")}));
        QCOMPARE(FileBytes(File), Before);
    }

    // A file a write in place left half-written, beside the complete copy of its new content:
    // Open offers the copy; No leaves both as they are, Yes restores the file and opens it.
    void AHalfWrittenFileIsRestoredFromItsCompleteCopy() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("half.psw"));
        TDirectoryModel Model;
        Model.AddGroup({}, QStringLiteral("Новое"));
        SaveDirectory(File, QStringLiteral("abcd"), Model, {});
        const QByteArray Whole = FileBytes(File);
        const QString Copy = F.Path(QStringLiteral(".half.psw.keyfold-saved-Ab12Cd"));
        {
            QFile Out(Copy);
            QVERIFY(Out.open(QIODevice::WriteOnly));
            Out.write(Whole);
            QFile Damaged(File);
            QVERIFY(Damaged.open(QIODevice::ReadWrite));
            Damaged.seek(Whole.size() / 2);
            Damaged.write(QByteArray(16, 'x'));
        }
        const QByteArray Damaged = FileBytes(File);
        F.Dialogs.Confirms.push_back(false);
        F.OpenFile(File, QStringLiteral("abcd"));
        QVERIFY(!F.Session().FileOpen());
        const QStringList Asked = F.Dialogs.Asked(QStringLiteral("Confirm"));
        QCOMPARE(Asked.size(), 1);
        QVERIFY2(Asked.first().contains(Copy), qPrintable(Asked.first()));
        QCOMPARE(FileBytes(File), Damaged);
        QCOMPARE(FileBytes(Copy), Whole);

        F.Dialogs.Confirms.push_back(true);
        F.OpenFile(File, QStringLiteral("abcd"));
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.TopLevel(), QStringList({QStringLiteral("Новое")}));
        QCOMPARE(FileBytes(File), Whole);
        QVERIFY(!QFile::exists(Copy));
    }

    // With a read-only file open, Minimize to tray and Exit go on without a word and write
    // nothing (the file took no change, so nothing is lost).
    void ExitAndMinimizeWithAReadOnlyFile() {
        TReadOnlyFile F;
        const QString &File = F.File;
        const QByteArray Before = FileBytes(File);
        F.Dialogs.Log.clear();
        F.Window->show();
        F.Window->move(F.Window->pos() + QPoint(7, 7)); // a change only the final save would write
        F.Window->Command(TCommandId::aMinimize)->trigger();
        QVERIFY(F.Window->FInTray);
        F.Window->FInTray = false;
        QSignalSpy Closed(F.Window.get(), &TfrmKeyfold::Closed);
        F.Window->Command(TCommandId::aExit)->trigger();
        QCOMPARE(Closed.size(), 1);
        QCOMPARE(F.Dialogs.Log, QStringList());
        QCOMPARE(FileBytes(File), Before);
    }
};

QTEST_MAIN(TestHostileFiles)
#include "tst_hostile_files.moc"
