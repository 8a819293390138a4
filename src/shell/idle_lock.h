#pragma once
// The idle lock: after a set time without keyboard or mouse input to the program, and when
// the desktop session locks (over D-Bus where Qt has it), asks for the window to lock.
// Before asking, it cancels any modal dialog that is open, as its Cancel button would.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class TDesktopLock;

class TIdleLock : public QObject {
    Q_OBJECT
public:
    // ShouldLock tells whether there is anything to lock now (a file open, not yet locked).
    TIdleLock(std::function<bool()> ShouldLock, QObject *Parent);
    ~TIdleLock() override;

    // 0 switches the lock off; N minutes switch it on, the desktop session's lock included.
    void SetMinutes(int Minutes);
    int Minutes() const { return FMinutes; }
    int Interval() const { return FInterval; }
    // The wait in milliseconds (SetMinutes sets it; tests shorten it).
    void SetInterval(int Milliseconds);

    QTimer *Timer() const { return FTimer; }
    // The timer fired: asks for the lock when there was no input for the whole wait,
    // otherwise waits for the rest of it.
    void TimerTimer();
    // Cancels open modal dialogs, then emits LockRequested (the desktop session locked, or
    // the wait ran out), when the lock is on and there is anything to lock.
    void RequestLock();

signals:
    void LockRequested();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FinishLock(int Tries);

    std::function<bool()> FShouldLock;
    QTimer *FTimer;
    QElapsedTimer FLastInput;
    TDesktopLock *FDesktopLock = nullptr;
    int FMinutes = 0;
    int FInterval = 0; // ms
};
