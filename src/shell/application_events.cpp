#include "shell/application_events.h"
#include <QApplication>
#include <QKeyEvent>
#include <QStatusTipEvent>

TApplicationEvents::TApplicationEvents(QWidget *Window, const TCommandList &alMain)
    : QObject(Window), FWindow(Window), FCommands(alMain) {
    qApp->installEventFilter(this);
}

TApplicationEvents::~TApplicationEvents() {
    qApp->removeEventFilter(this);
}

bool TApplicationEvents::IsCommandShortcut(QObject *Watched, QEvent *Event) const {
    auto *Widget = qobject_cast<QWidget *>(Watched);
    if (!Widget || !FWindow || Widget->window() != FWindow)
        return false;
    const QKeySequence Pressed(static_cast<QKeyEvent *>(Event)->keyCombination());
    for (const TCommand *Command : FCommands.Commands())
        if (Command->isEnabled() && !Command->shortcut().isEmpty() &&
            Command->shortcut().matches(Pressed) == QKeySequence::ExactMatch)
            return true;
    return false;
}

bool TApplicationEvents::eventFilter(QObject *Watched, QEvent *Event) {
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
        if (IsCommandShortcut(Watched, Event)) {
            Event->ignore(); // not taken by the control: the shortcut map runs the command
            return true;
        }
        break;
    case QEvent::StatusTip: {
        // The tip climbs the parent chain; report each change of the hint once.
        const QString Tip = static_cast<QStatusTipEvent *>(Event)->tip();
        if (Tip != FLastHint) {
            FLastHint = Tip;
            emit Hint(Tip);
        }
        break;
    }
    default:
        break;
    }
    return false;
}
