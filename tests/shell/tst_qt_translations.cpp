// Qt's own texts in Russian once the program's start installed Qt's translation: the text
// fields' right-click menu, standard buttons, the file dialog; the program's own boxes keep
// their own texts ("OK").
#include "shell/kmsg.h"
#include "shell/qt_translations.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Mnemonic '&' and any shortcut after a tab are dropped, so "&Copy\tCtrl+C" becomes "Copy";
// separators are skipped.
QStringList Texts(const QList<QAction *> &Actions) {
    QStringList Result;
    for (const QAction *Action : Actions)
        if (!Action->isSeparator())
            Result << Action->text().remove('&').section('\t', 0, 0);
    return Result;
}
} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    // If the translation fails to install, every test is void, so the whole run stops here.
    void initTestCase() { QVERIFY(InstallQtTranslations(*qApp)); }

    void TextFieldMenuIsRussian() {
        QLineEdit Edit(QStringLiteral("текст"));
        // The caller owns the menu that createStandardContextMenu returns; unique_ptr deletes it.
        std::unique_ptr<QMenu> Menu(Edit.createStandardContextMenu());
        const QStringList Items = Texts(Menu->actions());
        for (const char *Item : {"Копировать", "Вставить", "Вырезать", "Удалить", "Выделить всё"})
            QVERIFY2(Items.contains(QString::fromUtf8(Item)), qPrintable(Items.join('|')));
    }

    void StandardButtonsAndTheFileDialogAreRussian() {
        QDialogButtonBox Buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(Buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(Buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));

        QFileDialog Dialog(nullptr, QString(), QDir::tempPath(), QStringLiteral("*.psw"));
        // Only the non-native dialog is built from Qt widgets, such as the button box and
        // fileNameLabel, which Qt's catalogue translates and findChild can reach.
        Dialog.setOption(QFileDialog::DontUseNativeDialog);
        Dialog.setAcceptMode(QFileDialog::AcceptSave);
        Dialog.show();
        auto *Box = Dialog.findChild<QDialogButtonBox *>();
        QVERIFY(Box);
        QCOMPARE(Box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        auto *FileNameLabel = Dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        QVERIFY(FileNameLabel);
        QVERIFY2(FileNameLabel->text().contains(QStringLiteral("Имя файла")),
                 qPrintable(FileNameLabel->text()));
    }

    // The error box's one button keeps the program's own "OK".
    void ErrorBoxKeepsItsOk() {
        QString Button;
        QTimer Poll;
        connect(&Poll, &QTimer::timeout, this, [&] {
            if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // The text is read before done() closes the box; the program's ErrorBox runs
                // modally, so only this timer can reach it.
                Button = Box->button(QMessageBox::Ok)->text();
                Box->done(QMessageBox::Ok);
            }
        });
        Poll.start(10);
        ErrorBox(QStringLiteral("Keyfold"), QStringLiteral("Неверный пароль!"));
        // "OK" here shows the box sets its own button text rather than taking Qt's translated
        // standard one.
        QCOMPARE(Button, QStringLiteral("OK"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
