// Commands that change the directory: each opens the file, changes one thing and writes the
// file once, atomically; every other node and the window geometry are written back as read.
#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_generator.h"
#include "cli/cli_path.h"
#include "cli/cli_session.h"
#include <QFileInfo>

namespace {

// Name of the single group that a new file starts with, so that `add Group/Title` works at once on
// a freshly created file.
const QString NewGroupName = QStringLiteral("Новая группа");

// The record password that the options ask for: prompted, generated, or none (nullopt).
std::optional<QString> NewRecordPassword(const TArgs &Args, TPasswordInput &Input) {
    // Inside CheckRecordOptions' rules at most one of the two options is present, so the order of
    // these tests does not matter; nullopt tells ApplyRecordOptions to keep the record's current
    // password.
    if (Args.Has(QStringLiteral("password-prompt")))
        return Input.Ask(QStringLiteral("Введите пароль записи:"));
    if (Args.Has(QStringLiteral("generate")))
        return GenerateFromOptions(Args);
    return std::nullopt;
}

// Usage checks made before any password is asked.
void CheckRecordOptions(const TArgs &Args) {
    // Runs before ChangeDirectory asks the master password, so a wrong command line is refused
    // without any prompt; CheckGeneratorOptions refuses a length out of range at this point too.
    if (Args.Has(QStringLiteral("password-prompt")) && Args.Has(QStringLiteral("generate")))
        throw UsageError(QStringLiteral("-p и -g нельзя указать вместе"));
    if (HasGeneratorOption(Args) && !Args.Has(QStringLiteral("generate")))
        throw UsageError(QStringLiteral("параметры генератора действуют только вместе с -g"));
    CheckGeneratorOptions(Args);
}

// A field changes only when its option is present and an absent option leaves the value as read,
// which is what lets `edit` change one field of a record. The table pairs each option name with
// the TPasswordRecord member it writes.
void ApplyRecordOptions(const TArgs &Args, TPasswordRecord &Record, TPasswordInput &Input) {
    const std::pair<const char *, QString TPasswordRecord::*> Texts[] = {
        {"link", &TPasswordRecord::Link},
        {"login", &TPasswordRecord::Login},
        {"comment", &TPasswordRecord::Comment},
    };
    for (const auto &[Name, Member] : Texts)
        if (Args.Has(QLatin1String(Name)))
            Record.*Member = Args.Value(QLatin1String(Name));
    // This runs inside the change callback, after the master password was asked. If the session
    // makes the change again after another program's write, it replays the answers already given,
    // so the record password is not asked twice.
    if (const auto Password = NewRecordPassword(Args, Input))
        Record.Password = *Password;
}

// Renames a node where it stands. The window re-sorts a level when a name changes there; the
// command line keeps every other node in its place, so the file changes in this node alone.
void Rename(TDirectoryModel &Model, const TDirNode &Node, const QString &Name) {
    // Node is const, as the resolvers give it; the writable node is fetched back through the model
    // by its index. The record's Title is kept equal to the node text.
    TDirNode *Renamed = Model.Node(Model.IndexOf(&Node));
    Renamed->Text = Name;
    if (Renamed->Record)
        Renamed->Record->Title = Name;
}

// The root has no Parent and stands for the model's top level, which the model addresses with an
// invalid QModelIndex.
QModelIndex IndexOfGroup(const TDirectoryModel &Model, const TDirNode &Group) {
    return Group.Parent ? Model.IndexOf(&Group) : QModelIndex();
}

} // namespace

// The place is checked before the passwords are typed, so an existing file without --force or a
// folder is refused at once.
int RunCreate(const TArgs &Args) {
    const QString FileName = Args.Positional(0);
    const auto CheckPlace = [&] {
        const QFileInfo Info(FileName);
        if (Info.isDir())
            throw Failure(QStringLiteral("%1 — это папка").arg(FileName));
        if (Info.exists() && !Args.Has(QStringLiteral("force")))
            throw Failure(
                QStringLiteral("Файл %1 уже существует; чтобы заменить его, укажите --force")
                    .arg(FileName));
    };
    CheckPlace();
    // Only the values 1 and 2 are accepted; with no --format the file gets format 1.
    const int Format = FormatOption(Args, 1);
    TPasswordInput Input;
    const QString Password =
        AskNewMasterPassword(Input, QStringLiteral("Введите мастер пароль для файла:"), Format);
    TDirectoryModel Model;
    Model.AddGroup(QModelIndex(), NewGroupName);
    TFileLock Lock(FileName);
    // The lock lives until the function returns, covering both the second check and the save.
    LockForWrite(Lock, FileName);
    CheckPlace(); // another program may have made the file while the passwords were typed
    // A new file has no saved window geometry yet, so default geometry is written.
    SaveDirectory(FileName, NewSealKey(Password, Format), Model, TWindowGeometry{});
    return ExitSuccess;
}

