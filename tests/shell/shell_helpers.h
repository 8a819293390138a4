#pragma once
// Shared pieces of the shell tests: a per-process settings folder and small helpers to drive
// the main window (scripted answers and file helpers come from the common test library).
#include "shell/main_window.h"
#include "widget_helpers.h"
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Points the settings (and the runtime folder) of this test process at a temporary folder,
// so tests never touch the user's settings and can run side by side.
void IsolateSettings();
void SetLastFile(const QString &Path);
QString LastFile();

// While it lives, the settings file cannot be written (a file stands where its folder
// should be).
class TBlockedSettings {
public:
    explicit TBlockedSettings(const QString &Folder);
    ~TBlockedSettings();
    TBlockedSettings(const TBlockedSettings &) = delete;
    TBlockedSettings &operator=(const TBlockedSettings &) = delete;

private:
    QByteArray FConfig;
};

// A main window on scripted dialogs; the tree commands that New needs are stood in for
// when no other part has bound them yet.
struct TWindowFixture {
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmKeyfold> Window;
    QTemporaryDir Folder;

    // StartUp: the first show still has to reopen the last file.
    explicit TWindowFixture(bool StartUp = false);
    QString Path(const QString &Name) const { return Folder.filePath(Name); }
    TFileSession &Session() { return Window->Session(); }
    // Creates a file through New with the given master password (one group "Новая группа").
    void CreateFile(const QString &Path, const QString &Password);
    // Opens a file through Open with the given typed password.
    void OpenFile(const QString &Path, const std::optional<QString> &Password);
    // The names of the top-level groups.
    QStringList TopLevel() const;
};

// The height of the tree's place (the splitter's upper pane: the tree, or the welcome view
// while no file is open).
int TreePlace(const TfrmKeyfold &Window);

// The names of the top-level groups of File, opened with Password in a window of its own.
QStringList ReopenedTopLevel(const QString &File, const QString &Password);
