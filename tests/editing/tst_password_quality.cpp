// Strength shown where a password is chosen, the generator's words mode, and the password
// check window with its Stop button.
#include "directory/widgets/password_dlg.h"
#include "directory/widgets/strength_meter.h"
#include "editing/widgets/gen_pas.h"
#include "editing/widgets/password_check_dlg.h"
#include "editing/widgets/record_panel.h"
#include "editing_helpers.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {
template <class T> T *Child(QWidget *Parent, const char *Name) {
    T *W = Parent->findChild<T *>(QLatin1String(Name));
    if (!W)
        qFatal("no child %s", Name);
    return W;
}

// Types Text into Edit one key at a time, as a user does.
void TypeInto(QLineEdit *Edit, const QString &Text) {
    for (QChar Ch : Text)
        QTest::keyClick(Edit, Ch.toLatin1());
}
} // namespace

class TestPasswordQuality : public QObject {
    Q_OBJECT
private slots:
    // In edit mode the meter beside the password follows every key; outside it is hidden.
    void RecordPanelShowsStrengthWhileTyping() {
        TEditingHarness H;
        Show(H);
        H.Select("Mail/Shop");
        TStrengthMeter *Meter = H.Panel->StrengthMeter;
        QVERIFY(Meter->isHidden());
        H.Run(TCommandId::aRecordEdit);
        QVERIFY(Meter->isVisible());
        H.Panel->lePassword->clear();
        QCOMPARE(Meter->Score(), -1);
        QCOMPARE(Meter->Text(), QString());
        H.Panel->lePassword->setFocus();
        TypeInto(H.Panel->lePassword, "qwerty");
        QCOMPARE(Meter->Score(), 0);
        TypeInto(H.Panel->lePassword, "-kX9#mQ2$vL");
        QCOMPARE(Meter->Score(), 4);
        QVERIFY(Meter->Text().startsWith(QStringLiteral("Очень сильный, подбор офлайн: ")));
        // A row of its own under the password, as wide as the title; the memo moves below it
        // and back when edit mode ends.
        const QRect Comment = H.Panel->mComment->geometry();
        QCOMPARE(Meter->x(), H.Panel->lePassword->x());
        QVERIFY(Meter->y() > H.Panel->lePassword->geometry().bottom());
        QCOMPARE(Meter->width(), H.Panel->leTitle->width());
        QVERIFY(Comment.top() > Meter->geometry().bottom());
        H.Run(TCommandId::aRecordEditCancel);
        QVERIFY(Meter->isHidden());
        QCOMPARE(Meter->Score(), -1);
        QVERIFY(H.Panel->mComment->y() < Comment.top());
        QCOMPARE(H.Panel->mComment->geometry().bottom(), Comment.bottom());
    }

    // The prompt shows the strength only when asked to (a new master password), and is
    // taller then; what was typed is wiped from the meter with the edit.
    void PromptShowsStrengthForANewPasswordOnly() {
        TPasswordDlg Dlg;
        const QSize Plain = Dlg.size();
        for (const bool New : {false, true}) {
            QTimer::singleShot(0, &Dlg, [&Dlg, New] {
                QCOMPARE(Dlg.Strength->isVisible(), New);
                TypeInto(Dlg.Password, "qwerty");
                QCOMPARE(Dlg.Strength->Score(), New ? 0 : -1);
                Dlg.accept();
            });
            QCOMPARE(Dlg.Ask(QStringLiteral("Введите новый пароль:"), New),
                     QStringLiteral("qwerty"));
            QCOMPARE(Dlg.Strength->Score(), -1);
            QVERIFY(New ? Dlg.height() > Plain.height() : Dlg.size() == Plain);
            // The verdict has room: the meter is wide enough for its text.
            if (New)
                QVERIFY(Dlg.Strength->width() >=
                        Dlg.Strength->fontMetrics().horizontalAdvance(StrengthText({4, 200})) + 59);
        }
    }

