/*
 * Tests the About box: its fixed size, its labels filled from the compiled version record, the
 * mail link its author label opens, closing by Escape or Enter, and the main window's About
 * command. init installs a shell open handler that appends each (target, verb) pair to Opened, and
 * cleanup removes that handler, so every test starts with an empty log and no handler outlives the
 * test.
 */
#include "shell/about.h"
#include "shell/service.h"
#include "shell/version.h"
#include "shell_helpers.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {
// Returns a placeholder that names the label when the child is absent, so a missing label shows up
// as a readable mismatch in QCOMPARE instead of a null dereference.
QString LabelText(QWidget *Box, const char *Name) {
    auto *L = Box->findChild<QLabel *>(QLatin1String(Name));
    return L ? L->text() : QStringLiteral("<missing %1>").arg(Name);
}
} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
    QList<QPair<QString, QString>> Opened;

private slots:
    void init() {
        Opened.clear();
        SetShellOpenHandler([this](const QString &T, const QString &V) { Opened.append({T, V}); });
    }
    void cleanup() { SetShellOpenHandler({}); }

    void showsTheCompiledVersionRecord() {
        TAboutBox Box;
        QCOMPARE(Box.windowTitle(), QString("About"));
        QCOMPARE(Box.size(), QSize(294, 183));
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(Box.minimumSize(), Box.maximumSize());
        QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$")
                    .match(version::FileVersion)
                    .hasMatch());
        QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$")
                    .match(version::ProductVersion)
                    .hasMatch());
        QVERIFY(!Box.findChild<QLabel *>("ProgramIcon")->pixmap().isNull());
        QCOMPARE(LabelText(&Box, "ProductName"), QString("Keyfold"));
        QCOMPARE(LabelText(&Box, "Version"), QString("Version: ") + version::FileVersion);
        QCOMPARE(LabelText(&Box, "Label1"), QString("Author:"));
        QCOMPARE(LabelText(&Box, "Author"), QString(version::Author));
        QCOMPARE(Box.findChild<QLabel *>("Author")->toolTip(), QString(version::AuthorEmail));
        QCOMPARE(Box.findChild<QLabel *>("Author")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(LabelText(&Box, "Company"), QString("Company: ") + version::CompanyName);
        QCOMPARE(LabelText(&Box, "Comments"), QString(version::Description));
        QCOMPARE(LabelText(&Box, "Notice"), QString("\u00a9 ") + version::Author + ", " +
                                                version::CompanyName + ", Moscow, 2026");
        // Visibility is only meaningful once the box is shown, so these checks come after show().
        Box.show();
        QVERIFY(!Box.findChild<QLabel *>("Comments")->isVisible());
        QVERIFY(Box.findChild<QLabel *>("Author")->isVisible());
        QVERIFY(Box.findChild<QPushButton *>("OKButton")->isDefault());
    }

    void clickingTheAuthorStartsAMail() {
        TAboutBox Box;
        Box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Box));
        // The click must reach the handler installed in init, giving exactly one recorded call.
        QTest::mouseClick(Box.findChild<QLabel *>("Author"), Qt::LeftButton);
        QCOMPARE(Opened.size(), 1);
        QCOMPARE(Opened[0].first, QString("mailto:") + version::AuthorEmail +
                                      "?subject=\"Keyfold " + version::FileVersion + "\"");
        QCOMPARE(Opened[0].second, QString("open"));

        // Nothing is encoded: the values go in as they are.
        TAboutBox Other(nullptr,
                        {"Prod X", "2.3.4.5", "9.9.9.9", "Co", "Me", "me@host.test", "Text"});
        // The product name and file version are joined by one space inside a quoted subject, so an
        // empty record gives a subject that is just a quoted space.
        QCOMPARE(Other.MailAddress(), QString("mailto:me@host.test?subject=\"Prod X 2.3.4.5\""));
        QCOMPARE(TAboutBox(nullptr, {}).MailAddress(), QString("mailto:?subject=\" \""));
    }

    void escapeAndEnterClose() {
        QWidget Owner;
        for (const Qt::Key Key : {Qt::Key_Escape, Qt::Key_Return}) {
            TAboutBox Box(&Owner);
            // The timer fires inside the modal loop that exec starts. If the key did not close the
            // box, done(-1) ends the loop, so exec returns -1 and the comparison fails instead of
            // the test hanging.
            QTimer::singleShot(50, [&] {
                QTest::keyClick(&Box, Key);
                if (Box.isVisible())
                    Box.done(-1);
            });
            QCOMPARE(Box.exec(),
                     int(Key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted));
        }
        // Neither key started a mail.
        QCOMPARE(Opened.size(), 0);
    }

    // aAbout shows a fresh About window, modal and owned by the main window, also while the
    // window is hidden; Ctrl+A reaches it.
    void aboutCommandShowsTheBoxModally() {
        IsolateSettings();
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        int Shown = 0;
        QTimer Poll;
        Poll.setInterval(10);
        // Each 10 ms tick looks for an About box as the active modal widget. The "seen" property
        // counts each box only once, however many ticks find it, and Return then closes it. The
        // Execute call while the window is hidden and the later Ctrl+A each add one, for two in
        // total.
        connect(&Poll, &QTimer::timeout, [&] {
            if (auto *Box = qobject_cast<TAboutBox *>(QApplication::activeModalWidget())) {
                if (!Box->property("seen").toBool()) {
                    Box->setProperty("seen", true);
                    ++Shown;
                    QCOMPARE(Box->parentWidget(), &W);
                    QCOMPARE(Box->findChild<QLabel *>("ProductName")->text(), QString("Keyfold"));
                }
                QTest::keyClick(Box, Qt::Key_Return);
            }
        });
        Poll.start();
        QVERIFY(W.Command(TCommandId::aAbout)->Execute());
        W.show();
        W.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&W));
        QTest::keyClick(&W, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Shown, 2);
        // The boxes are searched for among the window's children, so none is left behind after
        // closing.
        QVERIFY(W.findChildren<TAboutBox *>().isEmpty()); // each is gone once closed
        QCOMPARE(F.Dialogs.Log, QStringList());
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_about.moc"
