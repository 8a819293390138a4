#include "cli_helpers.h"
#include "directory/utf8_text.h"
#include <QFile>
#include <QProcess>

const TWindowGeometry TSampleFile::Geometry{120, 80, 640, 480, 222};

TCliRun RunCli(const QStringList &Args, const QByteArray &Input) {
    QProcess Process;
    Process.start(QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold-cli"), Args);
    Process.waitForStarted();
    Process.write(Input);
    Process.closeWriteChannel();
    Process.waitForFinished(30000);
    TCliRun Run;
    Run.Code = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Run.Out = Utf8Text(Process.readAllStandardOutput().toStdString());
    Run.Err = Utf8Text(Process.readAllStandardError().toStdString());
    return Run;
}

TLoaded Load(const QString &FileName, const QString &Password) {
    TLoaded Loaded;
    const TLoadResult Result = LoadDirectory(FileName, Password, *Loaded.Model);
    Loaded.Outcome = Result.Outcome;
    Loaded.Geometry = Result.Geometry;
    return Loaded;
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
    const QModelIndex Dup = Model.AddGroup({}, QStringLiteral("Dup"));
    AddRecord(Model, Dup, QStringLiteral("Twin"));
    AddRecord(Model, Dup, QStringLiteral("Twin"));
    SaveDirectory(FPath, QString::fromLatin1(Password), Model, Geometry);
}

QByteArray TSampleFile::Bytes() const {
    QFile File(FPath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

TCliRun TSampleFile::Run(QStringList Args, const QByteArray &Input) const {
    Args.insert(1, FPath);
    return RunCli(Args, Input);
}

QString TSampleFile::Export() const {
    return Run({QStringLiteral("export")}).Out;
}

const TDirNode *Child(const TDirNode &Parent, const QString &Name) {
    for (const auto &C : Parent.Children)
        if (C->Text == Name)
            return C.get();
    return nullptr;
}

const TDirNode *Find(const TDirNode &Root, const QStringList &Names) {
    const TDirNode *Node = &Root;
    for (const QString &Name : Names)
        if (!(Node = Child(*Node, Name)))
            return nullptr;
    return Node;
}
