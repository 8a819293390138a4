// import and export: the directory from and to other programs' files.
#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_session.h"
#include "exchange/export.h"
#include "exchange/import_error.h"
#include "exchange/import_plan.h"
#include "exchange/import_reader.h"
#include <QFileInfo>
#include <cstdio>

namespace {

// Each header column is quoted and the list is joined with commas, so that the user can match the
// names to the --columns words.
QString HeaderList(const QStringList &Header) {
    QStringList Quoted;
    for (const QString &Column : Header)
        Quoted << QStringLiteral("«%1»").arg(Column);
    return Quoted.join(QStringLiteral(", "));
}

// The source as the options ask, read and checked before any password is asked.
TSourceFile OpenSource(const TArgs &Args) {
    // Without --format the source format is detected ("auto").
    const QString FormatWord = Args.Has(QStringLiteral("format"))
                                   ? Args.Value(QStringLiteral("format"))
                                   : QStringLiteral("auto");
    const std::optional<TImportFormat> Format = ImportFormatNamed(FormatWord);
    if (!Format)
        throw UsageError(
            QStringLiteral("--format: ожидается auto, csv, keepass-xml или psw, получено «%1»")
                .arg(FormatWord));
    TSourceFile File = OpenSourceFile(Args.Positional(1), *Format);
    // Only CSV has a column layout; for any other format --columns is a usage error.
    if (File.Format != TImportFormat::Csv) {
        if (Args.Has(QStringLiteral("columns")))
            throw UsageError(QStringLiteral("--columns действует только для CSV"));
        return File;
    }
    // The first row of the table is taken as the header.
    const QStringList &Header = File.Table.Rows.front().Fields;
    // --columns replaces whatever layout was recognised from the header. When there is neither,
    // the command stops and lists the header columns.
    if (Args.Has(QStringLiteral("columns")))
        File.Layout = LayoutFromWords(Args.Value(QStringLiteral("columns")), Header);
    if (!File.Layout)
        throw Failure(QStringLiteral("Заголовок CSV не узнан. Столбцы файла: %1.\nУкажите "
                                     "назначение каждого столбца: --columns, например "
                                     "--columns title,login,password,link,comment,skip")
                          .arg(HeaderList(Header)));
    return File;
}

// Another .psw file read with its own password; a failure names it.
TImportSource ReadPswSource(const QString &FileName, const QString &Password,
                            const QString &Target) {
    // The source is read into a model of its own, so the target's model is never touched by a
    // failed read.
    TDirectoryModel Model;
    switch (LoadDirectory(FileName, Password, Model).Outcome) {
    case TLoadOutcome::Loaded:
        return SourceFromDirectory(Model);
    case TLoadOutcome::Unreadable:
        throw Failure(QStringLiteral("Не удалось прочитать файл ") + FileName);
    case TLoadOutcome::UnknownVersion:
        throw Failure(QStringLiteral("Неизвестный формат файла %1").arg(FileName));
    // A source that is not sealed falls through to the same wrong-password message as a wrong
    // password, and that message names the target file as unchanged.
    case TLoadOutcome::NotSealed:
    case TLoadOutcome::WrongPassword:
        break;
    }
    throw Failure(
        QStringLiteral("Неверный пароль файла %1! Файл %2 не изменён.").arg(FileName, Target));
}

} // namespace

// An EImportError from any step becomes a failure that adds that the target file was not changed.
int RunImport(const TArgs &Args) {
    try {
        // The source is opened and checked before the session asks the master password of the
        // target.
        const TSourceFile File = OpenSource(Args);
        TCliSession Session(Args.Positional(0));
        QString SourcePassword;
        // The source file's own password is asked after the target's password, which the session
        // constructor asks.
        if (File.Format == TImportFormat::Psw)
            SourcePassword =
                Session.Input().Ask(QStringLiteral("Введите пароль файла %1:").arg(File.FileName));
        // Made anew each time the change is made (again, after another program wrote FILE).
        const auto MakeSource = [&] {
            return File.Format == TImportFormat::Psw
                       ? ReadPswSource(File.FileName, SourcePassword, Args.Positional(0))
                       : ReadSource(File);
        };
        // The first call of the change consumes Ready. If the change is made again after another
        // program wrote the target, Ready is empty and the source is read afresh.
        std::optional<TImportSource> Ready = MakeSource(); // every refusal before the lock
        TImportPlan Plan;
        TImportSource Used;
        Session.Change([&](TCliSession &S) {
            Used = Ready ? std::move(*Ready) : MakeSource();
            Ready.reset();
            // A .psw source is merged into the existing tree; the other formats go into a new
            // group named from the source file's name.
            Plan = File.Format == TImportFormat::Psw
                       ? PlanMerge(S.Root(), *Used.Root)
                       : PlanNewGroup(S.Root(), ImportGroupName(File.FileName), Used);
            ApplyPlan(S.Model(), Plan);
        });
        // The report is printed only after Change has saved the file.
        PrintOut(ImportReport(Plan, Used) + QLatin1Char('\n'));
        return ExitSuccess;
    } catch (const EImportError &Error) {
        throw Failure(Error.Message +
                      QStringLiteral("\nФайл %1 не изменён.").arg(Args.Positional(0)));
    }
}

// Without --format the export is written as text.
int RunExport(const TArgs &Args) {
    const QString FormatWord = Args.Has(QStringLiteral("format"))
                                   ? Args.Value(QStringLiteral("format"))
                                   : QStringLiteral("text");
    const std::optional<TExportFormat> Format = ExportFormatNamed(FormatWord);
    if (!Format)
        throw UsageError(
            QStringLiteral("--format: ожидается text, csv или keepass-xml, получено «%1»")
                .arg(FormatWord));
    // The file is opened with its master password before any bytes are produced.
    TCliSession Session(Args.Positional(0));
    QByteArray Bytes;
    try {
        Bytes = ExportBytes(Session.Model(), Session.Geometry(), *Format,
                            QFileInfo(Args.Positional(0)).completeBaseName());
    } catch (const EImportError &Error) {
        throw Failure(Error.Message);
    }
    // The warning goes to standard error so that standard output carries only the exported bytes.
    PrintErr(QStringLiteral("Внимание: в выгрузке все пароли файла в открытом виде. "
                            "Не оставляйте её на диске и не пересылайте.\n"));
    if (Args.Has(QStringLiteral("output"))) {
        // The export would replace the password file with plaintext, so writing it to the password
        // file itself is refused.
        if (SameFile(Args.Value(QStringLiteral("output")), Args.Positional(0)))
            throw Failure(QStringLiteral("Выгрузка не может заменить сам файл паролей %1")
                              .arg(Args.Positional(0)));
        WriteExportFile(Args.Value(QStringLiteral("output")), Bytes);
        return ExitSuccess;
    }
    // The bytes are written as they are, with no text conversion, so that binary-exact output can
    // be redirected.
    std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), stdout);
    return ExitSuccess;
}
