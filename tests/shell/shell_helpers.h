#pragma once
// Shared pieces of the shell tests: scripted answers to the program's modal questions, a
// per-process settings folder, and small helpers to drive the main window.
#include "directory/widgets/user_dialogs.h"
#include "shell/main_window.h"
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>

// Answers every modal question from queues and logs each question asked:
// "Confirm|caption|text", "Error|caption|text", "Exception|message", "Password|prompt",
// "Save", "Open". A question with no scripted answer is logged and answered with Cancel/No.
class TScriptedDialogs : public IUserDialogs {
public:
    std::deque<bool> Confirms;
    std::deque<std::optional<QString>> Passwords;
    std::deque<std::optional<QString>> SaveNames;
    std::deque<std::optional<QString>> OpenNames;
    QStringList Log;
    // The next Yes/No questions closed without an answer (as the idle lock closes them).
    int Dismissed = 0;

    bool ConfirmBox(const QString &Caption, const QString &Text) override;
    std::optional<bool> AskYesNo(const QString &Caption, const QString &Text) override;
    void ErrorBox(const QString &Caption, const QString &Text) override;
    void ExceptionBox(const QString &Message) override;
    std::optional<QString> AskPassword(const QString &Prompt) override;
    std::optional<QString> SaveFileName() override;
    std::optional<QString> OpenFileName() override;

    // The logged questions of one kind ("Error", "Password", ...).
    QStringList Asked(const QString &Kind) const;
    bool AllAnswered() const;
};

// Points the settings (and the runtime folder) of this test process at a temporary folder,
// so tests never touch the user's settings and can run side by side.
void IsolateSettings();
void SetLastFile(const QString &Path);
QString LastFile();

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

// Writes a sealed file holding the given document text (ASCII), as the program would.
void WriteSealedFile(const QString &Path, const QString &Password, const std::string &Document);
// The bytes of a file, to tell whether anything wrote it.
QByteArray FileBytes(const QString &Path);
