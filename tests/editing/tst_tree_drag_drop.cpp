// Moving nodes by drag and drop: which drops are accepted, what a move does to the tree and
// the file, and the one-line scrolling near the tree's edges.
#include "editing/widgets/tree_commands.h"
#include "editing/widgets/tree_drag_drop.h"
#include "editing/widgets/tree_selection.h"
#include "editing_helpers.h"
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

namespace {
// Gives a point on the row of Path in the viewport's coordinates, at the row's vertical centre; a
// negative X (the default) takes the row's horizontal centre, and any other X is used as given, so
// 3 lands at the row's left end, clear of its text.
QPoint RowPoint(TEditingHarness &H, const QString &Path, int X = -1) {
    const QRect Row = H.tvMain->visualRect(H.Find(Path));
    return QPoint(X < 0 ? Row.center().x() : X, Row.center().y());
}

// Every group is expanded after showing, so nested rows such as "Work/Servers/Db/Deep" are laid
// out and RowPoint and the drops have a row to hit.
void ShowExpanded(TEditingHarness &H) {
    Show(H);
    H.tvMain->expandAll();
}
} // namespace

class TestTreeDragDrop : public QObject {
    Q_OBJECT
private slots:
    // With a height of 200 the rows pin a 15-pixel band at each edge: Y 0 to 14 gives -1, 15 to
    // 185 gives 0, and 186 (200 - 14) to 199 gives +1. Each row name gives the distance from the
    // nearer edge.
    void ScrollStepNearTheEdges_data() {
        QTest::addColumn<int>("Y");
        QTest::addColumn<int>("Step");
        QTest::newRow("top 0") << 0 << -1;
        QTest::newRow("top 14") << 14 << -1;
        QTest::newRow("top 15") << 15 << 0;
        QTest::newRow("middle") << 100 << 0;
        QTest::newRow("bottom 15") << 185 << 0;
        QTest::newRow("bottom 14") << 186 << 1;
        QTest::newRow("bottom 1") << 199 << 1;
    }
    void ScrollStepNearTheEdges() {
        QFETCH(int, Y);
        QFETCH(int, Step);
        QCOMPARE(DragScrollStep(Y, 200), Step);
    }

    // Refused: a drop onto the dragged node, onto any node of its subtree however deep, onto a
    // record, and a record onto the space below the rows. Accepted: a group onto that space, and
    // any node onto a group outside its own subtree, including the group that already holds it.
    void DropRules_data() {
        QTest::addColumn<QString>("Dragged");
        QTest::addColumn<QString>("Target"); // empty: the space below the last row
        QTest::addColumn<bool>("Accepted");
        QTest::newRow("onto itself") << "Work"
                                     << "Work" << false;
        QTest::newRow("onto a descendant at depth 3") << "Work"
                                                      << "Work/Servers/Db/Deep" << false;
        QTest::newRow("onto a child") << "Work"
                                      << "Work/Servers" << false;
        QTest::newRow("onto a record") << "Mail/Shop"
                                       << "Mail/Box" << false;
        QTest::newRow("a record onto empty space") << "Mail/Shop"
                                                   << "" << false;
        QTest::newRow("a group onto empty space") << "Work/Servers"
                                                  << "" << true;
        QTest::newRow("onto its own parent") << "Work/Servers/Db"
                                             << "Work/Servers" << true;
        QTest::newRow("a group onto another group") << "Work/Servers"
                                                    << "Mail" << true;
        QTest::newRow("a record onto a nested group") << "Mail/Box"
                                                      << "Work/Servers/Db/Deep" << true;
        QTest::newRow("a child group onto its grandparent") << "Work/Servers/Db"
                                                            << "Work" << true;
    }
    // Each row uses a fresh harness. DragOver and Drop must give the same answer, and only an
    // accepted drop saves, exactly once.
    void DropRules() {
        QFETCH(QString, Dragged);
        QFETCH(QString, Target);
        QFETCH(bool, Accepted);
        TEditingHarness H;
        ShowExpanded(H);
        H.Select(Dragged);
        // For an empty Target the point lies 5 pixels in and 2 pixels above the viewport's bottom,
        // below the last expanded row, where GroupDroppedBelowTheLastRowGoesToTheTopLevel checks
        // that there is no node.
        const QPoint At = Target.isEmpty()
                              ? QPoint(5, H.tvMain->viewport()->height() - 2)
                              : RowPoint(H, Target, 3); // the row counts, not only its text
        QCOMPARE(H.Tree->DragDrop()->DragOver(At), Accepted);
        QCOMPARE(H.Tree->DragDrop()->Drop(At), Accepted);
        QCOMPARE(H.Saves, Accepted ? 1 : 0);
    }

