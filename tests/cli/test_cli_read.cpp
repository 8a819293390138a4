// keyfold-cli commands that read: their output, and every refusal leaving the file untouched.
#include "cli_helpers.h"
#include "core_limit.h"
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Command names shared by the case tables below; the other commands appear as literals.
const QString Ls = QStringLiteral("ls"), Show = QStringLiteral("show"),
              Search = QStringLiteral("search");

} // namespace

TEST(CliRead, PrintsTheDirectory) {
    const TSampleFile File;
    // Args leave out the file, which File.Run supplies. In a path, a slash separates levels and a
    // slash or backslash inside a title is escaped with a backslash, so Work/a\/b\\c names the
    // record titled a/b\c. ls marks groups with a trailing slash, and -R gives every level as a
    // full path. Dup/Twin is listed twice because two records share that title. show hides the
    // password unless -s is given, and continues a multi-line comment under the value column.
    struct Case {
        QStringList Args;
        QString Out;
    } Cases[] = {
        {{Ls}, "Mail/\nWork/\nDup/\n"},
        {{Ls, "-R"},
         "Mail/\nMail/Example "
         "mailbox\nWork/\nWork/Servers/\nWork/a\\/b\\\\c\nDup/\nDup/Twin\nDup/Twin\n"},
        {{Ls, "Work"}, "Servers/\na\\/b\\\\c\n"},
        {{Ls, "Work/"}, "Servers/\na\\/b\\\\c\n"},
        {{Ls, "--recursive", "Work/Servers"}, ""},
        {{Show, "Work/a\\/b\\\\c", "-a", "link"}, "https://a.example\n"},
        {{Show, "Mail/Example mailbox", "--attribute=PASSWORD"}, "secret1\n"},
        {{Show, "Mail/Example mailbox", "-a", "comment"}, "two\nlines\n"},
        {{Show, "Work/a\\/b\\\\c"},
         "Название:    a/b\\c\nСсылка:      https://a.example\nЛогин:       root\n"
         "Пароль:      ######## (показать: -s)\nКомментарий: \n"},
        {{Show, "-s", "Mail/Example mailbox"},
         "Название:    Example mailbox\nСсылка:      http://\nЛогин:       example\n"
         "Пароль:      secret1\nКомментарий: two\n             lines\n"},
        // title, link, login and comment, in any letter case; never the password
        {{Search, "MAILBOX"}, "Mail/Example mailbox\n"},
        {{Search, "example"}, "Mail/Example mailbox\nWork/a\\/b\\\\c\n"},
        {{Search, "ROOT"}, "Work/a\\/b\\\\c\n"},
        {{Search, "LiNeS"}, "Mail/Example mailbox\n"},
        {{Search, "secret"}, ""},
    };
    // Each case is a separate command run on the same unchanged sample file; a failure prints the
    // arguments and stderr.
    for (const Case &C : Cases) {
        const TCliRun Run = File.Run(C.Args);
        EXPECT_EQ(Run.Code, 0) << C.Args.join(' ').toStdString() << Run.Err.toStdString();
        EXPECT_EQ(Run.Out, C.Out) << C.Args.join(' ').toStdString();
    }
}

