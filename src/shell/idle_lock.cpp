#include "shell/idle_lock.h"
#include "shell/desktop_lock.h"
#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace {
bool IsInput(QEvent::Type Type) {
    switch (Type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

// A modal dialog opened inside another one's handler may follow the one cancelled; a few
// rounds are enough for the longest chain of questions the program asks.
constexpr int MaxModalRounds = 8;
} // namespace

TIdleLock::TIdleLock(std::function<bool()> ShouldLock, QObject *Parent)
    : QObject(Parent), FShouldLock(std::move(ShouldLock)), FTimer(new QTimer(this)) {
    FTimer->setObjectName(QStringLiteral("IdleTimer"));
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TIdleLock::TimerTimer);
    FLastInput.start();
    qApp->installEventFilter(this);
}

TIdleLock::~TIdleLock() {
    qApp->removeEventFilter(this);
}

void TIdleLock::SetMinutes(int Minutes) {
    FMinutes = qMax(0, Minutes);
    if (FMinutes > 0 && !FDesktopLock) {
        FDesktopLock = new TDesktopLock(this);
        connect(FDesktopLock, &TDesktopLock::Locked, this, &TIdleLock::RequestLock);
    }
    SetInterval(FMinutes * 60000);
}

void TIdleLock::SetInterval(int Milliseconds) {
    FInterval = qMax(0, Milliseconds);
    FLastInput.restart();
    if (FMinutes > 0)
        FTimer->start(FInterval);
    else
        FTimer->stop();
}

bool TIdleLock::eventFilter(QObject *Watched, QEvent *Event) {
    if (IsInput(Event->type())) {
        // Cheap on every mouse move: the clock restarts, the timer only when it stopped.
        FLastInput.restart();
        if (FMinutes > 0 && !FTimer->isActive())
            FTimer->start(FInterval);
    }
    return QObject::eventFilter(Watched, Event);
}

void TIdleLock::TimerTimer() {
    if (FMinutes == 0)
        return;
    const qint64 Left = FInterval - FLastInput.elapsed();
    if (Left > 0) {
        FTimer->start(int(Left));
        return;
    }
    RequestLock(); // the timer waits for the next input
}

void TIdleLock::RequestLock() {
    if (FMinutes > 0 && FShouldLock())
        FinishLock(MaxModalRounds);
}

void TIdleLock::FinishLock(int Tries) {
    QWidget *Modal = QApplication::activeModalWidget();
    if (!Modal) {
        if (FShouldLock())
            emit LockRequested();
        return;
    }
    if (Tries == 0)
        return; // a dialog that will not go: the next wait or desktop lock tries again
    if (auto *Dialog = qobject_cast<QDialog *>(Modal))
        Dialog->reject();
    else
        Modal->close();
    // The dialog's own handler goes on once its loop has ended; look again after it.
    QTimer::singleShot(0, this, [this, Tries] { FinishLock(Tries - 1); });
}
