#pragma once
// The desktop session's lock, heard over D-Bus: the login manager's Lock signal for this
// session (system bus) and the screensaver's ActiveChanged(true) (session bus). Where Qt
// was built without D-Bus, or no bus answers, it stays silent.
#include <QObject>

class TDesktopLock : public QObject {
    Q_OBJECT
public:
    explicit TDesktopLock(QObject *Parent = nullptr);
    // Whether this build listens on D-Bus at all.
    static bool Available();

signals:
    void Locked();

public slots:
    // The D-Bus signals arrive here.
    void SessionLock();
    void ScreenSaverActiveChanged(bool Active);

private:
    void WatchLoginSession();
};
