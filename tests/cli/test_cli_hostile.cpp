// keyfold-cli on hostile and unusual files, run under limits: a deep tree, texts that would
// take gigabytes, endless password input, a read-only file, a file size limit.
#include "cli_helpers.h"
#include "container/kxml.h"
#include "hostile_documents.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr const char *Password = "master";

// A sanitizer's shadow memory needs more address space than any limit here allows: such a
// build runs the same commands without the limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif
const QString Cli = QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold-cli");

// Runs the shell line Script with $CLI the built program and $F File, under a limit of
// MemoryKiB of address space (none under a sanitizer); the master password on standard input.
TCliRun RunLimited(const QString &Script, const QString &File, int MemoryKiB,
                   const QByteArray &Input = "master\n", const QString &Program = Cli) {
    const QString Line =
        Sanitized ? Script : QStringLiteral("ulimit -v %1; %2").arg(MemoryKiB).arg(Script);
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("CLI"), Program);
    Environment.insert(QStringLiteral("F"), File);
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), Line});
    Process.waitForStarted();
    Process.write(Input);
    Process.closeWriteChannel();
    Process.waitForFinished(120000);
    TCliRun Run;
    Run.Code = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Run.Out = QString::fromUtf8(Process.readAllStandardOutput());
    Run.Err = QString::fromUtf8(Process.readAllStandardError());
    return Run;
}

// A sealed file whose compressed part is C as it stands (its length field included).
void WriteSealed(const QString &Path, std::string C) {
    kXMLWriter Writer;
    Writer.Text = std::move(C);
    Writer.Seal(Password);
    Writer.SaveToFile(QFile::encodeName(Path).toStdString());
}

void WriteDocument(const QString &Path, const std::string &Document) {
    kXMLWriter Writer;
    Writer.Text = Document;
    Writer.Compress();
    Writer.Seal(Password);
    Writer.SaveToFile(QFile::encodeName(Path).toStdString());
}

// The compressed part declaring Length bytes, with a zlib stream of Count bytes of Filler
// (made piece by piece: a bomb's inflated size never exists here).
std::string Declared(std::uint32_t Length, std::size_t Count, char Filler) {
    std::string C(4, '\0');
    for (int Byte = 0; Byte < 4; ++Byte)
        C[Byte] = static_cast<char>(Length >> (8 * Byte));
    z_stream Z{};
    deflateInit2(&Z, 1, Z_DEFLATED, 15, 8, Z_RLE);
    std::string Piece(1 << 20, Filler);
    char Out[1 << 16];
    for (std::size_t Left = Count;;) {
        const std::size_t Now = std::min(Left, Piece.size());
        Left -= Now;
        Z.next_in = reinterpret_cast<Bytef *>(Piece.data());
        Z.avail_in = static_cast<uInt>(Now);
        do {
            Z.next_out = reinterpret_cast<Bytef *>(Out);
            Z.avail_out = sizeof Out;
            deflate(&Z, Left == 0 ? Z_FINISH : Z_NO_FLUSH);
            C.append(Out, sizeof Out - Z.avail_out);
        } while (Z.avail_out == 0);
        if (Left == 0)
            break;
    }
    deflateEnd(&Z);
    return C;
}

} // namespace

// Every line of `ls -R` is a full path, so its output grows with the square of the depth; its
// memory must not: 20 000 levels once took about 0.9 GB.
TEST(CliHostile, ADeepTreeIsListedInLittleMemory) {
    QTemporaryDir Dir;
    const QString Deep = Dir.filePath(QStringLiteral("deep.psw"));
    WriteDocument(Deep, DeepDocument(200000));
    const TCliRun Top = RunLimited(QStringLiteral("\"$CLI\" ls \"$F\""), Deep, 400 * 1024);
    EXPECT_EQ(Top.Code, 0) << Top.Err.toStdString();
    EXPECT_EQ(Top.Out, QStringLiteral("a/\n"));
    const TCliRun Found =
        RunLimited(QStringLiteral("\"$CLI\" search \"$F\" deep | wc -c"), Deep, 400 * 1024);
    EXPECT_EQ(Found.Out.trimmed(), QString::number(2 * 200000 + 5)) << Found.Err.toStdString();

    const QString Listed = Dir.filePath(QStringLiteral("listed.psw"));
    WriteDocument(Listed, DeepDocument(20000));
    const TCliRun All =
        RunLimited(QStringLiteral("(\"$CLI\" ls -R \"$F\"; echo \"status $?\" >&2) | wc -l"),
                   Listed, 400 * 1024);
    EXPECT_EQ(All.Out.trimmed(), QStringLiteral("20001"));
    EXPECT_EQ(All.Err, QStringLiteral("status 0\n"));
}

