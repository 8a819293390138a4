/*
 * Drives the password generator dialog as a user would: children are found by object name, check
 * boxes ticked, spin edits typed into and the Generate button clicked, then the list rows, spin
 * values, progress bar and OK button are compared. Dialogs built on the stack are checked
 * directly. RunPasswordGenerator blocks in a modal loop, so WhenModal must be armed before each
 * call; its poll timer runs the action once the dialog is the active modal widget.
 * CheckOpenedState holds the defaults every fresh dialog shows, which proves that one run
 * remembers nothing of the last.
 */
#include "editing/widgets/gen_pas.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// Finds a child by exact object name and type. qFatal aborts the whole test binary instead of
// failing one case, since every later step would dereference the null pointer.
template <class T> T *Child(QWidget *Dialog, const char *Name) {
    T *W = Dialog->findChild<T *>(QLatin1String(Name));
    if (!W)
        qFatal("no child %s", Name);
    return W;
}

// Collects the list's texts in row order, so tests can index them as the dialog shows them.
QStringList Rows(QWidget *Dialog) {
    QStringList R;
    auto *List = Child<QListWidget>(Dialog, "lbList");
    for (int i = 0; i < List->count(); ++i)
        R << List->item(i)->text();
    return R;
}

void Tick(QWidget *Dialog, bool Digit, bool Lower, bool Upper, bool Special) {
    Child<QCheckBox>(Dialog, "cbDigit")->setChecked(Digit);
    Child<QCheckBox>(Dialog, "cbLower")->setChecked(Lower);
    Child<QCheckBox>(Dialog, "cbUpper")->setChecked(Upper);
    Child<QCheckBox>(Dialog, "cbSpecial")->setChecked(Special);
}

// Replaces a spin edit's text by typing, as a user would.
void Type(QWidget *Dialog, const char *Spin, const QString &Text) {
    // The spin box's QLineEdit is its inner editor. Typing there instead of calling setValue lets
    // the spin box's own validation decide what the typed text ends up as, which
    // sizeAndCountFields relies on.
    auto *Edit = Child<QSpinBox>(Dialog, Spin)->findChild<QLineEdit *>();
    Edit->setFocus();
    Edit->selectAll();
    // Backspace over the selection empties the field first, so an empty Text leaves the field
    // empty.
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClicks(Edit, Text);
}

void Generate(QWidget *Dialog) {
    QTest::mouseClick(Child<QPushButton>(Dialog, "btnGen"), Qt::LeftButton);
}

// Runs Action on the generator dialog once it is shown modally (call before the blocking call).
void WhenModal(std::function<void(TdlgGenPassword *)> Action) {
    // The timer has no parent; deleteLater in its slot frees it once it has served the dialog.
    // Ticks before a modal dialog appears do nothing, and the timer keeps firing inside the
    // dialog's own event loop.
    auto *Poll = new QTimer;
    Poll->setInterval(10);
    QObject::connect(Poll, &QTimer::timeout, [Poll, Action] {
        if (auto *D = qobject_cast<TdlgGenPassword *>(QApplication::activeModalWidget())) {
            Poll->stop();
            Poll->deleteLater();
            Action(D);
            if (D->isVisible()) // an action stopped by a failed check must not leave it open
                D->reject();
        }
    });
    Poll->start();
}

// The defaults: 10 characters, 6 passwords, digits and both letter cases without specials. The
// list is empty and disabled, OK waits for a pick, and progress is at zero.
void CheckOpenedState(QWidget *D) {
    QCOMPARE(Child<QSpinBox>(D, "seSize")->value(), 10);
    QCOMPARE(Child<QSpinBox>(D, "seCount")->value(), 6);
    QVERIFY(Child<QCheckBox>(D, "cbDigit")->isChecked());
    QVERIFY(Child<QCheckBox>(D, "cbLower")->isChecked());
    QVERIFY(Child<QCheckBox>(D, "cbUpper")->isChecked());
    QVERIFY(!Child<QCheckBox>(D, "cbSpecial")->isChecked());
    QCOMPARE(Child<QListWidget>(D, "lbList")->count(), 0);
    QVERIFY(!Child<QListWidget>(D, "lbList")->isEnabled());
    QVERIFY(!Child<QPushButton>(D, "OKBtn")->isEnabled());
    QVERIFY(Child<QPushButton>(D, "btnGen")->isEnabled());
    QCOMPARE(Child<QProgressBar>(D, "pbPG")->value(), 0);
}
} // namespace