// The record options are checked before ChangeDirectory asks the master password.
int RunAdd(const TArgs &Args) {
    CheckRecordOptions(Args);
    return ChangeDirectory(Args, [&](TCliSession &Session) {
        const TNewNodePath Place = ResolveNewNode(Session.Root(), Args.Positional(1));
        // A parent without a Parent is the root. For example, `Mail` is refused while `Work/Mail`
        // is accepted. ResolveNewNode has already refused a name that is taken in that group.
        if (!Place.Parent->Parent)
            throw Failure(
                QStringLiteral("Запись хранится только в группе: укажите путь Группа/Название"));
        auto Record = std::make_unique<TPasswordRecord>();
        Record->Title = Place.Name;
        ApplyRecordOptions(Args, *Record, Session.Input());
        TDirectoryModel &Model = Session.Model();
        Model.AddRecord(IndexOfGroup(Model, *Place.Parent), std::move(Record));
    });
}

int RunEdit(const TArgs &Args) {
    CheckRecordOptions(Args);
    const bool Title = Args.Has(QStringLiteral("title"));
    // Any option other than --title counts as a field change. For example, `--title X` alone gives
    // a size of 1, which is not greater than 1, so Fields is false. `--login a` gives 1 > 0, so
    // Fields is true.
    const bool Fields = Args.Options.size() > (Title ? 1 : 0);
    if (!Title && !Fields)
        throw UsageError(QStringLiteral("edit: не указано, что изменить"));
    return ChangeDirectory(Args, [&](TCliSession &Session) {
        TDirectoryModel &Model = Session.Model();
        const TDirNode &Node = ResolvePath(Session.Root(), Args.Positional(1));
        // An empty path resolves to the root, which has no Parent and cannot be edited.
        if (!Node.Parent)
            throw UsageError(QStringLiteral("edit: не указан путь"));
        if (!Node.IsRecord() && Fields)
            throw Failure(QStringLiteral("У группы можно изменить только название (--title)"));
        // The fields are written before the rename. RequireFreeName excludes the node itself, so
        // giving a node its own name again passes.
        if (Node.IsRecord())
            ApplyRecordOptions(Args, *Model.Record(Model.IndexOf(&Node)), Session.Input());
        if (Title) {
            const QString Name = Args.Value(QStringLiteral("title"));
            RequireFreeName(*Node.Parent, Name, &Node);
            Rename(Model, Node, Name);
        }
    });
}

// ResolveRecord refuses a group, which can only be removed with rmdir.
int RunRm(const TArgs &Args) {
    return ChangeDirectory(Args, [&](TCliSession &Session) {
        const TDirNode &Node = ResolveRecord(Session.Root(), Args.Positional(1));
        Session.Model().DeleteRecord(Session.Model().IndexOf(&Node));
    });
}

int RunMkdir(const TArgs &Args) {
    return ChangeDirectory(Args, [&](TCliSession &Session) {
        const TNewNodePath Place = ResolveNewNode(Session.Root(), Args.Positional(1));
        TDirectoryModel &Model = Session.Model();
        Model.AddGroup(IndexOfGroup(Model, *Place.Parent), Place.Name);
    });
}

// The root resolves as a group, so it is caught here rather than by ResolveGroup.
int RunRmdir(const TArgs &Args) {
    return ChangeDirectory(Args, [&](TCliSession &Session) {
        const TDirNode &Group = ResolveGroup(Session.Root(), Args.Positional(1));
        if (!Group.Parent)
            throw UsageError(QStringLiteral("rmdir: не указана группа"));
        // DeleteGroup answers false for a group that still has children, and the command then
        // fails without writing.
        if (!Session.Model().DeleteGroup(Session.Model().IndexOf(&Group)))
            throw Failure(QStringLiteral("Данная группа содержит дочерние элементы. Вам "
                                         "необходимо сначала удалить их."));
    });
}

// Both paths are resolved before either is checked, so a path that is not found is reported before
// the usage checks below.
int RunMv(const TArgs &Args) {
    return ChangeDirectory(Args, [&](TCliSession &Session) {
        TDirectoryModel &Model = Session.Model();
        const TDirNode &Node = ResolvePath(Session.Root(), Args.Positional(1));
        const TDirNode &Target = ResolveGroup(Session.Root(), Args.Positional(2));
        if (!Node.Parent)
            throw UsageError(QStringLiteral("mv: не указано, что переместить"));
        if (!Target.Parent)
            throw Failure(
                QStringLiteral("В корень файла ничего нельзя переместить: укажите группу"));
        const QModelIndex Source = Model.IndexOf(&Node);
        const QModelIndex Destination = Model.IndexOf(&Target);
        // CanMove refuses a move of a group into itself or into one of its own subgroups.
        if (!Model.CanMove(Source, Destination))
            throw Failure(
                QStringLiteral("Группу нельзя переместить в неё саму или в её подгруппу"));
        // The node itself is excluded, so a move into the group that already holds it is not
        // refused as a name clash.
        RequireFreeName(Target, Node.Text, &Node);
        Model.MoveSubtree(Source, Destination);
    });
}

// Both the old and the new password are asked by the session; the old one is asked with the prompt
// given last.
int RunPasswd(const TArgs &Args) {
    FormatOption(Args, 1); // a wrong value is refused before any password is asked
    return ChangeDirectory(
        Args,
        [&Args](TCliSession &Session) {
            // Inside the change, the default becomes the file's current format, so `passwd`
            // without --format keeps the protection the file already has.
            const int Format = FormatOption(Args, Session.FileFormat());
            Session.SetMasterPassword(AskNewMasterPassword(Session.Input(),
                                                           QStringLiteral("Введите новый пароль:"),
                                                           Format),
                                      Format);
        },
        QStringLiteral("Введите старый пароль:"));
}
