/*
 * Wires the Import and Export commands to this object. Import asks for a file and reads it. An
 * unrecognised CSV header is mapped to roles by the user, and a .psw file is opened with its
 * password for a merge. A preview is shown, and a file is opened, or created, to hold the result.
 * The plan is then applied to the model as one history step, the first added node is selected, and
 * the file is saved. Export refuses to overwrite the open file, builds the bytes in the chosen
 * format, writes them, and reports in the status text.
 */
#include "editing/widgets/exchange_commands.h"
#include "directory/widgets/command.h"
#include "directory/widgets/file_session.h"
#include "directory/widgets/user_dialogs.h"
#include "editing/widgets/tree_history.h"
#include "editing/widgets/tree_selection.h"
#include "exchange/import_error.h"
#include "exchange/import_plan.h"
#include "exchange/import_reader.h"
#include <QFileInfo>
#include <QTreeView>

namespace {
const QString ImportCaption = QStringLiteral("Импорт");
const QString ExportCaption = QStringLiteral("Экспорт");
constexpr int PreviewRecords = 10;

// The first records of a source, as "Группа/Название — логин — ссылка".
QStringList FirstRecords(const TDirNode &Root) {
    QStringList Lines;
    // This is a stack of (group, path prefix) pairs. Subgroups are pushed in reverse so the first
    // one is popped next, and a group's own records are listed before any of its subgroups'
    // records. For example, a root with record r1 and subgroups A (holding a1) and B gives "r1",
    // then "A/a1", then B's records.
    std::vector<std::pair<const TDirNode *, QString>> Pending{{&Root, QString()}};
    // The walk stops once PreviewRecords lines are gathered, so a large source is not walked in
    // full.
    while (!Pending.empty() && Lines.size() < PreviewRecords) {
        auto [Group, Path] = Pending.back();
        Pending.pop_back();
        for (auto It = Group->Children.rbegin(); It != Group->Children.rend(); ++It)
            if (!(*It)->IsRecord())
                Pending.emplace_back(It->get(), Path + (*It)->Text + u'/');
        for (const auto &Child : Group->Children)
            if (Child->IsRecord() && Lines.size() < PreviewRecords)
                Lines << QStringLiteral("%1%2 — %3 — %4")
                             .arg(Path, Child->Text, Child->Record->Login, Child->Record->Link);
    }
    return Lines;
}
} // namespace

TExchangeCommands::TExchangeCommands(TCommandList &Commands, QTreeView *Tree,
                                     TDirectoryModel &Model, TFileSession &Session,
                                     IUserDialogs &Dialogs, IExchangeDialogs &Exchange,
                                     std::function<TWindowGeometry()> Geometry)
    : QObject(Tree), FCommands(Commands), FTree(Tree), FModel(Model), FSession(Session),
      FDialogs(Dialogs), FExchange(&Exchange), FGeometry(std::move(Geometry)) {
    // The object is parented to Tree through QObject(Tree), so these callbacks capture a this that
    // lives as long as the tree view.
    Commands.Required(TCommandId::aImport)->OnExecute = [this] { aImportExecute(); };
    Commands.Required(TCommandId::aExport)->OnExecute = [this] { aExportExecute(); };
}

std::optional<TImportSource> TExchangeCommands::ReadChecked(const QString &FileName) {
    try {
        TSourceFile File = OpenSourceFile(FileName);
        // .psw files bypass ReadSource and go through the password and merge path.
        if (File.Format == TImportFormat::Psw)
            return ReadDirectoryFile(FileName);
        // A CSV with no layout has a header that was not recognised, so the user assigns each
        // column a role. Cancel there ends the import without any message.
        if (File.Format == TImportFormat::Csv && !File.Layout) {
            std::optional<std::vector<TColumnRole>> Roles = FExchange->MapColumns(File.Table);
            if (!Roles)
                return std::nullopt;
            File.Layout = TCsvLayout{};
            File.Layout->Roles = std::move(*Roles);
        }
        return ReadSource(File);
    } catch (const EImportError &Error) {
        FDialogs.ErrorBox(ImportCaption, Error.Message + QStringLiteral("\n\nНичего не изменено."));
        return std::nullopt;
    }
}