class TestGenPassword : public QObject {
    Q_OBJECT
private slots:
    void opensWithItsControlsAndDefaults() {
        TdlgGenPassword D;
        QCOMPARE(D.objectName(), QString("dlgGenPassword"));
        QCOMPARE(D.windowTitle(), QString("Генерация пароля"));
        QCOMPARE(D.size(), QSize(481, 445));
        // Equal minimum and maximum sizes mean the dialog cannot be resized away from 481 x 445.
        QCOMPARE(D.minimumSize(), D.maximumSize());
        QCOMPARE(Child<QLabel>(&D, "Label1")->text(), QString("Размер пароля:"));
        QCOMPARE(Child<QLabel>(&D, "Label2")->text(), QString("Количество паролей:"));
        QCOMPARE(Child<QCheckBox>(&D, "cbDigit")->text(), QString("Цифры (01...9)"));
        QCOMPARE(Child<QCheckBox>(&D, "cbLower")->text(), QString("Маленькие буквы (ab...z)"));
        QCOMPARE(Child<QCheckBox>(&D, "cbUpper")->text(), QString("Большие буквы (AB...Z)"));
        // The caption doubles the ampersand so that it shows instead of making a shortcut.
        QCOMPARE(Child<QCheckBox>(&D, "cbSpecial")->text().replace("&&", "&"),
                 QString("Спецсимволы (~!@#$%^&*()_+|`-=\\/?'\";:[]{})"));
        QCOMPARE(Child<QPushButton>(&D, "btnGen")->text(), QString("Генерировать"));
        QCOMPARE(Child<QPushButton>(&D, "OKBtn")->text(), QString("OK"));
        QVERIFY(Child<QPushButton>(&D, "OKBtn")->isDefault());
        QCOMPARE(Child<QPushButton>(&D, "CancelBtn")->text(), QString("Cancel"));
        auto *Count = Child<QSpinBox>(&D, "seCount");
        QCOMPARE(Count->minimum(), 1);
        QCOMPARE(Count->maximum(), 100);
        QCOMPARE(Child<QSpinBox>(&D, "seSize")->minimum(), 0);
        QCOMPARE(Child<QSpinBox>(&D, "seSize")->maximum(), 1024);
        // fixedPitch() on the font reports only what was requested, while QFontInfo reports the
        // font actually matched; either one passing is accepted.
        QVERIFY(Child<QListWidget>(&D, "lbList")->font().fixedPitch() ||
                QFontInfo(Child<QListWidget>(&D, "lbList")->font()).fixedPitch());
        CheckOpenedState(&D);
    }

    void generatesFromTheTickedClasses() {
        TdlgGenPassword D;
        D.show();
        Generate(&D);
        // Lower, upper and digits in the alphabet's order, the union of the three boxes ticked by
        // default.
        const QString Letters = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM0123456789";
        QStringList R = Rows(&D);
        QCOMPARE(R.size(), 6);
        for (const QString &P : R) {
            QCOMPARE(P.size(), 10);
            for (QChar Ch : P)
                QVERIFY2(Letters.contains(Ch), qPrintable(P));
        }
        QVERIFY(Child<QListWidget>(&D, "lbList")->isEnabled());
        // 6 passwords of 10 characters make 60 steps; the bar counts characters and ends full.
        QCOMPARE(Child<QProgressBar>(&D, "pbPG")->maximum(), 60);
        QCOMPARE(Child<QProgressBar>(&D, "pbPG")->value(), 60);

        Tick(&D, false, false, false, true);
        Generate(&D);
        R = Rows(&D);
        QCOMPARE(R.size(), 6);
        for (const QString &P : R)
            for (QChar Ch : P)
                QVERIFY2(QString(charclass::Special).contains(Ch), qPrintable(P));
    }

