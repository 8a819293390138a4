// import and export on the command line, judged by KeePassXC's own keepassxc-cli and by
// xmllint: a record survives KeePassXC -> Keyfold -> KeePassXC unchanged, a conflict copy
// merges keeping both versions, and a source that cannot be imported leaves the file alone.
#include "cli_helpers.h"
#include "exchange/csv_reader.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

namespace {

// When the program cannot start, the result keeps Code -1 and empty texts, which lets
// KeePassXcRuns detect its absence. A crash also gives -1. The wait is at most 60 seconds.
TCliRun RunProgram(const QString &Program, const QStringList &Args, const QByteArray &Input = {}) {
    QProcess Process;
    Process.start(Program, Args);
    TCliRun Run;
    if (!Process.waitForStarted())
        return Run;
    Process.write(Input);
    Process.closeWriteChannel();
    Process.waitForFinished(60000);
    Run.Code = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Run.Out = QString::fromUtf8(Process.readAllStandardOutput());
    Run.Err = QString::fromUtf8(Process.readAllStandardError());
    return Run;
}

// keepassxc-cli on a database whose password is "pw".
TCliRun KeePassXc(const QStringList &Args, const QByteArray &Input = "pw\n") {
    // The default input answers the database password prompt once.
    return RunProgram(QStringLiteral("keepassxc-cli"), Args, Input);
}

// True only when the program started and exited with code 0.
bool KeePassXcRuns() {
    return KeePassXc({QStringLiteral("--version")}).Code == 0;
}

// Expands to an if statement whose GTEST_SKIP returns from the test body, so it stands first in a
// test.
#define REQUIRE_KEEPASSXC()                                                                        \
    if (!KeePassXcRuns())                                                                          \
    GTEST_SKIP() << "keepassxc-cli cannot run here: install the keepassxc package "                \
                    "(scripts/deps.sh does)"

// The entries of a KeePassXC CSV export by title: group, user name, password, URL, notes.
std::map<QString, QStringList> Entries(const QString &Csv) {
    // Row 0 is the header. Field 1, the title, is the key, so a later row with the same title
    // replaces an earlier one. The value keeps field 0, the group, at index 0 and the password at
    // index 2.
    std::map<QString, QStringList> Result;
    const TCsvTable Table = ParseCsv(Csv);
    for (std::size_t I = 1; I < Table.Rows.size(); ++I) {
        const QStringList &F = Table.Rows[I].Fields;
        Result[F[1]] = {F[0], F[2], F[3], F[4], F[5]};
    }
    return Result;
}

class CliExchange : public ::testing::Test {
protected:
    // The directory lives as long as the fixture, so each test gets its own files.
    QString Path(const char *Name) const { return Dir.filePath(QString::fromUtf8(Name)); }
    // A new Keyfold file with the master password "master" and its one group.
    QString NewFile(const char *Name) const {
        // create asks for the new master password twice.
        const TCliRun Run = RunCli({"create", Path(Name)}, "master\nmaster\n");
        EXPECT_EQ(Run.Code, 0) << Run.Err.toStdString();
        return Path(Name);
    }
    // Opened write-only, so an existing file is replaced by Bytes.
    void Write(const QString &File, const QByteArray &Bytes) const {
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(CliExchange, ARecordSurvivesKeePassXcToKeyfoldAndBack) {
    REQUIRE_KEEPASSXC();
    const QString Kdbx = Path("k.kdbx");
    ASSERT_EQ(KeePassXc({"db-create", "-q", "-p", "-t", "100", Kdbx}, "pw\npw\n").Code, 0);
    ASSERT_EQ(KeePassXc({"mkdir", "-q", Kdbx, "Банк"}).Code, 0);
    ASSERT_EQ(KeePassXc({"mkdir", "-q", Kdbx, "Банк/Карты"}).Code, 0);
    // The password mixes a comma, quotes, XML-special characters, an apostrophe and a semicolon,
    // so it tests both CSV and XML escaping.
    const QByteArray Password = "p,\"w\"<&>'; x";
    ASSERT_EQ(KeePassXc({"add", "-q", "-u", "иван", "--url", "https://bank.example/?a=1&b=2",
                         "--notes", "строка 1\nстрока 2", "-p", Kdbx, "Банк/Карты/Visa"},
                        "pw\n" + Password + "\n")
                  .Code,
              0);
    ASSERT_EQ(KeePassXc({"add", "-q", "-u", "root", "-p", Kdbx, "Сервер"}, "pw\nr\n").Code, 0);
    const TCliRun Xml = KeePassXc({"export", "-q", "-f", "xml", Kdbx});
    ASSERT_EQ(Xml.Code, 0) << Xml.Err.toStdString();
    // The import creates a group named after the source file, here "выгрузка", as the listing
    // below shows.
    const QString Exported = Path("выгрузка.xml");
    Write(Exported, Xml.Out.toUtf8());

    const QString File = NewFile("f.psw");
    const TCliRun Import = RunCli({"import", File, Exported}, "master\n");
    ASSERT_EQ(Import.Code, 0) << Import.Err.toStdString();
    // Three groups: the one named after the source file, plus Банк and Карты.
    EXPECT_EQ(Import.Out,
              QStringLiteral("Формат: KeePass 2 XML. Добавлено записей: 2, групп: 3.\n"));
    EXPECT_EQ(RunCli({"ls", "-R", File}, "master\n").Out,
              QStringLiteral("Новая группа/\nвыгрузка/\nвыгрузка/Сервер\nвыгрузка/Банк/\n"
                             "выгрузка/Банк/Карты/\nвыгрузка/Банк/Карты/Visa\n"));

    const QString Back = Path("back.xml");
    const TCliRun Export =
        RunCli({"export", "--format", "keepass-xml", "-o", Back, File}, "master\n");
    ASSERT_EQ(Export.Code, 0) << Export.Err.toStdString();
    // The exported plain file is readable and writable by its owner only.
    EXPECT_EQ(QFile::permissions(Back),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // xmllint --noout prints nothing and exits 0 only for well-formed XML.
    const TCliRun Lint = RunProgram(QStringLiteral("xmllint"), {"--noout", Back});
    EXPECT_EQ(Lint.Code, 0) << Lint.Err.toStdString();
    const QString BackKdbx = Path("back.kdbx");
    // KeePassXC reads the export back into a new database, asking for its password twice.
    const TCliRun Taken = KeePassXc({"import", "-q", "-p", Back, BackKdbx}, "pw\npw\n");
    ASSERT_EQ(Taken.Code, 0) << Taken.Err.toStdString();

    auto Before = Entries(KeePassXc({"export", "-q", "-f", "csv", Kdbx}).Out);
    auto After = Entries(KeePassXc({"export", "-q", "-f", "csv", BackKdbx}).Out);
    ASSERT_EQ(After.size(), 2u);
    EXPECT_EQ(After[QStringLiteral("Visa")][2], QString::fromUtf8(Password));
    for (const char *Title : {"Visa", "Сервер"}) {
        QStringList &Old = Before[QString::fromUtf8(Title)];
        QStringList &New = After[QString::fromUtf8(Title)];
        // groups: "Passwords/Банк/Карты" came back as "f/выгрузка/Банк/Карты"
        EXPECT_EQ(New.takeFirst(), Old.takeFirst().replace(QStringLiteral("Passwords"),
                                                           QStringLiteral("f/выгрузка")));
        // After the group field is removed, user name, password, URL and notes must match exactly.
        EXPECT_EQ(New, Old) << Title;
    }
}

TEST_F(CliExchange, KeePassXcCsvAndOurCsvImportWithoutMapping) {
    REQUIRE_KEEPASSXC();
    const QString Kdbx = Path("k.kdbx");
    ASSERT_EQ(KeePassXc({"db-create", "-q", "-p", "-t", "100", Kdbx}, "pw\npw\n").Code, 0);
    ASSERT_EQ(KeePassXc({"mkdir", "-q", Kdbx, "Почта"}).Code, 0);
    ASSERT_EQ(KeePassXc({"add", "-q", "-u", "me", "--notes", "a\nb", "-p", Kdbx, "Почта/Ящик"},
                        "pw\nq\"\n")
                  .Code,
              0);
    const QString Csv = Path("keepassxc.csv");
    // KeePassXC's CSV is imported without --columns, so its header must be recognized.
    Write(Csv, KeePassXc({"export", "-q", "-f", "csv", Kdbx}).Out.toUtf8());
    const QString File = NewFile("f.psw");
    ASSERT_EQ(RunCli({"import", File, Csv}, "master\n").Code, 0);
    // The group "keepassxc" comes from the source file name. A comment's second line is indented
    // under the first.
    EXPECT_EQ(RunCli({"show", "-s", File, "keepassxc/Почта/Ящик"}, "master\n").Out,
              QStringLiteral("Название:    Ящик\nСсылка:      \nЛогин:       me\n"
                             "Пароль:      q\"\nКомментарий: a\n             b\n"));

    // our own CSV export comes back the same way, into a group named after it
    const QString Ours = Path("ours.csv");
    // Exporting the whole file and importing it again nests everything, including keepassxc/,
    // under "ours".
    ASSERT_EQ(RunCli({"export", "--format=csv", "-o", Ours, File}, "master\n").Code, 0);
    ASSERT_EQ(RunCli({"import", File, Ours}, "master\n").Code, 0);
    EXPECT_EQ(RunCli({"show", "-a", "password", File, "ours/keepassxc/Почта/Ящик"}, "master\n").Out,
              QStringLiteral("q\"\n"));
}

TEST_F(CliExchange, AConflictCopyMergesWithBothVersionsKept) {
    const QString File = NewFile("f.psw");
    ASSERT_EQ(
        RunCli({"add", File, "Новая группа/Почта", "--login", "me", "-p"}, "master\nold\n").Code,
        0);
    const QString Copy = Path("f (конфликт).psw");
    // The copy starts equal to File and then diverges: a new record password, plus a new group
    // holding a new record.
    ASSERT_TRUE(QFile::copy(File, Copy));
    ASSERT_EQ(RunCli({"edit", Copy, "Новая группа/Почта", "-p"}, "master\nnew\n").Code, 0);
    ASSERT_EQ(RunCli({"mkdir", Copy, "Работа"}, "master\n").Code, 0);
    ASSERT_EQ(RunCli({"add", Copy, "Работа/VPN"}, "master\n").Code, 0);

    const QByteArray Before = FileBytes(File);
    // The second line is the copy's password. When it is wrong, File must stay byte-for-byte the
    // same.
    const TCliRun Wrong = RunCli({"import", File, Copy}, "master\nwrong\n");
    EXPECT_EQ(Wrong.Code, 1);
    EXPECT_EQ(Wrong.Err,
              QStringLiteral("Неверный пароль файла %1! Файл %2 не изменён.\n").arg(Copy, File));
    EXPECT_EQ(FileBytes(File), Before);

    const TCliRun Merge = RunCli({"import", File, Copy}, "master\nmaster\n");
    ASSERT_EQ(Merge.Code, 0) << Merge.Err.toStdString();
    // Two records are added: the renamed Почта (2), which holds the copy's password, and VPN. One
    // group is added: Работа.
    EXPECT_EQ(Merge.Out, QStringLiteral("Формат: файл Keyfold. Добавлено записей: 2, групп: 1. "
                                        "Записей с другими полями под новым названием: 1.\n"));
    EXPECT_EQ(RunCli({"ls", "-R", File}, "master\n").Out,
              QStringLiteral("Новая группа/\nНовая группа/Почта\nНовая группа/Почта (2)\n"
                             "Работа/\nРабота/VPN\n"));
    EXPECT_EQ(RunCli({"show", "-a", "password", File, "Новая группа/Почта (2)"}, "master\n").Out,
              QStringLiteral("new\n"));
    // a second merge of the same copy adds nothing
    EXPECT_TRUE(RunCli({"import", File, Copy}, "master\nmaster\n")
                    .Out.startsWith(QStringLiteral("Формат: файл Keyfold. Добавлено записей: 0, "
                                                   "групп: 0. Уже были в файле: 2.")));
}

TEST_F(CliExchange, BadSourcesAreRefusedInRussianAndTheFileIsUnchanged) {
    const QString File = NewFile("f.psw");
    const QByteArray Before = FileBytes(File);
    // The third line opens a quote that never closes.
    Write(Path("quote.csv"), "name,url,username,password\na,b,c,d\n\"e,f,g,h\n");
    // The literal is split after \x7f because a hex escape would otherwise swallow the following
    // E. The explicit length keeps embedded NUL bytes, which a plain C string would stop at.
    Write(Path("binary.csv"), QByteArray("name,url\n\x7f"
                                         "ELF\0\0\x01",
                                         14));
    Write(Path("page.xml"), "<?xml version=\"1.0\"?>\n<html><body/></html>\n");
    Write(Path("other.csv"), "Сайт,Пароль\nx,y\n");
    // resize makes a file of 1 GiB without writing it. It is refused by its size, reported as 1024
    // МБ.
    QFile Huge(Path("huge.csv"));
    ASSERT_TRUE(Huge.open(QIODevice::WriteOnly) && Huge.resize(qint64(1) << 30));
    Huge.close();
    struct Case {
        QStringList Args;
        int Code;
        QString Err;
    } Cases[] = {
        {{Path("quote.csv")}, 1, "Строка 3: кавычка открыта и не закрыта до конца файла"},
        {{Path("binary.csv")}, 1, "Строка 2: файл не похож на текст (двоичные данные)"},
        {{Path("page.xml")}, 1, "Строка 2: это XML, но не KeePass XML"},
        {{Path("huge.csv")}, 1, "слишком велик для импорта: 1024 МБ"},
        {{Path("other.csv")}, 1, "Заголовок CSV не узнан. Столбцы файла: «Сайт», «Пароль»."},
        {{Path("other.csv"), "--columns", "title,password,login"},
         1,
         "В файле 2 столбцов, а назначений указано 3"},
        {{Path("page.xml"), "--format", "psw"}, 1, "не файл паролей Keyfold"},
        {{Path("missing.csv")}, 1, "Не удалось прочитать файл"},
        {{Path("other.csv"), "--format", "xls"}, 2, "--format: ожидается auto"},
    };
    // Every refusal is checked for its code, its message and an unchanged file. Code 2 marks a
    // usage error, code 1 any other refusal.
    for (const Case &C : Cases) {
        const TCliRun Run = RunCli(QStringList{"import", File} + C.Args, "master\n");
        EXPECT_EQ(Run.Code, C.Code) << C.Args.join(' ').toStdString();
        EXPECT_TRUE(Run.Err.contains(C.Err)) << Run.Err.toStdString();
        EXPECT_EQ(FileBytes(File), Before) << C.Args.join(' ').toStdString();
    }
    // The mapping assigns the first column to title and the second to password, so row x,y becomes
    // record x with password y in group "other".
    const TCliRun Mapped =
        RunCli({"import", File, Path("other.csv"), "--columns", "title,password"}, "master\n");
    EXPECT_EQ(Mapped.Code, 0) << Mapped.Err.toStdString();
    EXPECT_EQ(RunCli({"show", "-a", "password", File, "other/x"}, "master\n").Out,
              QStringLiteral("y\n"));
}
