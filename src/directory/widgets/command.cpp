/*
 * A user trigger runs Execute under RunGuarded. TCommandList owns its commands as their Qt parent,
 * keeps them in insertion order and finds them by id in a fixed array sized CommandIdCount.
 */
#include "directory/widgets/command.h"
#include "directory/messages.h"
#include <stdexcept>
#include <string>

namespace {
// Built on first use, so the route exists before any command fires and depends on no global
// initialization order.
std::function<void(const QString &)> &Route() {
    static std::function<void(const QString &)> route;
    return route;
}
} // namespace

TCommand::TCommand(TCommandId Id, const QString &Category, QObject *Parent)
    : QAction(Parent), Id(Id), Category(Category) {
    setObjectName(CommandName(Id));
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
        // Only std::exception is caught; without an installed route the message goes to the Qt
        // warning log.
        if (Route())
            Route()(ExceptionMessage(Error));
        else
            qWarning("%s", Error.what());
    }
}

TCommand *TCommandList::Add(TCommandId Id, const QString &Category) {
    // A reference to the array slot, so the duplicate check and the store below use the same
    // entry.
    TCommand *&Slot = FById[static_cast<std::size_t>(Id)];
    if (Slot)
        throw std::logic_error("command added twice: " + std::string(CommandName(Id).data()));
    Slot = new TCommand(Id, Category, this);
    FCommands.append(Slot);
    return Slot;
}

TCommand *TCommandList::operator[](TCommandId Id) const {
    return FById[static_cast<std::size_t>(Id)];
}

TCommand *TCommandList::Required(TCommandId Id) const {
    TCommand *Command = (*this)[Id];
    if (!Command)
        throw std::logic_error("missing command " + std::string(CommandName(Id).data()));
    return Command;
}

bool TCommandList::Execute(TCommandId Id) const {
    return Required(Id)->Execute();
}
