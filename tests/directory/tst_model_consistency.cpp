// The directory model under Qt's own model checker and a live tree view, through every
// operation that changes its shape.
#include "directory/directory_model.h"
#include "directory_helpers.h"
#include <QAbstractItemModelTester>
#include <QTreeView>
#include <QtTest>

class TModelConsistency : public QObject {
    Q_OBJECT
private slots:
    void EveryChangeKeepsTheModelConsistent();
};

void TModelConsistency::EveryChangeKeepsTheModelConsistent() {
    TDirectoryModel M;
    // Fatal mode stops the test at the first broken model rule any signal reveals, rather than
    // only logging it.
    QAbstractItemModelTester Tester(&M, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTreeView View;
    View.setModel(&M);
    View.show();

    const QModelIndex A = M.AddGroup({}, "c");
    const QModelIndex B = M.AddGroup({}, "b");
    const QModelIndex Inner = M.AddGroup(A, "inner");
    for (int I = 0; I < 20; ++I)
        AddTitled(M, I % 2 ? Inner : B, QString("r%1").arg(19 - I));
    View.expandAll();
    View.setCurrentIndex(M.index(3, 0, Inner));
    // The current row's text is kept so later checks prove the view's current index follows that
    // node through renames and moves, not row 3.
    const QString Current = View.currentIndex().data().toString();

    M.SetNodeText(M.index(0, 0, Inner), "zz");
    M.SetNodeText(A, "a");
    QCOMPARE(View.currentIndex().data().toString(), Current);
    // The expected prefix shows A renamed to "a" first at the root and Inner's records in text
    // order, where r10 comes before r2.
    QCOMPARE(Picture(M).substr(0, 14), std::string("a{inner{r0 r10"));

    QVERIFY(M.MoveSubtree(Find(M, "a/inner"), Find(M, "b")).isValid());
    QCOMPARE(View.currentIndex().data().toString(), Current);
    QVERIFY(M.MoveSubtree(Find(M, "b/r1"), Find(M, "b/inner")).isValid());
    QVERIFY(M.MoveSubtree(Find(M, "b/inner"), Find(M, "a")).isValid());
    M.DeleteRecord(Find(M, "a/inner/r0"));
    // A freshly added empty group under "a" is deleted at once, and DeleteGroup must report
    // success.
    QVERIFY(M.DeleteGroup(M.AddGroup(Find(M, "a"), "empty")));
    QVERIFY(M.setData(Find(M, "b/r3"), "r99"));

    M.BeginBulkLoad();
    for (int I = 0; I < 10; ++I)
        AddTitled(M, M.AddGroup({}, QString("bulk%1").arg(I)), "x");
    M.EndBulkLoad();
    // The root holds "a" and "b" plus the ten bulk groups, which makes 12.
    QCOMPARE(M.rowCount(), 12);
    M.Clear();
    QCOMPARE(M.rowCount(), 0);
}

QTEST_MAIN(TModelConsistency)
#include "tst_model_consistency.moc"
