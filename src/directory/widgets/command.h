#pragma once
// A command of the main window's command table: a QAction with a category and a handler.
// Execute() runs the handler only while the command is enabled, also when code calls it;
// from code an exception propagates to the caller, who is itself a command or event
// handler. From the user (button, menu, shortcut) the default error route catches it.
#include <QAction>
#include <QList>
#include <exception>
#include <functional>

class TCommand : public QAction {
    Q_OBJECT
public:
    TCommand(const QString &Name, const QString &Category, QObject *Parent);

    // Runs the handler when enabled; returns whether it ran. Exceptions propagate.
    bool Execute();

    QString Category;
    std::function<void()> OnExecute;
};

// The default error route: one place that shows an exception escaping a command or an event
// handler and lets the program go on. The program installs the function that shows the box.
void SetDefaultErrorRoute(std::function<void(const QString &Message)> Route);
// Runs Handler; an exception escaping it goes to the default error route.
void RunGuarded(const std::function<void()> &Handler);

// The ordered list of commands (alMain), found by object name.
class TCommandList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    TCommand *Add(const QString &Name, const QString &Category);
    TCommand *operator[](const QString &Name) const; // nullptr when there is none
    // The command a part cannot work without; a missing one is a wiring fault (logic_error).
    TCommand *Required(const QString &Name) const;
    bool Execute(const QString &Name) const; // false when missing or disabled
    const QList<TCommand *> &Commands() const { return FCommands; }

private:
    QList<TCommand *> FCommands;
};