std::optional<TImportSource> TExchangeCommands::ReadDirectoryFile(const QString &FileName) {
    // A merge needs a target, so with no file open this refuses. For other formats, aImportExecute
    // creates a new file instead.
    if (!FSession.FileOpen()) {
        FDialogs.ErrorBox(ImportCaption,
                          QStringLiteral("Записи другого файла Keyfold переносятся в открытый "
                                         "файл. Сначала откройте файл, в который их добавить."));
        return std::nullopt;
    }
    const std::optional<QString> Password =
        FDialogs.AskPassword(QStringLiteral("Введите пароль файла %1:").arg(FileName));
    if (!Password)
        return std::nullopt;
    // The other file is loaded into a separate local model and converted, and the open model is
    // not touched.
    TDirectoryModel Source;
    switch (LoadDirectory(FileName, *Password, Source).Outcome) {
    case TLoadOutcome::Loaded:
        return SourceFromDirectory(Source);
    case TLoadOutcome::Unreadable:
        FDialogs.ErrorBox(ImportCaption,
                          QStringLiteral("Не удалось прочитать файл %1").arg(FileName));
        return std::nullopt;
    // An unknown version, an unsealed file and a wrong password all end in the same wrong-password
    // message below.
    case TLoadOutcome::UnknownVersion:
    case TLoadOutcome::NotSealed:
    case TLoadOutcome::WrongPassword:
        break;
    }
    FDialogs.ErrorBox(
        QStringLiteral("Ошибка!"),
        QStringLiteral("Неверный пароль файла %1!\n\nНичего не изменено.").arg(FileName));
    return std::nullopt;
}

void TExchangeCommands::aImportExecute() {
    const std::optional<QString> FileName = FExchange->ImportFileName();
    if (!FileName)
        return;
    std::optional<TImportSource> Source = ReadChecked(*FileName);
    if (!Source)
        return;
    const bool Merge = Source->Format == TImportFormat::Psw;
    TImportPreview Preview{
        *FileName,
        Source->FormatName,
        Merge ? QStringLiteral("в открытый файл: недостающие группы и записи "
                               "встанут на свои места, изменённые записи — "
                               "рядом под новым названием")
              : QStringLiteral("в новую группу «%1»").arg(ImportGroupName(*FileName)),
        Source->Groups,
        Source->Records,
        FirstRecords(*Source->Root),
        Source->Skipped};
    if (!FExchange->ConfirmImport(Preview))
        return;
    // For non-.psw sources with no file open, CreateNewFile asks New's questions. If it returns
    // false, the import stops before the model changes.
    if (!FSession.FileOpen() && !FSession.CreateNewFile())
        return;
    Import(*FileName, *Source);
}

void TExchangeCommands::Import(const QString &FileName, TImportSource &Source) {
    TImportPlan Plan = Source.Format == TImportFormat::Psw
                           ? PlanMerge(FModel.Root(), *Source.Root)
                           : PlanNewGroup(FModel.Root(), ImportGroupName(FileName), Source);
    // The added nodes come back as persistent indexes, so they stay usable while the history
    // records them and the view selects the first.
    const std::vector<QPersistentModelIndex> Added = ApplyPlan(FModel, Plan);
    // When a history is set, every added node goes into one step, together with whether its parent
    // was expanded, so the whole import is undone at once.
    if (FHistory) {
        FHistory->BeginStep(QStringLiteral("импорт из «%1»").arg(QFileInfo(FileName).fileName()));
        for (const QPersistentModelIndex &Node : Added)
            FHistory->Added(Node, FModel.IsExpanded(Node.parent()));
        FHistory->EndStep();
    }
    if (!Added.empty() && Added.front().isValid()) {
        const QModelIndex First = Added.front();
        SelectNode(FTree, First);
        // The view is expanded to match the model's expanded state for an added group.
        if (!FModel.IsRecord(First) && FModel.IsExpanded(First))
            FTree->expand(First);
        FTree->scrollTo(First);
    }
    // Saving runs once, after the whole import has been applied.
    FCommands.Execute(TCommandId::aSave);
    FExchange->ImportDone(ImportReport(Plan, Source));
}

void TExchangeCommands::aExportExecute() {
    if (!FSession.FileOpen())
        return;
    const QString Name = QFileInfo(FSession.FileName()).completeBaseName();
    const std::optional<TExportChoice> Choice = FExchange->ExportTarget(Name);
    if (!Choice)
        return;
    // This stops a plain-text export from replacing the password file itself.
    if (SameFile(Choice->FileName, FSession.FileName())) {
        FDialogs.ErrorBox(ExportCaption,
                          QStringLiteral("Выгрузка не может заменить сам файл паролей. Выберите "
                                         "другое имя."));
        return;
    }
    QByteArray Bytes;
    // If ExportBytes throws an EImportError, its message is shown and no file is written.
    try {
        Bytes = ExportBytes(FModel, FGeometry(), Choice->Format, Name);
    } catch (const EImportError &Error) {
        FDialogs.ErrorBox(ExportCaption, Error.Message);
        return;
    }
    WriteExportFile(Choice->FileName, Bytes);
    emit StatusText(
        QStringLiteral("Выгружено в %1 — все пароли в нём в открытом виде").arg(Choice->FileName));
}
