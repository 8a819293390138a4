/*
 * Helpers shared by the directory tests. AddTitled adds a record with only its title set. Picture
 * flattens a tree into one comparable string. TempPath returns paths in one folder kept for the
 * whole run. RunOnSmallStack runs a callback on a pthread with a chosen stack size and hands any
 * exception back to the caller.
 */
#include "directory_helpers.h"
#include <QTemporaryDir>
#include <pthread.h>
#include <stdexcept>

QModelIndex AddTitled(TDirectoryModel &Model, const QModelIndex &Group, const QString &Title) {
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = Title;
    return Model.AddRecord(Group, std::move(Record));
}

std::string Picture(const TDirectoryModel &Model) {
    QString Out;
    bool First = true;
    VisitSubtree(
        Model.Root(),
        [&](const TDirNode &Node) {
            // A blank separates siblings, but none goes before the first node or right after a
            // parent's opening brace, so the output is "Mail+{Box}" and never "Mail+{ Box}".
            if (!First && !Out.endsWith('{'))
                Out += ' ';
            First = false;
            Out += Node.Text;
            if (!Node.IsRecord())
                Out += Node.Expanded ? "+{" : "{";
        },
        [&](const TDirNode &Node) {
            if (!Node.IsRecord())
                Out += '}';
        });
    return Out.toStdString();
}

QString TempPath(const QString &Name) {
    // Static, so every call shares one folder that is created on first use.
    static QTemporaryDir Dir;
    return Dir.filePath(Name);
}

void RunOnSmallStack(std::size_t StackBytes, const std::function<void()> &Work) {
    struct TJob {
        const std::function<void()> *Work;
        std::exception_ptr Error;
    } Job{&Work, nullptr};
    pthread_attr_t Attributes;
    pthread_attr_init(&Attributes);
    pthread_attr_setstacksize(&Attributes, StackBytes);
    pthread_t Thread;
    const auto Run = [](void *Arg) -> void * {
        auto *J = static_cast<TJob *>(Arg);
        try {
            (*J->Work)();
        } catch (...) {
            // An exception must not leave a pthread start routine, so it is stored here and
            // rethrown on the calling thread after the join.
            J->Error = std::current_exception();
        }
        return nullptr;
    };
    if (pthread_create(&Thread, &Attributes, Run, &Job) != 0)
        throw std::runtime_error("cannot start a thread");
    pthread_attr_destroy(&Attributes);
    pthread_join(Thread, nullptr);
    if (Job.Error)
        std::rethrow_exception(Job.Error);
}
