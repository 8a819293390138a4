// Strong protection (sealed file version 2) through the real main window: New writes the
// version chosen in the options, a conversion the version asked for, Open reads either, and
// every save of an open file seals with the key derived when it was opened.
#include "shell_helpers.h"
#include <QTest>

namespace {
// Any character counts in version 2, also those Windows-1251 lacks.
const QString StrongPassword = QStringLiteral("ключ ✓ длиннее шестнадцати байт");

char Version(const QString &File) {
    return FileBytes(File).at(4);
}
} // namespace

class TestStrongProtection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void NewSavesAndOpenKeepTheKey() {
        TWindowFixture F;
        F.Window->ApplyOptions({0, 0, 2});
        const QString File = F.Path(QStringLiteral("strong.psw"));
        F.CreateFile(File, StrongPassword);
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Error")), QStringList());
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.Session().FileFormat(), 2);
        QCOMPARE(Version(File), '\x02');
        // A save keeps the salt and the cost (no new derivation) and takes a fresh nonce.
        const QByteArray First = FileBytes(File);
        F.Window->Command(TCommandId::aSave)->Execute();
        const QByteArray Second = FileBytes(File);
        QCOMPARE(Second.left(35), First.left(35));
        QVERIFY(Second.mid(35, 24) != First.mid(35, 24));

        // Opened whatever the setting; a wrong password says so, as in version 1.
        TWindowFixture G;
        G.OpenFile(File, StrongPassword.left(16));
        QCOMPARE(G.Dialogs.Asked(QStringLiteral("Error")),
                 QStringList({"Ошибка!|Неверный пароль!"}));
        QVERIFY(!G.Session().FileOpen());
        G.OpenFile(File, StrongPassword);
        QVERIFY(G.Session().FileOpen());
        QCOMPARE(G.Session().FileFormat(), 2);
        QCOMPARE(G.TopLevel(), QStringList({"Новая группа"}));
        G.Window->Command(TCommandId::aSave)->Execute();
        QCOMPARE(FileBytes(File).left(35), First.left(35));
        G.Window->Command(TCommandId::aClose)->Execute();
        QCOMPARE(G.Session().FileFormat(), 0);
    }

    // Conversion writes the version asked for: 1 -> 2 -> 1, the tree unchanged; version 1
    // still refuses what it could not key, and the file stays as it was.
    void ConversionWritesTheVersionAskedFor() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("convert.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        QCOMPARE(Version(File), '\x01');
        const auto Convert = [&F](int Format, const QString &Old, const QString &New) {
            for (const QString &Text : {Old, New, New})
                F.Dialogs.Passwords.push_back(Text);
            F.Session().ConvertOpenFile(Format);
        };
        const QByteArray Before = FileBytes(File);
        F.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
        F.Dialogs.Passwords.push_back(StrongPassword);
        F.Window->Command(TCommandId::aChangePassword)->Execute();
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Error")).size(), 1);
        QCOMPARE(FileBytes(File), Before);

        Convert(2, QStringLiteral("abcd"), StrongPassword);
        QCOMPARE(Version(File), '\x02');
        QCOMPARE(F.Session().FileFormat(), 2);
        F.Dialogs.Confirms.push_back(true); // what version 1 loses, agreed to
        Convert(1, StrongPassword, QStringLiteral("back"));
        QCOMPARE(Version(File), '\x01');
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Error")).size(), 1);

        TWindowFixture G;
        G.OpenFile(File, QStringLiteral("back"));
        QVERIFY(G.Session().FileOpen());
        QCOMPARE(G.Session().FileFormat(), 1);
        QCOMPARE(G.TopLevel(), QStringList({"Новая группа"}));
    }
};

QTEST_MAIN(TestStrongProtection)
#include "tst_strong_protection.moc"