    // Words mode: six words joined by the separator, each row with its strength, entropy
    // shown for the settings; the character controls are greyed meanwhile.
    void GeneratorWordsMode() {
        TdlgGenPassword D;
        auto *Entropy = Child<QLabel>(&D, "lblEntropy");
        QCOMPARE(Entropy->text(), QStringLiteral("Энтропия: 59,5 бит")); // 10 of 62 characters
        Child<QCheckBox>(&D, "cbWords")->setChecked(true);
        QVERIFY(!Child<QSpinBox>(&D, "seSize")->isEnabled());
        QVERIFY(!Child<QCheckBox>(&D, "cbDigit")->isEnabled());
        QCOMPARE(Child<QSpinBox>(&D, "seWords")->value(), 6);
        QCOMPARE(Entropy->text(), QStringLiteral("Энтропия: 77,5 бит"));
        Child<QLineEdit>(&D, "leSeparator")->setText(QStringLiteral(" "));
        Child<QCheckBox>(&D, "cbCapital")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(&D, "btnGen"), Qt::LeftButton);
        auto *List = Child<QListWidget>(&D, "lbList");
        QCOMPARE(List->count(), 6);
        const QStringList &Known = PassphraseWords();
        for (int I = 0; I < List->count(); ++I) {
            const QStringList Words = List->item(I)->text().split(' ');
            QCOMPARE(Words.size(), 6);
            for (const QString &Word : Words) {
                QVERIFY(Word.at(0).isUpper());
                QVERIFY(Known.contains(Word.toLower()));
            }
            QCOMPARE(List->item(I)->data(Qt::UserRole).toInt(),
                     EstimateStrength(List->item(I)->text()).Score);
            QVERIFY(List->item(I)->toolTip().contains(QStringLiteral("подбор офлайн")));
        }
        // The pick's strength shows under the list.
        List->setCurrentRow(2);
        auto *Meter = Child<TStrengthMeter>(&D, "StrengthMeter");
        QCOMPARE(Meter->Score(), EstimateStrength(List->item(2)->text()).Score);
        QCOMPARE(D.Picked(), List->item(2)->text());
        QCOMPARE(Child<QProgressBar>(&D, "pbPG")->value(), 6);
    }

    // Stop ends a long check mid-way: nothing is listed, the window says so and stays usable.
    void CheckWindowStopsMidWay() {
        TDirectoryModel Model;
        const QModelIndex Group = Model.AddGroup({}, QStringLiteral("G"));
        for (int I = 0; I < 60000; ++I) {
            auto R = std::make_unique<TPasswordRecord>();
            R->Title = QString::number(I);
            R->Password = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa%1").arg(I);
            Model.AddRecord(Group, std::move(R));
        }
        TdlgPasswordCheck D(TCheckSnapshot::Take(Model.Root()));
        D.show();
        QTRY_VERIFY(D.pbCheck->value() > 0);
        QVERIFY(D.pbCheck->value() < D.pbCheck->maximum());
        QTest::mouseClick(D.btnStop, Qt::LeftButton);
        QCOMPARE(D.lblStatus->text(), QStringLiteral("Проверка остановлена"));
        QVERIFY(!D.btnStop->isEnabled());
        QTest::qWait(50);
        QCOMPARE(D.lbFindings->count(), 0);
        QVERIFY(D.pbCheck->value() < D.pbCheck->maximum());
    }

    // A finished check lists the findings; choosing one answers with its record.
    void CheckWindowListsAndChooses() {
        TEditingHarness H;
        H.Model.Record(H.Find("Mail/Shop"))->Password = QStringLiteral("secret");
        H.Model.Record(H.Find("Work/Vpn"))->Password = QStringLiteral("secret");
        TdlgPasswordCheck D(TCheckSnapshot::Take(H.Model.Root()));
        QTRY_VERIFY(D.lbFindings->count() > 0);
        QStringList Shown;
        for (int I = 0; I < D.lbFindings->count(); ++I)
            Shown << D.lbFindings->item(I)->text();
        QVERIFY2(Shown.contains(QStringLiteral(
                     "Work / Vpn — слабый пароль (очень слабый); короткий пароль (символов: 6); "
                     "повторяется (записей с этим паролем: 2)")),
                 qPrintable(Shown.join('\n')));
        const int Row = int(Shown.indexOf(QRegularExpression("Work / Vpn .*")));
        D.lbFindings->setCurrentRow(Row);
        QVERIFY(D.btnShow->isEnabled());
        QTest::mouseClick(D.btnShow, Qt::LeftButton);
        QCOMPARE(D.result(), int(QDialog::Accepted));
        QCOMPARE(ChosenRecord(H.Model, D), H.Find("Work/Vpn"));
        // Renamed since: not taken for the record the check named.
        H.Model.SetNodeText(H.Find("Work/Vpn"), QStringLiteral("Vpn2"));
        QVERIFY(!ChosenRecord(H.Model, D).isValid());
        H.Model.DeleteRecord(H.Find("Work/Vpn2"));
        QVERIFY(!InTree(H.Model.Root(), D.Chosen()));
        QVERIFY(!ChosenRecord(H.Model, D).isValid());
    }
};

QTEST_MAIN(TestPasswordQuality)
#include "tst_password_quality.moc"
