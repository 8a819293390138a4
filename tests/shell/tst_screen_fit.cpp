// A screen with less room than the window was drawn for: at a scale factor of 2 the
// offscreen screen (800 x 800) is 400 x 400 logical pixels, the height a 1280 x 800 screen has
// at a scale factor of 2. The window, its frame's room included, fits it, and so does the
// size a file brings along.
#include "shell_helpers.h"
#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QTest>

class TestScreenFit : public QObject {
    Q_OBJECT
private:
    static void VerifyFits(const TfrmKeyfold &W) {
        const QRect Room = W.screen()->availableGeometry();
        QVERIFY2(Room.height() <= 400, qPrintable(QStringLiteral("a scale factor of 2 left %1 x %2")
                                                      .arg(Room.width())
                                                      .arg(Room.height())));
        QVERIFY2(Room.contains(W.frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4 on %5 x %6")
                                .arg(W.frameGeometry().width())
                                .arg(W.frameGeometry().height())
                                .arg(W.frameGeometry().x())
                                .arg(W.frameGeometry().y())
                                .arg(Room.width())
                                .arg(Room.height())));
        // What the parts need is still there: nothing is squeezed below its least size.
        QVERIFY(W.height() >= W.layout()->totalMinimumSize().height());
        QVERIFY(W.minimumHeight() >= W.layout()->totalMinimumSize().height());
    }

private slots:
    void initTestCase() { IsolateSettings(); }

    void WindowFitsTheScreen() {
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        W.CentreOnScreen();
        W.show();
        QVERIFY(QTest::qWaitForWindowExposed(&W));
        VerifyFits(W);

        // A file saved on a larger screen brings its larger size along.
        const QString File = F.Path(QStringLiteral("big.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        W.resize(900, 900);
        F.Window->Command(TCommandId::aSave)->Execute();
        TWindowFixture G;
        G.Window->show();
        G.OpenFile(File, QStringLiteral("abcd"));
        QVERIFY(G.Session().FileOpen());
        G.Window->move(0, 0);
        QTRY_VERIFY(G.Window->pos() == QPoint(0, 0));
        VerifyFits(*G.Window);
    }
};

int main(int argc, char **argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication App(argc, argv);
    TestScreenFit Test;
    return QTest::qExec(&Test, argc, argv);
}
#include "tst_screen_fit.moc"