TEST(CliRead, RefusalsSayWhyAndLeaveTheFileAlone) {
    const TSampleFile File;
    const QByteArray Before = File.Bytes();
    // Input is fed to stdin, and Err only needs to appear somewhere in stderr. Code 1 is a refused
    // request: wrong or empty password, a missing or ambiguous path, a group where a record is
    // expected, or a rule of the directory. Code 2 is a usage error found in the arguments, which
    // also applies to the bad escape \x even though a password was supplied. passwd reads the old
    // password, then the new one twice; newpass against Newpass is a mismatch, so the comparison
    // is case-sensitive.
    struct Case {
        QStringList Args;
        QByteArray Input;
        int Code;
        QString Err;
    } Cases[] = {
        {{Ls}, "wrong\n", 1, "Неверный пароль!"},
        {{Ls}, "", 1, "Пароль не введён"},
        {{Show, "Dup/Twin"}, "master\n", 1, "неоднозначен"},
        {{"rm", "Dup/Twin"}, "master\n", 1, "неоднозначен"},
        {{"edit", "Dup/Twin", "--login", "x"}, "master\n", 1, "неоднозначен"},
        {{Show, "Mail/Nope"}, "master\n", 1, "Не найдено"},
        {{Show, "Work/a/b\\\\c"}, "master\n", 1, "Не найдено"},
        {{Show, "Mail"}, "master\n", 1, "группа, а не запись"},
        {{Ls, "Mail/Example mailbox"}, "master\n", 1, "запись, а не группа"},
        {{"rmdir", "Work"},
         "master\n",
         1,
         "Данная группа содержит дочерние элементы. Вам необходимо сначала удалить их."},
        {{"mv", "Work", "Work"}, "master\n", 1, "в её подгруппу"},
        {{"mv", "Work", "Work/Servers"}, "master\n", 1, "в её подгруппу"},
        {{"mv", "Work/Servers", ""}, "master\n", 1, "В корень"},
        {{"mv", "Work/Servers", "Mail/Example mailbox"}, "master\n", 1, "запись, а не группа"},
        {{"mv", "Dup/Twin", "Mail"}, "master\n", 1, "неоднозначен"},
        {{"mkdir", "Mail"}, "master\n", 1, "уже существует"},
        {{"mkdir", "Nope/Sub"}, "master\n", 1, "Не найдено"},
        {{"add", "Top"}, "master\n", 1, "только в группе"},
        {{"add", "Work/Servers"}, "master\n", 1, "уже существует"},
        {{"edit", "Work/Servers", "--login", "x"}, "master\n", 1, "только название"},
        {{"passwd"}, "master\nabc\nabc\n", 1, "Слишком короткий пароль!"},
        {{"passwd"}, "master\nnewpass\nNewpass\n", 1, "Введённые пароли не совпали!"},
        // usage errors: nothing is asked
        {{Show, "Work/a\\x"}, "master\n", 2, "ожидается / или \\"},
        {{Show}, "", 2, "Использование: keyfold-cli show FILE PATH"},
        {{Show, "Mail/Example mailbox", "--bogus"}, "", 2, "неизвестный параметр"},
        {{Show, "Mail/Example mailbox", "-a", "secret"}, "", 2, "-a:"},
        {{"edit", "Mail/Example mailbox"}, "", 2, "не указано, что изменить"},
        {{"add", "Mail/X", "-p", "-g"}, "", 2, "-p и -g"},
        {{"add", "Mail/X", "--length", "12"}, "", 2, "только вместе с -g"},
        {{"add", "Mail/X", "-g", "-L", "0"}, "", 2, "--length"},
    };
    for (const Case &C : Cases) {
        const TCliRun Run = File.Run(C.Args, C.Input);
        const std::string Name = C.Args.join(' ').toStdString();
        EXPECT_EQ(Run.Code, C.Code) << Name << ": " << Run.Err.toStdString();
        EXPECT_TRUE(Run.Err.contains(C.Err)) << Name << ": " << Run.Err.toStdString();
        // The bytes are compared after every case rather than once at the end, so a failure names
        // the command that changed the file.
        EXPECT_EQ(File.Bytes(), Before) << Name;
    }
}

// Each file is written raw to reach a different loading failure, and every one exits 1 with its
// own message. A plain XML file with no container header is reported as a wrong password, a header
// cut short as damaged, and kxml followed by a different byte and padding as an unknown format.
TEST(CliRead, ReportsUnreadableForeignAndDamagedFiles) {
    QTemporaryDir Dir;
    // Write returns the full path so the cases can be built inline. F is closed when the lambda
    // returns, which flushes the bytes before any command reads them.
    const auto Write = [&](const char *Name, const QByteArray &Bytes) {
        QFile F(Dir.filePath(QString::fromLatin1(Name)));
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
        return F.fileName();
    };
    struct Case {
        QString File;
        QString Err;
    } Cases[] = {
        {Dir.filePath("missing.psw"), "Не удалось прочитать файл"},
        {Write("plain.psw", "<?xml version=\"1.0\" ?>\r\n<Keyfold>\r\n"), "Неверный пароль!"},
        {Write("short.psw", QByteArray("kxml\x01\x00", 6)), "Файл повреждён: Stream read error."},
        {Write("newer.psw", QByteArray("kxml\x03", 5) + QByteArray(16, 'x')),
         "Неизвестный формат файла!"},
    };
    for (const Case &C : Cases) {
        // Every case gets the same answer, so only the file's content differs between them.
        const TCliRun Run = RunCli({Ls, C.File}, "master\n");
        EXPECT_EQ(Run.Code, 1) << C.File.toStdString();
        EXPECT_TRUE(Run.Err.contains(C.Err))
            << C.File.toStdString() << ": " << Run.Err.toStdString();
    }
}

