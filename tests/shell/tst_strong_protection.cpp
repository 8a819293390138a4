// Strong protection (sealed file version 2) through the real main window: New and Change
// password write the version chosen in the options, Open reads either, and every save of
// an open file seals with the key derived when it was opened.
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

    // Change password writes the chosen version: 1 -> 2 -> 1, the tree unchanged.
    void ChangePasswordConverts() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("convert.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        QCOMPARE(Version(File), '\x01');
        const auto Change = [&F](const QString &Old, const QString &New) {
            for (const QString &Text : {Old, New, New})
                F.Dialogs.Passwords.push_back(Text);
            F.Window->Command(TCommandId::aChangePassword)->Execute();
        };
        // Version 1 still refuses what it could not key; the file stays as it was.
        const QByteArray Before = FileBytes(File);
        F.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
        F.Dialogs.Passwords.push_back(StrongPassword);
        F.Window->Command(TCommandId::aChangePassword)->Execute();
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Error")).size(), 1);
        QCOMPARE(FileBytes(File), Before);

        F.Window->ApplyOptions({0, 0, 2});
        Change(QStringLiteral("abcd"), StrongPassword);
        QCOMPARE(Version(File), '\x02');
        QCOMPARE(F.Session().FileFormat(), 2);
        F.Window->ApplyOptions({0, 0, 1});
        Change(StrongPassword, QStringLiteral("back"));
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
