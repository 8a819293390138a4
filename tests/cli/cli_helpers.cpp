/*
 * Test helpers that run the keyfold-cli binary as a child process and build a sample password
 * file. RunCli writes Input to its standard input, waits up to 30 seconds and returns the exit
 * code and decoded output. TSampleFile saves a fixed tree, protected with Password and carrying
 * Geometry, to sample.psw in FDir. Its Run inserts that path as the second argument.
 */
#include "cli_helpers.h"
#include "directory/utf8_text.h"
#include <QFile>
#include <QProcess>
#include <stdexcept>

const TWindowGeometry TSampleFile::Geometry{120, 80, 640, 480, 222};

TCliRun RunCli(const QStringList &Args, const QByteArray &Input) {
    QProcess Process;
    // KEYFOLD_BINARY_DIR is a string macro joined to the literal at compile time.
    Process.start(QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold-cli"), Args);
    if (!Process.waitForStarted())
        throw std::runtime_error("keyfold-cli did not start: " +
                                 Process.errorString().toStdString());
    Process.write(Input);
    // Closing the write channel gives the process end of input, so a command that reads all of
    // standard input can finish.
    Process.closeWriteChannel();
    if (!Process.waitForFinished(30000)) {
        // Killing and then waiting reaps the process before the exception leaves, so no child
        // outlives the test.
        Process.kill();
        Process.waitForFinished();
        throw std::runtime_error("keyfold-cli did not finish within 30 s");
    }
    TCliRun Run;
    // After a crash the exit code carries no meaning, so -1 is reported instead.
    Run.Code = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Run.Out = Utf8Text(Process.readAllStandardOutput().toStdString());
    Run.Err = Utf8Text(Process.readAllStandardError().toStdString());
    return Run;
}

namespace {

void AddRecord(TDirectoryModel &Model, const QModelIndex &Group, const QString &Title,
               const QString &Login = {}, const QString &Password = {}, const QString &Comment = {},
               const QString &Link = QStringLiteral("http://")) {
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = Title;
    Record->Link = Link;
    Record->Login = Login;
    Record->Password = Password;
    Record->Comment = Comment;
    Model.AddRecord(Group, std::move(Record));
}

} // namespace

TSampleFile::TSampleFile() : FPath(FDir.filePath(QStringLiteral("sample.psw"))) {
    TDirectoryModel Model;
    const QModelIndex Mail = Model.AddGroup({}, QStringLiteral("Mail"));
    Model.SetExpanded(Mail, true);
    AddRecord(Model, Mail, QStringLiteral("Example mailbox"), QStringLiteral("example"),
              QStringLiteral("secret1"), QStringLiteral("two\nlines"));
    const QModelIndex Work = Model.AddGroup({}, QStringLiteral("Work"));
    Model.AddGroup(Work, QStringLiteral("Servers"));
    AddRecord(Model, Work, QStringLiteral("a/b\\c"), QStringLiteral("root"), QStringLiteral("pw"),
              {}, QStringLiteral("https://a.example"));
    // Two records with the same title in one group exercise how the CLI handles duplicate titles.
    const QModelIndex Dup = Model.AddGroup({}, QStringLiteral("Dup"));
    AddRecord(Model, Dup, QStringLiteral("Twin"));
    AddRecord(Model, Dup, QStringLiteral("Twin"));
    SaveDirectory(FPath, QString::fromLatin1(Password), Model, Geometry);
}

QByteArray TSampleFile::Bytes() const {
    return FileBytes(FPath);
}

TCliRun TSampleFile::Run(QStringList Args, const QByteArray &Input) const {
    // The file comes right after the command, for example {"export"} becomes {"export", path}.
    Args.insert(1, FPath);
    return RunCli(Args, Input);
}

QString TSampleFile::Export() const {
    // Runs export with empty input and returns only the standard output; the exit code and errors
    // are dropped.
    return Run({QStringLiteral("export")}).Out;
}
