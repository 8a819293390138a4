/*
 * Filters every event of the application on behalf of one main window. ShortcutOverride events
 * decide between the focused text field and the window's commands, and StatusTip events become
 * Hint signals. The object is parented to the window and removes its application-wide filter when
 * destroyed.
 */
#include "shell/application_events.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTextEdit>

TApplicationEvents::TApplicationEvents(QWidget *Window, const TCommandList &alMain)
    : QObject(Window), FWindow(Window), FCommands(alMain) {
    qApp->installEventFilter(this);
}

TApplicationEvents::~TApplicationEvents() {
    qApp->removeEventFilter(this);
}

bool TApplicationEvents::IsFieldTextKey(const QWidget *Widget, QKeyCombination Key) {
    // The keypad modifier is dropped so that a key from the number pad compares like its twin on
    // the main keyboard.
    const Qt::KeyboardModifiers Modifiers = Key.keyboardModifiers() & ~Qt::KeypadModifier;
    const bool TextKey =
        (Modifiers == Qt::ControlModifier &&
         QList<int>{Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_A, Qt::Key_Z, Qt::Key_Y}.contains(
             Key.key())) ||
        (Modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && Key.key() == Qt::Key_Z);
    if (!TextKey)
        return false;
    // Editable line, plain-text and rich-text fields own the text keys; any other widget, a
    // read-only field or no widget leaves them to the commands.
    if (const auto *Line = qobject_cast<const QLineEdit *>(Widget))
        return !Line->isReadOnly();
    if (const auto *Plain = qobject_cast<const QPlainTextEdit *>(Widget))
        return !Plain->isReadOnly();
    if (const auto *Rich = qobject_cast<const QTextEdit *>(Widget))
        return !Rich->isReadOnly();
    return false;
}

bool TApplicationEvents::IsCommandShortcut(QObject *Watched, QEvent *Event) const {
    auto *Widget = qobject_cast<QWidget *>(Watched);
    // Keys in other top-level windows, such as dialogs, never count; a destroyed window reads as
    // null through QPointer and matches nothing.
    if (!Widget || !FWindow || Widget->window() != FWindow)
        return false;
    const QKeyCombination Typed = static_cast<QKeyEvent *>(Event)->keyCombination();
    const QKeySequence Pressed(Typed);
    for (const TCommand *Command : FCommands.Commands())
        if (Command->isEnabled())
            for (const QKeySequence &Shortcut : Command->shortcuts())
                if (Shortcut.matches(Pressed) == QKeySequence::ExactMatch)
                    return true;
    return false;
}

bool TApplicationEvents::eventFilter(QObject *Watched, QEvent *Event) {
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
        // Accepting a ShortcutOverride delivers the key to the widget as a plain key press ahead
        // of the shortcut map; returning true stops further filtering of this event.
        if (IsFieldTextKey(qobject_cast<QWidget *>(Watched),
                           static_cast<QKeyEvent *>(Event)->keyCombination())) {
            // The field's own Cut, Copy, Paste, Select all, Undo or Redo, never a command.
            Event->accept();
            return true;
        }
        if (IsCommandShortcut(Watched, Event)) {
            Event->ignore(); // not taken by the control: the shortcut map runs the command
            return true;
        }
        break;
    case QEvent::StatusTip: {
        // The tip climbs the parent chain; report each change of the hint once.
        const QString Tip = static_cast<QStatusTipEvent *>(Event)->tip();
        // Comparing with the last hint keeps repeated tips from re-emitting, while an empty tip is
        // still reported once when the hint clears.
        if (Tip != FLastHint) {
            FLastHint = Tip;
            emit Hint(Tip);
        }
        break;
    }
    default:
        break;
    }
    // Events not handled above, tips included, go on to their targets.
    return false;
}