// Files of a few megabytes that declare or inflate to gigabytes are refused, or read, within
// a fixed memory limit; nothing aborts.
TEST(CliHostile, TextsOfGigabytesAreRefusedInBoundedMemory) {
    QTemporaryDir Dir;
    struct Case {
        const char *Name;
        std::string C;
        QString Err;
    } Cases[] = {
        // declares 2^31 - 1 bytes over 2 MB of stream
        {"declared.psw", Declared(0x7FFFFFFFu, 2 << 20, 'x'),
         "Файл повреждён или слишком велик.\n"},
        // a zlib bomb declaring 4 GiB - 1
        {"bomb.psw", Declared(0xFFFFFFFFu, 64u << 20, '\0'), "Файл повреждён или слишком велик.\n"},
        // a bomb declaring a text within the bound: inflated no further than that
        {"bounded.psw", Declared(128u << 20, 160u << 20, '\0'),
         "Файл повреждён: В файле нет каталога паролей.\n"},
        // a filler that triples in UTF-8
        {"filler.psw", Declared(64u << 20, 64u << 20, '\x88'),
         "Файл повреждён: В файле нет каталога паролей.\n"},
    };
    for (const Case &C : Cases) {
        const QString Path = Dir.filePath(QString::fromLatin1(C.Name));
        WriteSealed(Path, C.C);
        const TCliRun Run = RunLimited(QStringLiteral("\"$CLI\" ls \"$F\""), Path, 800 * 1024);
        EXPECT_EQ(Run.Code, 1) << C.Name;
        EXPECT_EQ(Run.Err, C.Err) << C.Name;
    }
    // Where memory runs out on the way (the filler's UTF-8 form), the same clear message.
    if (Sanitized)
        GTEST_SKIP() << "no memory limit under the sanitizer";
    const TCliRun Short = RunLimited(QStringLiteral("\"$CLI\" ls \"$F\""),
                                     Dir.filePath(QStringLiteral("filler.psw")), 200 * 1024);
    EXPECT_EQ(Short.Code, 1);
    EXPECT_EQ(Short.Err, QStringLiteral("Файл повреждён или слишком велик.\n"));
}

TEST(CliHostile, APasswordLineIsAtMost4096Bytes) {
    const TSampleFile File;
    const TCliRun Endless = RunLimited(QStringLiteral("cat /dev/zero | \"$CLI\" ls \"$F\""),
                                       File.Path(), 400 * 1024, {});
    EXPECT_EQ(Endless.Code, 1);
    EXPECT_EQ(Endless.Err, QStringLiteral("Пароль длиннее 4096 байт\n"));
    for (const int Length : {4096, 4097}) {
        const TCliRun Run = File.Run({QStringLiteral("ls")}, QByteArray(Length, 'x') + "\r\n");
        EXPECT_EQ(Run.Err, Length == 4096 ? QStringLiteral("Неверный пароль!\n")
                                          : QStringLiteral("Пароль длиннее 4096 байт\n"));
    }
}

// A file of bare tags: 700,000 empty records in 2 MiB of text, which would take 170 MB as a
// tree, is refused within the bound of 4 times its text.
TEST(CliHostile, MillionsOfBareRecordsAreRefused) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("bare.psw"));
    std::string Bare;
    for (int I = 0; I < 700000; ++I)
        Bare += "<a>";
    WriteDocument(Path, "<Keyfold><PasswordGroup Name=\"g\" Expanded=\"0\">" + Bare +
                            "</PasswordGroup></Keyfold>");
    const TCliRun Run = RunLimited(QStringLiteral("\"$CLI\" ls \"$F\""), Path, 800 * 1024);
    EXPECT_EQ(Run.Code, 1);
    EXPECT_EQ(Run.Err, QStringLiteral("Файл повреждён или слишком велик.\n"));
}

