// A drag of the tree through the real event path: mouse press, moves and release reach the
// tree's window, the view starts its own drag, and the drag loop delivers the drag-enter,
// drag-move and drop events to the tree. Runs on the "minimal" platform: its drag runs the
// real drag loop, where the offscreen platform's drag ends at once.
#include "editing/widgets/tree_commands.h"
#include "editing_helpers.h"
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace {
// Runs Then once, soon after the first drag-enter event reaches Target.
class TOnDragEnter : public QObject {
public:
    TOnDragEnter(QWidget *Target, std::function<void()> Then) : FThen(std::move(Then)) {
        Target->installEventFilter(this);
    }
    bool Ran = false;

protected:
    bool eventFilter(QObject *, QEvent *Event) override {
        if (Event->type() == QEvent::DragEnter && FThen)
            QTimer::singleShot(0, this, [this, Then = std::exchange(FThen, {})] {
                Then();
                Ran = true;
            });
        return false;
    }

private:
    std::function<void()> FThen;
};
} // namespace

class TestTreeDropEvents : public QObject {
    Q_OBJECT
private slots:
    void DragAndDropWithTheMouse_data() {
        QTest::addColumn<QString>("Dragged");
        QTest::addColumn<QString>("Target");
        QTest::addColumn<QString>("After");
        QTest::newRow("a record into a nested group")
            << "Mail/Box"
            << "Work/Servers"
            << "Mail{Shop} Work{Servers{Db{Deep{}} Box} Vpn} Zeta{}";
        QTest::newRow("a group into its own subtree: refused")
            << "Work"
            << "Work/Servers/Db"
            << "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn} Zeta{}";
    }

    void DragAndDropWithTheMouse() {
        QFETCH(QString, Dragged);
        QFETCH(QString, Target);
        QFETCH(QString, After);
        TEditingHarness H;
        Show(H);
        H.tvMain->expandAll();
        H.Select(Dragged);
        QWindow *Window = H.Window.windowHandle();
        const auto At = [&](const QString &Path) {
            const QPoint Row = H.tvMain->visualRect(H.Find(Path)).center();
            return H.tvMain->viewport()->mapTo(&H.Window, Row);
        };
        const QPoint From = At(Dragged), To = At(Target);
        // Once the view's drag has begun (its first drag-enter reaches the tree), the pointer
        // moves onto the target and the button is released, inside the drag's own loop.
        bool InDragLoop = false;
        TOnDragEnter Begun(H.tvMain->viewport(), [&] {
            InDragLoop = QThread::currentThread()->loopLevel() > 0; // the test runs no loop
            QTest::mouseMove(Window, To + QPoint(0, 1));
            QTest::mouseMove(Window, To);
            QTest::mouseRelease(Window, Qt::LeftButton, {}, To);
        });
        QTest::mousePress(Window, Qt::LeftButton, {}, From);
        QTest::mouseMove(Window, From + QPoint(2, 0));
        QTest::mouseMove(Window, From + QPoint(2 + 2 * QApplication::startDragDistance(), 0));
        QTRY_VERIFY2(Begun.Ran, "the view started no drag");
        QVERIFY(InDragLoop);
        QCOMPARE(Picture(H.Model), After);
        const bool Moved = After != "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn} Zeta{}";
        QCOMPARE(H.Saves, Moved ? 1 : 0);
        QCOMPARE(H.SavedPicture(), After);
    }
};

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    QApplication App(argc, argv);
    TestTreeDropEvents Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_tree_drop_events.moc"
