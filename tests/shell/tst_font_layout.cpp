// The main window and the master-password prompt at desktop fonts larger than the 8 points
// they were drawn for: every toolbar button stays on its toolbar (no » overflow menu), every
// caption reads whole, and the window's least size holds its contents.
#include "app_font.h"
#include "editing/widgets/gen_pas.h"
#include "shell/about.h"
#include "shell/kmsg.h"
#include "shell_helpers.h"
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {
// Whether Text fits in Label's room, in width and in height.
bool ReadsWhole(const QLabel *Label) {
    const QFontMetrics Metrics = Label->fontMetrics();
    const QRect Room = Label->contentsRect();
    return Metrics.horizontalAdvance(Label->text()) <= Room.width() - 2 * Label->indent() &&
           Metrics.height() <= Room.height();
}

// Rows of a test over the desktop fonts that matter: the offscreen default and two larger.
void FontSizes() {
    QTest::addColumn<int>("Points");
    for (int Points : {9, 11, 14})
        QTest::addRow("%d pt", Points) << Points;
}
} // namespace

class TestFontLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void WindowAtItsLeastSizeShowsEverything_data() { FontSizes(); }
    void WindowAtItsLeastSizeShowsEverything() {
        QFETCH(int, Points);
        const TAppFont Font(Points);
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        QVERIFY(W.minimumWidth() >= 350 && W.minimumHeight() >= 380);
        QVERIFY(W.width() >= W.minimumWidth() && W.height() >= W.minimumHeight());
        QCOMPARE(W.minimumSize().expandedTo(W.layout()->totalMinimumSize()), W.minimumSize());
        W.resize(W.minimumSize());
        W.show();
        QVERIFY(QTest::qWaitForWindowExposed(&W));
        QTRY_COMPARE(W.size(), W.minimumSize());

        for (QToolBar *Bar : {W.MainToolBar(), W.GroupToolBar(), W.RecordToolBar()}) {
            const QRect Shown = Bar->rect();
            QVERIFY(W.rect().contains(QRect(Bar->mapTo(&W, QPoint()), Bar->size())));
            for (QAction *Action : Bar->actions()) {
                if (Action->isSeparator())
                    continue;
                QWidget *Button = Bar->widgetForAction(Action);
                QVERIFY2(
                    Button && Button->isVisible() && Shown.contains(Button->geometry()),
                    qPrintable(Bar->objectName() + ": " + Action->objectName() + Action->text()));
            }
            for (auto *Overflow :
                 Bar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
                QVERIFY2(!Overflow->isVisible(), qPrintable(Bar->objectName()));
        }
        const QList<QLabel *> Labels = W.findChildren<QLabel *>();
        QVERIFY(Labels.size() >= 7); // the two toolbar captions, four field captions, status
        for (const QLabel *Label : Labels)
            if (Label->isVisible() && Label->objectName() != QLatin1String("pnlStatus"))
                QVERIFY2(ReadsWhole(Label), qPrintable(Label->text()));
        auto *Status = W.findChild<QLabel *>(QStringLiteral("pnlStatus"));
        QVERIFY(Status->contentsRect().height() >= Status->fontMetrics().height());
        QVERIFY(ReadsWhole(Status)); // its first text: "Откройте файл или создайте новый"
    }

    void PasswordPromptReadsWhole_data() { FontSizes(); }
    void PasswordPromptReadsWhole() {
        QFETCH(int, Points);
        const TAppFont Font(Points);
        TQtUserDialogs Dialogs;
        TPasswordDlg &Dlg = Dialogs.PasswordDlg();
        Dlg.Label1->setText(QStringLiteral("Введите мастер пароль для файла:"));
        QVERIFY(ReadsWhole(Dlg.Label1));
        const QFontMetrics Metrics = Dlg.fontMetrics();
        QVERIFY(Dlg.Password->height() >= Metrics.height() + 4);
        for (const QPushButton *Button : {Dlg.OKBtn, Dlg.CancelBtn}) {
            QVERIFY(Metrics.horizontalAdvance(Button->text()) < Button->width());
            QVERIFY(Metrics.height() < Button->height());
            QVERIFY(Dlg.rect().contains(Button->geometry()));
        }
        QVERIFY(Dlg.Password->geometry().bottom() < Dlg.OKBtn->y());
    }

    // The About box and the generator take the desktop's font and grow with it: every text
    // reads whole, every control stays inside, the generator's list keeps its larger size.
    void DialogsFollowTheFont_data() { FontSizes(); }
    void DialogsFollowTheFont() {
        QFETCH(int, Points);
        const TAppFont Font(Points);
        TdlgGenPassword Generator;
        TAboutBox About;
        const QList<std::pair<QDialog *, QSize>> Dialogs{{&Generator, QSize(481, 445)},
                                                         {&About, QSize(294, 183)}};
        for (const auto &[Dialog, Drawn] : Dialogs) {
            QCOMPARE(Dialog->font().pointSize(), Points);
            QVERIFY(Dialog->width() >= Drawn.width() && Dialog->height() >= Drawn.height());
            if (Points >= 11)
                QVERIFY(Dialog->width() > Drawn.width() && Dialog->height() > Drawn.height());
            Dialog->show();
            for (const QLabel *Label : Dialog->findChildren<QLabel *>())
                if (Label->isVisible() && Label->pixmap().isNull())
                    QVERIFY2(ReadsWhole(Label), qPrintable(Label->text()));
            for (const QWidget *Child : Dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (Child->isVisible())
                    QVERIFY2(Dialog->rect().contains(Child->geometry()),
                             qPrintable(Child->objectName()));
        }
        const QFont List = Generator.findChild<QWidget *>(QStringLiteral("lbList"))->font();
        QVERIFY(QFontMetrics(List).height() >= QFontMetrics(Generator.font()).height());
    }
};

QTEST_MAIN(TestFontLayout)
#include "tst_font_layout.moc"
