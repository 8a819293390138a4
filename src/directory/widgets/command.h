#pragma once
// A command of the main window's command table: a QAction with a category and a handler.
// Execute() runs the handler only while the command is enabled, also when code calls it;
// from code an exception propagates to the caller, who is itself a command or event
// handler. From the user (button, menu, shortcut) the default error route catches it.
#include "directory/widgets/command_ids.h"
#include <QAction>
#include <QList>
#include <exception>
#include <functional>

class TCommand : public QAction {
    Q_OBJECT
public:
    TCommand(TCommandId Id, const QString &Category, QObject *Parent);

    // Runs the handler when enabled; returns whether it ran. Exceptions propagate.
    bool Execute();

    const TCommandId Id;
    QString Category;
    std::function<void()> OnExecute;
};

// The default error route: one place that shows an exception escaping a command or an event
// handler and lets the program go on. The program installs the function that shows the box.
void SetDefaultErrorRoute(std::function<void(const QString &Message)> Route);
// Runs Handler; an exception escaping it goes to the default error route.
void RunGuarded(const std::function<void()> &Handler);

// The ordered list of commands (alMain), found by id.
class TCommandList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    TCommand *Add(TCommandId Id, const QString &Category); // once per id (logic_error)
    TCommand *operator[](TCommandId Id) const;             // nullptr when the list has none
    // The command a part cannot work without; a missing one is a wiring fault (logic_error).
    TCommand *Required(TCommandId Id) const;
    // Runs the command; false when it is disabled. Running a command the list does not hold
    // is a wiring fault: it throws logic_error instead of doing nothing unnoticed.
    bool Execute(TCommandId Id) const;
    const QList<TCommand *> &Commands() const { return FCommands; }

private:
    QList<TCommand *> FCommands;
    TCommand *FById[CommandIdCount] = {};
};
