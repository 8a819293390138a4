// The wait for another program's lock: a modal box with a moving bar and "Не ждать", while
// the event loop keeps the window drawn and the lock is tried again every few milliseconds.
#include "directory/widgets/user_dialogs.h"
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

bool IUserDialogs::WaitWhileBusy(const QString &Text, const std::function<bool()> &TryAgain,
                                 int TimeoutMs) {
    QProgressDialog Box(Text, QStringLiteral("Не ждать"), 0, 0);
    Box.setObjectName(QStringLiteral("dlgBusyWait"));
    Box.setWindowTitle(QStringLiteral("Keyfold"));
    Box.setWindowModality(Qt::ApplicationModal);
    Box.setMinimumDuration(0);
    Box.setAutoClose(false);
    Box.setAutoReset(false);
    QEventLoop Loop;
    bool Taken = false;
    const QDeadlineTimer Deadline(TimeoutMs);
    QTimer Poll;
    Poll.setInterval(50);
    QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
        if (TryAgain()) {
            Taken = true;
            Loop.quit();
        } else if (Deadline.hasExpired()) {
            Loop.quit();
        }
    });
    QObject::connect(&Box, &QProgressDialog::canceled, &Loop, &QEventLoop::quit);
    Box.show();
    Poll.start();
    Loop.exec();
    return Taken;
}