// No core dump while the master password is asked for (nor after: the switch is for good).
TEST(CliRead, CoreDumpsAreOff) {
    const TSampleFile File;
    QProcess Cli;
    // The binary is started directly rather than through RunCli, so the process is still alive and
    // waiting for the password when it is inspected.
    Cli.start(QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold-cli"), {Ls, File.Path()});
    ASSERT_TRUE(Cli.waitForStarted());
    // The check runs before anything is written to stdin, so core dumps must already be off while
    // the password is awaited.
    EXPECT_TRUE(CoreDumpsOff(Cli.processId()));
    Cli.write("master\n");
    // Closing stdin after the answer lets the command finish, and the 30-second wait bounds a
    // hang.
    Cli.closeWriteChannel();
    ASSERT_TRUE(Cli.waitForFinished(30000));
    EXPECT_EQ(Cli.exitCode(), 0);
}

// export writes the decrypted document as XML with tabs and CRLF line ends, with a warning about
// the passwords on stderr. The Form line carries the geometry stored in the sample file. The
// record addressed as a\/b\\c in paths appears with its plain title and its password.
TEST(CliRead, ExportPrintsTheWholeDocumentAndWarns) {
    const TSampleFile File;
    const TCliRun Run = File.Run({QStringLiteral("export")});
    ASSERT_EQ(Run.Code, 0) << Run.Err.toStdString();
    EXPECT_TRUE(Run.Err.contains("все пароли"));
    EXPECT_TRUE(Run.Out.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Keyfold>\r\n"
                                   "\t<Form Left=\"120\" Top=\"80\" Width=\"640\" Height=\"480\" "
                                   "TreeHeight=\"222\" />\r\n"));
    EXPECT_TRUE(Run.Out.contains("\t\t<PasswordRecord Title=\"a/b\\c\" Link=\"https://a.example\" "
                                 "Login=\"root\" Password=\"pw\" Comment=\"\" />\r\n"));
    EXPECT_TRUE(Run.Out.endsWith("</Keyfold>\r\n"));
}

// Each case gives the number of lines, the length of every line and the alphabet every character
// must come from. With no class flags the result is one 10-character line of letters and digits,
// and --special alone limits it to Special. --digits --upper uses Letters.mid(26), which drops the
// 26 lowercase letters and leaves uppercase and digits.
TEST(CliRead, GeneratesFromTheChosenClasses) {
    const QString Letters = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM0123456789";
    const QString Special = "~!@#$%^&*()_+|`-=\\/?'\";:[]{}";
    struct Case {
        QStringList Args;
        int Count, Length;
        QString Alphabet;
    } Cases[] = {
        {{"generate"}, 1, 10, Letters},
        {{"generate", "-L", "3", "-c", "100", "--special"}, 100, 3, Special},
        {{"generate", "--length=40", "--digits", "--upper"}, 1, 40, Letters.mid(26)},
    };
    for (const Case &C : Cases) {
        const TCliRun Run = RunCli(C.Args);
        ASSERT_EQ(Run.Code, 0) << Run.Err.toStdString();
        // SkipEmptyParts drops the empty piece after the final newline, so the number of lines
        // equals the requested count.
        const QStringList Lines = Run.Out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(Lines.size(), C.Count);
        for (const QString &Line : Lines) {
            EXPECT_EQ(Line.size(), C.Length);
            for (QChar Ch : Line)
                EXPECT_TRUE(C.Alphabet.contains(Ch)) << Line.toStdString();
        }
    }
    // -c 101 is a usage error while -c 100 passes above; a non-numeric length is a usage error
    // too.
    EXPECT_EQ(RunCli({"generate", "-c", "101"}).Code, 2);
    EXPECT_EQ(RunCli({"generate", "-L", "x"}).Code, 2);
}

// Help for the program or for a command exits 0, while no arguments or an unknown command exits 2.
// Out and Err are joined because the test does not fix which stream carries the text.
TEST(CliRead, HelpAndUsage) {
    struct Case {
        QStringList Args;
        int Code;
        QString Text;
    } Cases[] = {
        {{"--help"}, 0, "Справка по команде"},         {{"show", "--help"}, 0, "--show-password"},
        {{"add", "-h"}, 0, "--password-prompt"},       {{}, 2, "Использование"},
        {{"bogus"}, 2, "Неизвестная команда «bogus»"}, {{"--version"}, 0, "keyfold-cli 1."},
    };
    for (const Case &C : Cases) {
        const TCliRun Run = RunCli(C.Args);
        EXPECT_EQ(Run.Code, C.Code) << C.Args.join(' ').toStdString();
        EXPECT_TRUE((Run.Out + Run.Err).contains(C.Text)) << C.Args.join(' ').toStdString();
    }
}