    void drawsInClassOrderNotScreenOrder() {
        // The first and the last index of the alphabet: small letters come first, digits
        // (first on screen) come after the capitals.
        TdlgGenPassword First(nullptr, [](quint32) { return 0u; });
        // The constructor's second argument replaces the random source, which gets the alphabet
        // length as Bound and returns an index. With the default boxes the alphabet is lower +
        // upper + digits, so index 0 is 'q' and Bound - 1 = 61 is '9'. With all four ticked, index
        // 89 is '}'.
        TdlgGenPassword Last(nullptr, [](quint32 Bound) { return Bound - 1; });
        Generate(&First);
        Generate(&Last);
        QCOMPARE(Rows(&First).front(), QString("qqqqqqqqqq"));
        QCOMPARE(Rows(&Last).front(), QString("9999999999"));
        Tick(&Last, true, true, true, true);
        Generate(&Last);
        QCOMPARE(Rows(&Last).front(), QString("}}}}}}}}}}"));
    }

    // Each row types a size and a count, then gives the rows and password length expected and the
    // values the spin boxes show afterwards. For example, count 250 ends as 100, while an empty
    // count, a lone minus or 0 ends as 1. An empty, decimal or negative size ends as 0, giving
    // empty passwords. 99999999999 ends as 1024, and a leading plus is accepted.
    void sizeAndCountFields_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shownSize");
        QTest::addColumn<int>("shownCount");
        QTest::newRow("1 x 100") << "1"
                                 << "100" << 100 << 1 << 1 << 100;
        QTest::newRow("count 250") << "10"
                                   << "250" << 100 << 10 << 10 << 100;
        QTest::newRow("empty count") << "10"
                                     << "" << 1 << 10 << 10 << 1;
        QTest::newRow("lone minus count") << "10"
                                          << "-" << 1 << 10 << 10 << 1;
        QTest::newRow("count 0") << "10"
                                 << "0" << 1 << 10 << 10 << 1;
        QTest::newRow("empty size") << ""
                                    << "6" << 6 << 0 << 0 << 6;
        QTest::newRow("decimal size") << "2,5"
                                      << "3" << 3 << 0 << 0 << 3;
        QTest::newRow("negative size") << "-4"
                                       << "3" << 3 << 0 << 0 << 3;
        QTest::newRow("size above the bound") << "99999999999"
                                              << "2" << 2 << 1024 << 1024 << 2;
        QTest::newRow("plus sign") << "+7"
                                   << "+2" << 2 << 7 << 7 << 2;
    }
    void sizeAndCountFields() {
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(int, rows);
        QFETCH(int, length);
        TdlgGenPassword D;
        D.show();
        // The window must be exposed before Type gives the editor focus and sends it keys.
        QVERIFY(QTest::qWaitForWindowExposed(&D));
        Type(&D, "seSize", size);
        Type(&D, "seCount", count);
        Generate(&D);
        const QStringList R = Rows(&D);
        QCOMPARE(R.size(), rows);
        for (const QString &P : R)
            QCOMPARE(P.size(), length);
        QTEST(Child<QSpinBox>(&D, "seSize")->value(), "shownSize");
        QTEST(Child<QSpinBox>(&D, "seCount")->value(), "shownCount");
        // Comparing the displayed text, not only value(), fails a field still showing "", "-" or
        // "0" even when its value was corrected.
        QCOMPARE(Child<QSpinBox>(&D, "seCount")->text(), QString::number(R.size()));
        auto *Bar = Child<QProgressBar>(&D, "pbPG");
        QCOMPARE(Bar->value(), Bar->maximum());
        // With size 0 the product is 0, so the expected maximum is at least 1 and the finished bar
        // still has value equal to maximum.
        QCOMPARE(Bar->maximum(), qMax(1, rows * length));
    }

    void generateNeedsATickedClass() {
        TdlgGenPassword D;
        auto *Gen = Child<QPushButton>(&D, "btnGen");
        Tick(&D, false, false, false, false);
        QVERIFY(!Gen->isEnabled());
        // Qt ignores a click on a disabled button, so this checks that no other path still
        // produces rows.
        Generate(&D);
        QCOMPARE(Rows(&D).size(), 0);
        Child<QCheckBox>(&D, "cbUpper")->setChecked(true);
        QVERIFY(Gen->isEnabled());
    }

    // OK is enabled only while a row is selected, and Picked gives that row's text or nullopt. A
    // new Generate drops the selection and so disables OK again.
    void okFollowsTheSelection() {
        TdlgGenPassword D;
        D.show();
        auto *List = Child<QListWidget>(&D, "lbList");
        auto *OK = Child<QPushButton>(&D, "OKBtn");
        Generate(&D);
        QVERIFY(!OK->isEnabled());
        // A real click at the row's centre in the viewport, so the selection arrives through the
        // view's own mouse handling.
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {},
                          List->visualItemRect(List->item(1)).center());
        QVERIFY(OK->isEnabled());
        QCOMPARE(D.Picked(), std::optional<QString>(List->item(1)->text()));
        Generate(&D);
        QVERIFY(!OK->isEnabled());
        QCOMPARE(D.Picked(), std::nullopt);
        QCOMPARE(List->selectedItems().size(), 0);
    }

    // The first run selects row 3 and presses Return in the list, which must accept with that
    // row's text. The second and third runs first pass CheckOpenedState, proving that each call
    // builds a fresh default dialog. They end with Escape and with Cancel, and both give nullopt,
    // even though the second had a row selected.
    void enterReturnsThePickEscapeNothingAndEachRunStartsAfresh() {
        QWidget Owner;
        QString Expected;
        WhenModal([&](TdlgGenPassword *D) {
            Generate(D);
            auto *List = Child<QListWidget>(D, "lbList");
            List->setFocus();
            List->setCurrentRow(3);
            Expected = List->item(3)->text();
            QTest::keyClick(List, Qt::Key_Return);
        });
        // WhenModal was armed above; this call blocks until the action closes the dialog.
        const std::optional<QString> Pick = RunPasswordGenerator(&Owner);
        QVERIFY(Pick.has_value());
        QCOMPARE(*Pick, Expected);
        QCOMPARE(Pick->size(), 10);

        bool Checked = false;
        WhenModal([&](TdlgGenPassword *D) {
            QCOMPARE(D->parentWidget(), &Owner);
            CheckOpenedState(D); // nothing of the run before is remembered
            Tick(D, false, false, false, true);
            Type(D, "seSize", "20");
            Generate(D);
            Child<QListWidget>(D, "lbList")->setCurrentRow(0);
            // Checked is set after the checks, so a failed check that returns early from the
            // lambda leaves it false and the QVERIFY below fails too.
            Checked = true;
            QTest::keyClick(D, Qt::Key_Escape);
        });
        QCOMPARE(RunPasswordGenerator(&Owner), std::nullopt);
        QVERIFY(Checked);

        Checked = false;
        WhenModal([&](TdlgGenPassword *D) {
            CheckOpenedState(D);
            Checked = true;
            QTest::mouseClick(Child<QPushButton>(D, "CancelBtn"), Qt::LeftButton);
        });
        QCOMPARE(RunPasswordGenerator(&Owner), std::nullopt);
        QVERIFY(Checked);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot, feeding every
// _data slot's rows to its namesake.
QTEST_MAIN(TestGenPassword)
#include "tst_gen_pas.moc"
