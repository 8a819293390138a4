/*
 * Test helpers that point the XDG config and runtime folders at temporary places, read and write
 * the last-file setting, and drive a TfrmKeyfold window whose dialogs answer from the queues of
 * TScriptedDialogs. The fixture's file helpers queue every answer a command will need and only
 * then execute the command, so the queues must be filled before Execute runs. TBlockedSettings
 * swaps the config folder for one where a plain file stands in place of the settings folder. It
 * puts the previous value back when it is destroyed, so a blocked stretch ends with its scope.
 */
#include "shell_helpers.h"
#include "shell/settings.h"
#include "shell/tray.h"
#include <QDir>
#include <QFile>

void IsolateSettings() {
    // Static, so the folder lives, and the environment keeps pointing into it, until the process
    // ends; a second call reuses the same folder.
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

// FConfig keeps the previous XDG_CONFIG_HOME so the destructor can restore it.
TBlockedSettings::TBlockedSettings(const QString &Folder) : FConfig(qgetenv("XDG_CONFIG_HOME")) {
    QDir().mkpath(Folder);
    QFile(Folder + QStringLiteral("/Keyfold")).open(QIODevice::WriteOnly); // not a folder
    qputenv("XDG_CONFIG_HOME", Folder.toUtf8());
}

TBlockedSettings::~TBlockedSettings() {
    qputenv("XDG_CONFIG_HOME", FConfig);
}

TWindowFixture::TWindowFixture(bool StartUp) : Window(std::make_unique<TfrmKeyfold>(Dialogs)) {
    if (!StartUp)
        Window->FStartPending = false;                  // showing the window reopens nothing
    Window->Tray().TrayAvailable = [] { return true; }; // as on a desktop with a tray
    TCommand *RootAdd = Window->Command(TCommandId::aGroupRootAdd);
    if (!RootAdd->OnExecute)
        RootAdd->OnExecute = [this] {
            Window->Model().AddGroup({}, QStringLiteral("Новая группа"));
        };
}

void TWindowFixture::CreateFile(const QString &Path, const QString &Password) {
    // One confirmation, one save name and the password twice are queued before New runs and takes
    // its answers from them.
    Dialogs.Confirms.push_back(true);
    Dialogs.SaveNames.push_back(Path);
    Dialogs.Passwords.push_back(Password);
    Dialogs.Passwords.push_back(Password);
    Window->Command(TCommandId::aNew)->Execute();
}

void TWindowFixture::OpenFile(const QString &Path, const std::optional<QString> &Password) {
    Dialogs.OpenNames.push_back(Path);
    Dialogs.Passwords.push_back(Password);
    Window->Command(TCommandId::aOpen)->Execute();
}

QStringList TWindowFixture::TopLevel() const {
    QStringList Names;
    TDirectoryModel &Model = Window->Model();
    for (int Row = 0; Row < Model.rowCount(); ++Row)
        Names << Model.index(Row, 0).data().toString();
    return Names;
}

// A separate fixture with no startup reopen, so the file is read from disk rather than from the
// first window's memory.
QStringList ReopenedTopLevel(const QString &File, const QString &Password) {
    TWindowFixture Fresh;
    Fresh.OpenFile(File, Password);
    return Fresh.TopLevel();
}
