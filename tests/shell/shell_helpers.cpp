#include "shell_helpers.h"
#include "container/kxml.h"
#include "directory/directory_file.h"
#include "shell/settings.h"
#include <QFile>

namespace {
// The next scripted answer; Cancel when none is left.
QString NextOrCancel(std::deque<std::optional<QString>> &Queue, bool &Cancelled) {
    Cancelled = Queue.empty() || !Queue.front();
    const QString Answer = Cancelled ? QString() : *Queue.front();
    if (!Queue.empty())
        Queue.pop_front();
    return Answer;
}

std::optional<QString> Next(std::deque<std::optional<QString>> &Queue) {
    bool Cancelled = false;
    const QString Answer = NextOrCancel(Queue, Cancelled);
    if (Cancelled)
        return std::nullopt;
    return Answer;
}
} // namespace

bool TScriptedDialogs::ConfirmBox(const QString &Caption, const QString &Text) {
    Log << QStringLiteral("Confirm|%1|%2").arg(Caption, Text);
    if (Confirms.empty())
        return false;
    const bool Answer = Confirms.front();
    Confirms.pop_front();
    return Answer;
}

std::optional<bool> TScriptedDialogs::AskYesNo(const QString &Caption, const QString &Text) {
    if (Dismissed == 0)
        return ConfirmBox(Caption, Text);
    --Dismissed;
    Log << QStringLiteral("Confirm|%1|%2").arg(Caption, Text);
    return std::nullopt;
}

void TScriptedDialogs::ErrorBox(const QString &Caption, const QString &Text) {
    Log << QStringLiteral("Error|%1|%2").arg(Caption, Text);
}

void TScriptedDialogs::ExceptionBox(const QString &Message) {
    Log << QStringLiteral("Exception|%1").arg(Message);
}

std::optional<QString> TScriptedDialogs::AskPassword(const QString &Prompt) {
    Log << QStringLiteral("Password|%1").arg(Prompt);
    return Next(Passwords);
}

std::optional<QString> TScriptedDialogs::SaveFileName() {
    Log << QStringLiteral("Save");
    return Next(SaveNames);
}

std::optional<QString> TScriptedDialogs::OpenFileName() {
    Log << QStringLiteral("Open");
    return Next(OpenNames);
}

QStringList TScriptedDialogs::Asked(const QString &Kind) const {
    QStringList Result;
    for (const QString &Entry : Log)
        if (Entry.section(QLatin1Char('|'), 0, 0) == Kind)
            Result << Entry.section(QLatin1Char('|'), 1);
    return Result;
}

bool TScriptedDialogs::AllAnswered() const {
    return Confirms.empty() && Passwords.empty() && SaveNames.empty() && OpenNames.empty();
}

void IsolateSettings() {
    static QTemporaryDir Home;
    qputenv("XDG_CONFIG_HOME", Home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", Home.path().toUtf8());
}

void SetLastFile(const QString &Path) {
    WriteSetting(QStringLiteral("start"), QStringLiteral("last_file"), Path);
}

QString LastFile() {
    return ReadSetting(QStringLiteral("start"), QStringLiteral("last_file"), {});
}

TWindowFixture::TWindowFixture(bool StartUp) : Window(std::make_unique<TfrmKeyfold>(Dialogs)) {
    if (!StartUp)
        Window->FStartPending = false; // showing the window reopens nothing
    TCommand *RootAdd = Window->Command(QStringLiteral("aGroupRootAdd"));
    if (!RootAdd->OnExecute)
        RootAdd->OnExecute = [this] {
            Window->Model().AddGroup({}, QStringLiteral("Новая группа"));
        };
}

void TWindowFixture::CreateFile(const QString &Path, const QString &Password) {
    Dialogs.Confirms.push_back(true);
    Dialogs.SaveNames.push_back(Path);
    Dialogs.Passwords.push_back(Password);
    Dialogs.Passwords.push_back(Password);
    Window->Command(QStringLiteral("aNew"))->Execute();
}

void TWindowFixture::OpenFile(const QString &Path, const std::optional<QString> &Password) {
    Dialogs.OpenNames.push_back(Path);
    Dialogs.Passwords.push_back(Password);
    Window->Command(QStringLiteral("aOpen"))->Execute();
}

QStringList TWindowFixture::TopLevel() const {
    QStringList Names;
    TDirectoryModel &Model = Window->Model();
    for (int Row = 0; Row < Model.rowCount(); ++Row)
        Names << Model.index(Row, 0).data().toString();
    return Names;
}

void WriteSealedFile(const QString &Path, const QString &Password, const std::string &Document) {
    kXMLWriter Writer;
    Writer.Text = Document;
    Writer.Compress();
    Writer.Seal(PasswordBytes(Password));
    Writer.SaveToFile(QFile::encodeName(Path).toStdString());
}

QByteArray FileBytes(const QString &Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}
