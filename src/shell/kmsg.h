#pragma once
// The program's real modal questions: message boxes without owner window, the master-password
// prompt and the file dialogs, behind the IUserDialogs interface that the rest uses.
#include "directory/widgets/password_dlg.h"
#include "directory/widgets/user_dialogs.h"
#include <memory>

// Question icon, Yes and No; Escape and the close box do nothing. True only for Yes.
bool ConfirmBox(const QString &Caption, const QString &Text);
// Error icon and one OK button.
void ErrorBox(const QString &Caption, const QString &Text);

// The folder the file dialogs start in: the last file's folder, or the user's home folder
// when there is no last file or its folder is gone.
QString FileDialogFolder(const QString &LastFile);

class TQtUserDialogs : public IUserDialogs {
public:
    TQtUserDialogs();
    ~TQtUserDialogs() override;

    bool ConfirmBox(const QString &Caption, const QString &Text) override;
    std::optional<bool> AskYesNo(const QString &Caption, const QString &Text) override;
    void ErrorBox(const QString &Caption, const QString &Text) override;
    void ExceptionBox(const QString &Message) override;
    std::optional<QString> AskPassword(const QString &Prompt) override;
    std::optional<QString> AskFilePassword(const QString &Prompt, const QString &FileName) override;
    std::optional<QString> AskNewPassword(const QString &Prompt) override;
    std::optional<QString> SaveFileName() override;
    std::optional<QString> OpenFileName() override;
    // A small window-modal box with Text and a moving bar while Work runs.
    void Wait(const QString &Text, const std::function<void()> &Work) override;
    // A small modal box with a moving bar and "Не ждать".
    bool WaitWhileBusy(const QString &Text, const std::function<bool()> &TryAgain,
                       int TimeoutMs) override;

    TPasswordDlg &PasswordDlg() { return *FPasswordDlg; }

private:
    std::unique_ptr<TPasswordDlg> FPasswordDlg;
};
