// "Проверка паролей" in the real main window: there while a file is open, and choosing a
// finding shows its record in the tree.
#include "editing/editing_keys.h"
#include "editing/widgets/password_check_dlg.h"
#include "editing/widgets/tree_selection.h"
#include "shell_helpers.h"
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

// Each slot drives a real main window through TWindowFixture and its commands, without a separate
// window per case.
class TestPasswordCheckWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void ChoosingAFindingShowsItsRecord() {
        TWindowFixture F;
        TCommand *Check = F.Window->Command(TCommandId::aPasswordCheck);
        // With no file open the command is disabled; the same check after aClose at the end shows
        // that it follows the open file both ways.
        QVERIFY(!Check->isEnabled());
        F.CreateFile(F.Path("check.psw"), "abcd");
        // Return ends the in-place edit that creating the file leaves in the tree; the command's
        // state is checked only after that.
        EndEdit(InPlaceEditor(F.Window->Tree()), Qt::Key_Return);
        QVERIFY(Check->isEnabled());
        TDirectoryModel &Model = F.Window->Model();
        const QModelIndex Mail = Model.AddGroup({}, QStringLiteral("Почта"));
        // Both records share one password, so the check reports each one as a repeat, with a count
        // of 2.
        for (const char *Title : {"Яндекс", "Gmail"}) {
            auto R = std::make_unique<TPasswordRecord>();
            R->Title = QString::fromUtf8(Title);
            R->Password = QStringLiteral("Shared#Pass-77x");
            Model.AddRecord(Mail, std::move(R));
        }

        QStringList Listed;
        // Execute runs the dialog modally and returns only when it ends, so the dialog can only be
        // reached from this timer, polled every 10 ms inside its event loop.
        auto *Poll = new QTimer(this);
        Poll->setInterval(10);
        connect(Poll, &QTimer::timeout, this, [Poll, &Listed] {
            auto *D = qobject_cast<TdlgPasswordCheck *>(QApplication::activeModalWidget());
            // The dialog may not be up yet, or its list may still be empty, so the tick waits for
            // both.
            if (!D || D->lbFindings->count() == 0)
                return;
            // Stopping first keeps later ticks from listing and clicking again while the dialog is
            // closing.
            Poll->stop();
            for (int I = 0; I < D->lbFindings->count(); ++I)
                Listed << D->lbFindings->item(I)->text();
            // Row 1 is the Gmail finding, as the expected list below shows; picking the second row
            // proves the choice is followed, not just the first entry.
            D->lbFindings->setCurrentRow(1);
            QTest::mouseClick(D->btnShow, Qt::LeftButton);
        });
        Poll->start();
        QVERIFY(F.Window->Commands().Execute(TCommandId::aPasswordCheck));
        // The lambda holds a reference to Listed, a local, so the timer is deleted here rather
        // than left to live as long as its parent, the test object.
        delete Poll;
        QCOMPARE(Listed, QStringList({"Почта / Яндекс — повторяется (записей с этим паролем: 2)",
                                      "Почта / Gmail — повторяется (записей с этим паролем: 2)"}));
        // Show is expected to end the dialog and select the chosen record in the tree.
        const QModelIndex Selected = SelectedNode(F.Window->Tree());
        QCOMPARE(Model.Node(Selected)->Text, QStringLiteral("Gmail"));

        F.Window->Commands().Execute(TCommandId::aClose);
        QVERIFY(!Check->isEnabled());
    }
};

QTEST_MAIN(TestPasswordCheckWindow)
#include "tst_password_check_window.moc"
