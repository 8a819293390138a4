#pragma once
// Every modal question the program asks passes through this interface: the program shows
// real dialogs (message boxes without owner window, the master-password prompt, the file
// dialogs); tests answer them.
#include "directory/off_thread.h"
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    // Question icon, Yes and No (no Cancel); true only for Yes.
    virtual bool ConfirmBox(const QString &Caption, const QString &Text) = 0;
    // The same box for a question whose No throws something away: a box closed without an
    // answer (the idle lock cancels open dialogs) is nullopt, and the asker does neither.
    virtual std::optional<bool> AskYesNo(const QString &Caption, const QString &Text) {
        return ConfirmBox(Caption, Text);
    }
    // Error icon, one OK button.
    virtual void ErrorBox(const QString &Caption, const QString &Text) = 0;
    // The default error route's box: caption "Keyfold", error icon, OK.
    virtual void ExceptionBox(const QString &Message) = 0;
    // The master-password prompt with the given prompt line; nullopt on anything but OK.
    virtual std::optional<QString> AskPassword(const QString &Prompt) = 0;
    // The same prompt for one file, whose name it shows after the prompt line, so the user
    // knows which file's password is asked.
    virtual std::optional<QString> AskFilePassword(const QString &Prompt, const QString &FileName) {
        static_cast<void>(FileName);
        return AskPassword(Prompt);
    }
    // The same prompt for a new master password, showing the strength of what is typed.
    virtual std::optional<QString> AskNewPassword(const QString &Prompt) {
        return AskPassword(Prompt);
    }
    // The save dialog (asks before replacing) and the open dialog (file must exist), both in
    // the last file's folder (else the home folder), with the filters "Файлы Keyfold (*.psw)"
    // and "Все файлы (*)" and the default suffix psw; nullopt on Cancel.
    virtual std::optional<QString> SaveFileName() = 0;
    virtual std::optional<QString> OpenFileName() = 0;
    // Runs Work off the user-interface thread (RunOffThread) while the user is shown Text and
    // the window takes no input; returns when it is done, raising what Work raised. Without a
    // screen to show it on, the work alone.
    virtual void Wait(const QString &Text, const std::function<void()> &Work) {
        (void)Text;
        RunOffThread(Work);
    }
    // Another program holds the file: shows Text with a way to stop waiting and asks TryAgain
    // every few milliseconds while the event loop runs; true once it gives true, false when
    // TimeoutMs passed or the user stopped waiting. This default waits without a box.
    virtual bool WaitWhileBusy(const QString &Text, const std::function<bool()> &TryAgain,
                               int TimeoutMs) {
        Q_UNUSED(Text);
        QEventLoop Loop;
        bool Taken = false;
        const QDeadlineTimer Deadline(TimeoutMs);
        QTimer Poll;
        QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
            Taken = TryAgain();
            if (Taken || Deadline.hasExpired())
                Loop.quit();
        });
        Poll.start(PollMs);
        Loop.exec();
        return Taken;
    }
    static constexpr int PollMs = 50;
};
