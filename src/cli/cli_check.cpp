// check: the password health check of a file, one record per line, worst first.
#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_path.h"
#include "cli/cli_session.h"
#include "editing/breached_hashes.h"
#include "editing/password_check.h"

// The hash list is opened only when --breached is given, and a list that does not open stops the
// command before the directory file is read.
int RunCheck(const TArgs &Args) {
    TBreachedHashes Breached;
    const QString HashFile = Args.Value(QStringLiteral("breached"));
    if (Args.Has(QStringLiteral("breached")) && !Breached.Open(HashFile))
        throw Failure(QStringLiteral("Не удалось прочитать файл ") + HashFile);
    TCliSession Session(Args.Positional(0));
    const TCheckSnapshot Snapshot = TCheckSnapshot::Take(Session.Root());
    const std::optional<TCheckReport> Report =
        RunPasswordCheck(Snapshot, nullptr, HashFile.isEmpty() ? nullptr : &Breached);
    // Findings go to standard output, one path per line, and the counts go to standard error; the
    // command returns success even when findings exist.
    for (const TCheckFinding &F : Report->Findings)
        PrintOut(NodePath(*Snapshot.Records[std::size_t(F.Record)].Node) + QStringLiteral(" — ") +
                 F.Reasons() + QLatin1Char('\n'));
    PrintErr(QStringLiteral("Проверено записей: %1, с замечаниями: %2\n")
                 .arg(Report->Checked)
                 .arg(Report->Findings.size()));
    return ExitSuccess;
}