// The superuser ignores file modes, so a read-only file is read as `nobody`. That user may
// not reach the built program (a checkout inside a private folder): it runs a copy of it in a
// folder of its own that every user can enter, or the test is skipped when none exists.
class TForeignRunner {
public:
    TForeignRunner() {
        if (geteuid() != 0) {
            FProgram = Cli;
            return;
        }
        if (!FDir.isValid() || chmod(QFile::encodeName(FDir.path()).constData(), 0755) != 0)
            return;
        const QString Copy = FDir.filePath(QStringLiteral("keyfold-cli"));
        if (!QFile::copy(Cli, Copy) || chmod(QFile::encodeName(Copy).constData(), 0755) != 0)
            return;
        // Every folder above the copy must let that user through.
        if (QProcess::execute(QStringLiteral("runuser"),
                              {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                               QStringLiteral("test"), QStringLiteral("-x"), Copy}) == 0)
            FProgram = Copy;
    }
    // Empty when no program can be run as that user.
    const QString &Program() const { return FProgram; }
    QString Prefix() const {
        return geteuid() == 0 ? QStringLiteral("runuser -u nobody -- ") : QString();
    }

private:
    QTemporaryDir FDir;
    QString FProgram;
};

// A read-only file is read; a change to it is refused, saying why, and leaves it as it was.
TEST(CliHostile, AReadOnlyFileIsReadAndNeverWritten) {
    const TForeignRunner Runner;
    if (Runner.Program().isEmpty())
        GTEST_SKIP() << "the user nobody can reach no copy of keyfold-cli under "
                     << QDir::tempPath().toStdString() << " (set TMPDIR to a folder it can enter)";
    const TSampleFile File;
    const QByteArray Before = File.Bytes();
    const QByteArray Folder = QFile::encodeName(QFileInfo(File.Path()).absolutePath());
    ASSERT_EQ(chmod(Folder.constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(File.Path()).constData(), 0444), 0);
    const TCliRun Listed = RunLimited(Runner.Prefix() + QStringLiteral("\"$CLI\" ls \"$F\""),
                                      File.Path(), 400 * 1024, "master\n", Runner.Program());
    EXPECT_EQ(Listed.Code, 0) << Listed.Err.toStdString();
    EXPECT_EQ(Listed.Out, QStringLiteral("Mail/\nWork/\nDup/\n"));
    const TCliRun Changed = File.Run({QStringLiteral("mkdir"), QStringLiteral("New")});
    EXPECT_EQ(Changed.Code, 1);
    EXPECT_TRUE(Changed.Err.endsWith(
        QStringLiteral("sample.psw: файл только для чтения. Файл не изменён.\n")))
        << Changed.Err.toStdString();
    EXPECT_EQ(File.Bytes(), Before);
}

// Over a file size limit the save fails with the usual message instead of a silent death by
// signal, and leaves neither a temporary file nor a changed file.
TEST(CliHostile, ASaveOverTheFileSizeLimitFailsClearly) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("big.psw"));
    std::string Document = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<Keyfold>\r\n"
                           "<PasswordGroup Name=\"g\" Expanded=\"0\">\r\n";
    for (int I = 0; I < 2000; ++I)
        Document += "<PasswordRecord Title=\"r" + std::to_string(I) +
                    "\" Link=\"\" Login=\"\" Password=\"" + std::to_string(I * 7919u * 104729u) +
                    "\" Comment=\"\" />\r\n";
    WriteDocument(Path, Document + "</PasswordGroup>\r\n</Keyfold>\r\n");
    const QByteArray Before = FileBytes(Path);
    ASSERT_GT(Before.size(), 8 * 1024);
    const TCliRun Run =
        RunLimited(QStringLiteral("ulimit -f 8; \"$CLI\" mkdir \"$F\" New"), Path, 400 * 1024);
    EXPECT_EQ(Run.Code, 1);
    EXPECT_TRUE(
        Run.Err.startsWith(QStringLiteral("Не удалось записать файл ")) &&
        Run.Err.endsWith(QStringLiteral(": файл больше допустимого размера. Файл не изменён.\n")))
        << Run.Err.toStdString();
    EXPECT_EQ(FileBytes(Path), Before);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
