// Nothing weakens a file the window has open: Change password keeps its protection and New's
// rules, converting it is its own act, a weaker copy slipped under it is asked about, a damaged
// strong file says so in Russian.
#include "container/strong_seal.h"
#include "shell/settings_dlg.h"
#include "shell_helpers.h"
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
const QString Strong = QStringLiteral("сильный пароль");

char Version(const QString &File) {
    return FileBytes(File).at(4);
}

void ChangePassword(TWindowFixture &F, const QStringList &Typed) {
    for (const QString &Text : Typed)
        F.Dialogs.Passwords.push_back(Text);
    F.Window->Command(TCommandId::aChangePassword)->Execute();
}

// A window on a new strong file, while the setting for new files is compatible protection.
struct TStrongWindow : TWindowFixture {
    QString File = Path(QStringLiteral("strong.psw"));
    TStrongWindow() {
        Window->ApplyOptions({0, 0, 2});
        CreateFile(File, Strong);
        Window->ApplyOptions({0, 0, 1});
        Dialogs.Log.clear();
    }
};

void WriteBytes(const QString &Path, const QByteArray &Bytes) {
    QFile File(Path);
    File.open(QIODevice::WriteOnly | QIODevice::Truncate);
    File.write(Bytes);
}
} // namespace

class TestSafeSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    // With the default settings a strong file stays strong; empty and 3-character new
    // passwords are refused with New's messages and write nothing.
    void ChangePasswordKeepsProtectionAndNewsRules() {
        TStrongWindow F;
        const QByteArray Before = FileBytes(F.File);
        const std::pair<QStringList, QString> Refused[] = {
            {{Strong, ""}, "Ошибка!|Слишком короткий пароль!"},
            {{Strong, "abc"}, "Ошибка!|Слишком короткий пароль!"},
            {{Strong, "abcd", "abcD"}, "Ошибка!|Введённые пароли не совпали!"},
            {{"wrong"}, "Оштбка!|Неверный пароль!"},
        };
        for (const auto &[Typed, Message] : Refused) {
            F.Dialogs.Errors.clear();
            ChangePassword(F, Typed);
            QCOMPARE(F.Dialogs.Errors, QStringList{Message});
            QCOMPARE(FileBytes(F.File), Before);
        }
        ChangePassword(F, {Strong, "новый пароль", "новый пароль"});
        QCOMPARE(Version(F.File), '\x02');
        QCOMPARE(F.Session().FileFormat(), 2);
        QVERIFY(F.Session().PasswordMatches("новый пароль"));
        QVERIFY(!F.Session().PasswordMatches(Strong));
        TWindowFixture G;
        G.OpenFile(F.File, "новый пароль");
        QCOMPARE(G.Session().FileFormat(), 2);
    }

    // Converting is asked for in the settings dialog; to version 1 says what is lost first.
    void ConvertingTheOpenFile() {
        TStrongWindow F;
        const auto Convert = [&](const char *Button) {
            QTimer::singleShot(0, [Button] {
                auto *Dialog = qobject_cast<TdlgSettings *>(QApplication::activeModalWidget());
                if (Dialog)
                    Dialog->findChild<QPushButton *>(QLatin1String(Button))->click();
            });
            F.Window->Command(TCommandId::aSettings)->Execute();
        };
        F.Dialogs.Confirms = {false};
        Convert("btnToCompatible");
        QCOMPARE(F.Dialogs.Asked("Password"), QStringList());
        QCOMPARE(Version(F.File), '\x02');
        const QStringList Asked = F.Dialogs.Asked("Confirm");
        QCOMPARE(Asked.size(), 1);
        QVERIFY(Asked[0].contains("только первые 16 символов пароля"));

        F.Dialogs.Confirms = {true};
        for (const QString &Text : {Strong, QStringLiteral("abcd"), QStringLiteral("abcd")})
            F.Dialogs.Passwords.push_back(Text);
        Convert("btnToCompatible");
        QCOMPARE(Version(F.File), '\x01');
        for (const QString &Text : {QStringLiteral("abcd"), Strong, Strong})
            F.Dialogs.Passwords.push_back(Text);
        Convert("btnToStrong");
        QCOMPARE(Version(F.File), '\x02');
        QVERIFY(F.Dialogs.AllAnswered());
    }

    // An older compatible copy of the open strong file (same password) replaces it: asked
    // about; No keeps the window's directory and the next save is strong again; Yes asks the
    // copy's password and takes it.
    void WeakerFileIsAskedAbout() {
        for (const bool Take : {false, true}) {
            TStrongWindow F;
            const QString Old = F.Path("old.psw");
            {
                TDirectoryModel Model;
                Model.AddGroup({}, QStringLiteral("Старая группа"));
                SaveDirectory(Old, NewSealKey(Strong, 1), Model, TWindowGeometry{});
            }
            WriteBytes(F.File, FileBytes(Old));
            F.Dialogs.Confirms = {Take};
            if (Take)
                F.Dialogs.Passwords.push_back(Strong);
            F.Session().CheckOutsideChange();
            const QStringList Asked = F.Dialogs.Asked("Confirm");
            QCOMPARE(Asked.size(), 1);
            QVERIFY2(Asked[0].contains("более слабой защитой"), qPrintable(Asked[0]));
            if (Take) {
                QCOMPARE(F.TopLevel(), QStringList{"Старая группа"});
                QCOMPARE(F.Session().FileFormat(), 1);
            } else {
                QCOMPARE(F.TopLevel(), QStringList{"Новая группа"});
                QCOMPARE(Version(F.File), '\x01'); // nothing written yet
                F.Window->Command(TCommandId::aSave)->Execute();
                QCOMPARE(Version(F.File), '\x02');
                QCOMPARE(F.Session().FileFormat(), 2);
            }
            QVERIFY(F.Dialogs.AllAnswered());
        }
    }

    // A file sealed anew with another password: the window says it was replaced or damaged.
    void ReplacedFileAsksForItsPassword() {
        TStrongWindow F;
        SaveDirectory(F.File, NewSealKey("другой", 2), TDirectoryModel(), TWindowGeometry{});
        F.Dialogs.Passwords.push_back(std::nullopt);
        F.Session().CheckOutsideChange();
        const QStringList Asked = F.Dialogs.Asked("Password");
        QCOMPARE(Asked.size(), 1);
        QVERIFY2(Asked[0].contains("заменён или повреждён"), qPrintable(Asked[0]));
    }

    // A strong file whose version byte says 0 or 1 is damaged, said in Russian; strong files
    // of 74 and 75 bytes are a wrong password.
    void DamagedStrongFiles() {
        TWindowFixture F;
        const QString File = F.Path("damaged.psw");
        SaveDirectory(File, NewSealKey(Strong, 2), TDirectoryModel(), TWindowGeometry{});
        const QByteArray Good = FileBytes(File);
        const std::pair<QByteArray, QString> Cases[] = {
            {QByteArray(Good).replace(4, 1, QByteArray(1, '\0')), "Keyfold|Файл повреждён"},
            {QByteArray(Good).replace(4, 1, "\x01"), "Keyfold|Файл повреждён"},
            {Good.left(StrongHeaderSize + StrongTagSize - 1), "Ошибка!|Неверный пароль!"},
            {Good.left(StrongHeaderSize + StrongTagSize), "Ошибка!|Неверный пароль!"},
        };
        for (const auto &[Bytes, Message] : Cases) {
            WriteBytes(File, Bytes);
            F.Dialogs.Errors.clear();
            RunGuarded([&] { F.OpenFile(File, Strong); }); // damage reaches the error route
            QVERIFY(!F.Session().FileOpen());
            QCOMPARE(F.Dialogs.Errors.size(), 1);
            QVERIFY2(F.Dialogs.Errors[0].startsWith(Message), qPrintable(F.Dialogs.Errors[0]));
        }
    }
};

QTEST_MAIN(TestSafeSession)
#include "tst_safe_session.moc"
