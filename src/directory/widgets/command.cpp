#include "directory/widgets/command.h"
#include "directory/messages.h"
#include <stdexcept>

namespace {
std::function<void(const QString &)> &Route() {
    static std::function<void(const QString &)> route;
    return route;
}
} // namespace

TCommand::TCommand(const QString &Name, const QString &Category, QObject *Parent)
    : QAction(Parent), Category(Category) {
    setObjectName(Name);
    connect(this, &QAction::triggered, this, [this] { RunGuarded([this] { Execute(); }); });
}

bool TCommand::Execute() {
    if (!isEnabled() || !OnExecute)
        return false;
    OnExecute();
    return true;
}

void SetDefaultErrorRoute(std::function<void(const QString &)> R) {
    Route() = std::move(R);
}

void RunGuarded(const std::function<void()> &Handler) {
    try {
        Handler();
    } catch (const std::exception &Error) {
        if (Route())
            Route()(ExceptionMessage(Error));
        else
            qWarning("%s", Error.what());
    }
}

TCommand *TCommandList::Add(const QString &Name, const QString &Category) {
    auto *Command = new TCommand(Name, Category, this);
    FCommands.append(Command);
    return Command;
}

TCommand *TCommandList::operator[](const QString &Name) const {
    for (TCommand *Command : FCommands)
        if (Command->objectName() == Name)
            return Command;
    return nullptr;
}

TCommand *TCommandList::Required(const QString &Name) const {
    TCommand *Command = (*this)[Name];
    if (!Command)
        throw std::logic_error("missing command " + Name.toStdString());
    return Command;
}

bool TCommandList::Execute(const QString &Name) const {
    TCommand *Command = (*this)[Name];
    return Command && Command->Execute();
}