    // Moving Mail/Box onto Work/Servers must move the record object itself, and the file on disk
    // must show the new tree with the record's fields unchanged.
    void MoveKeepsTheRecordAndReachesTheFile() {
        TEditingHarness H;
        ShowExpanded(H);
        H.Select("Mail/Box");
        // The address is taken before the move; comparing it afterwards shows that the node under
        // the new path holds the same object and not a copy.
        const TPasswordRecord *Record = H.Model.Record(H.Find("Mail/Box"));
        const QString Before = Fields(*Record);
        QVERIFY(H.Tree->DragDrop()->Drop(RowPoint(H, "Work/Servers")));
        QCOMPARE(Picture(H.Model), "Mail{Shop} Work{Servers{Db{Deep{}} Box} Vpn} Zeta{}");
        QCOMPARE(H.Model.Record(H.Find("Work/Servers/Box")), Record);
        QCOMPARE(H.Saves, 1);
        QCOMPARE(H.SavedPicture(), Picture(H.Model));
        QCOMPARE(H.SavedRecord("Work/Servers/Box"), Before);
        // The group that took the node is selected now, and the panel follows it.
        QCOMPARE(H.Selected(), QString("Servers"));
        QVERIFY(H[TCommandId::aRecordAdd].isEnabled() && !H[TCommandId::aRecordDelete].isEnabled());
    }

    // A drop onto the group that already holds the node still moves it, to the end after Vpn. The
    // moved subtree arrives collapsed at every level, while the target group stays expanded.
    void MovedGroupsArriveCollapsedAtTheEnd() {
        TEditingHarness H;
        ShowExpanded(H);
        H.Select("Work/Servers");
        QVERIFY(H.Tree->DragDrop()->Drop(RowPoint(H, "Work"))); // its own parent
        QCOMPARE(Picture(H.Model), "Mail{Box Shop} Work{Vpn Servers{Db{Deep{}}}} Zeta{}");
        QVERIFY(!H.tvMain->isExpanded(H.Find("Work/Servers")));
        QVERIFY(!H.tvMain->isExpanded(H.Find("Work/Servers/Db")));
        QVERIFY(H.tvMain->isExpanded(H.Find("Work")));
        QCOMPARE(H.SavedPicture(), Picture(H.Model));
    }

    // Below the last row lies the top level: a group dropped there moves back out of the
    // group it was in, collapsed, as the last top-level node, and becomes the selected node.
    void GroupDroppedBelowTheLastRowGoesToTheTopLevel() {
        TEditingHarness H;
        ShowExpanded(H);
        H.Select("Work/Servers");
        const QPoint Below(5, H.tvMain->viewport()->height() - 2);
        // This checks the premise: the point hits no node, so the drop really lands on empty
        // space.
        QVERIFY(!NodeAt(H.tvMain, Below).isValid());
        QVERIFY(H.Tree->DragDrop()->Drop(Below));
        QCOMPARE(Picture(H.Model), "Mail{Box Shop} Work{Vpn} Zeta{} Servers{Db{Deep{}}}");
        QVERIFY(!H.tvMain->isExpanded(H.Find("Servers")));
        QCOMPARE(H.Selected(), QString("Servers"));
        QCOMPARE(H.Saves, 1);
        QCOMPARE(H.SavedPicture(), Picture(H.Model));
    }

    // Sixty extra top-level groups make the tree scroll, and starting at 5 leaves room both up and
    // down. Y is given in the tree widget's own coordinates, counted from its top or against its
    // height, and is mapped into the viewport for DragOver.
    void DragOverScrollsOneLineNearTheEdges() {
        TEditingHarness H;
        for (int I = 0; I < 60; ++I)
            H.Model.AddGroup({}, QString("Group %1").arg(I, 2, 10, QChar('0')));
        ShowExpanded(H);
        H.Select("Mail");
        QScrollBar *Bar = H.tvMain->verticalScrollBar();
        QVERIFY(Bar->maximum() > 10);
        Bar->setValue(5);
        const int Line = Bar->singleStep();
        auto OverTreeY = [&](int Y) {
            H.Tree->DragDrop()->DragOver(H.tvMain->viewport()->mapFrom(H.tvMain, QPoint(30, Y)));
            return Bar->value();
        };
        // At 15 the bar stays put; at 14 it moves one single step up, and each further event at 14
        // moves it once more.
        QCOMPARE(OverTreeY(15), 5);
        QCOMPARE(OverTreeY(14), 5 - Line);
        QCOMPARE(OverTreeY(14), 5 - 2 * Line); // once per event, not by a timer
        const int H0 = H.tvMain->height();
        // At H0 - 15 the value stays; at H0 - 14 it moves one step down, so the values run 5, 5 -
        // Line, 5 - 2 * Line, then back to 5 - Line.
        QCOMPARE(OverTreeY(H0 - 15), 5 - 2 * Line);
        QCOMPARE(OverTreeY(H0 - 14), 5 - Line);
    }

    // A drag whose data carries only the text "Box" did not start in the view. Its enter and drop
    // events, sent straight to the viewport, are both refused, and the tree is unchanged even
    // though Mail/Box is selected.
    void DragsFromElsewhereAreRefused() {
        TEditingHarness H;
        ShowExpanded(H);
        H.Select("Mail/Box");
        QMimeData Data;
        Data.setText("Box");
        const QPoint At = RowPoint(H, "Work");
        QDragEnterEvent Enter(At, Qt::MoveAction | Qt::CopyAction, &Data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(H.tvMain->viewport(), &Enter);
        QVERIFY(!Enter.isAccepted());
        QDropEvent Drop(At, Qt::MoveAction | Qt::CopyAction, &Data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(H.tvMain->viewport(), &Drop);
        QVERIFY(!Drop.isAccepted());
        QCOMPARE(Picture(H.Model), "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn} Zeta{}");
    }
};

QTEST_MAIN(TestTreeDragDrop)
#include "tst_tree_drag_drop.moc"
