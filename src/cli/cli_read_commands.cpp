// Commands that only read: ls, show, search, info (which asks no password), and
// generate, which reads no file.
#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_generator.h"
#include "cli/cli_path.h"
#include "cli/cli_session.h"
#include "container/strong_seal.h"
#include <QFile>
#include <cstdio>
#include <vector>

namespace {

// One field that `show` prints and that -a can select.
struct TField {
    const char *Name; // as -a takes it
    const char *Caption;
    QString TPasswordRecord::*Member;
};

// The order here is the order of `show` output.
const TField Fields[] = {
    {"title", "Название:", &TPasswordRecord::Title},
    {"link", "Ссылка:", &TPasswordRecord::Link},
    {"login", "Логин:", &TPasswordRecord::Login},
    {"password", "Пароль:", &TPasswordRecord::Password},
    {"comment", "Комментарий:", &TPasswordRecord::Comment},
};

// Appends the node's entry (a group's with a slash) to Path.
void AppendEntry(QString &Path, const TDirNode &Node) {
    Path += EscapeName(Node.Text);
    if (!Node.IsRecord())
        Path += QLatin1Char('/');
}

// The entries of Group, or with Recursive its whole subtree as paths relative to it. The walk
// keeps no recursion, and one path that grows and shrinks with it: memory stays linear in the
// depth, so a tree of any depth is listed.
void List(const TDirNode &Group, bool Recursive) {
    // A single buffer is reused for every line.
    QString Path;
    if (!Recursive) {
        for (const auto &Child : Group.Children) {
            Path.clear();
            AppendEntry(Path, *Child);
            PrintOut(Path + QLatin1Char('\n'));
        }
        return;
    }
    // One entry per group being walked, popped when the walk leaves that group.
    std::vector<qsizetype> GroupStarts; // where each open group's entry begins in Path
    VisitSubtree(
        Group,
        [&](const TDirNode &Node) {
            // Each node's entry is added after its parent's entry in Path, printed with a newline,
            // and the newline is then cut. A record is cut back at once, while a group's entry
            // stays as the prefix for everything below it. For example, with Path ending in
            // `Work/`, a record Mail prints `Work/Mail` and Path returns to `Work/`.
            const qsizetype Start = Path.size();
            AppendEntry(Path, Node);
            Path += QLatin1Char('\n');
            PrintOut(Path);
            Path.chop(1);
            if (Node.IsRecord())
                Path.truncate(Start);
            else
                GroupStarts.push_back(Start);
        },
        [&](const TDirNode &Node) {
            // Records were already cut on entry; only a group pops its start, which removes its
            // entry from Path.
            if (Node.IsRecord())
                return;
            Path.truncate(GroupStarts.back());
            GroupStarts.pop_back();
        });
}

// The search is a case-insensitive substring match over the title, link, login and comment. The
// password is never searched.
bool Matches(const TPasswordRecord &R, const QString &Text) {
    for (const QString *Field : {&R.Title, &R.Link, &R.Login, &R.Comment})
        if (Field->contains(Text, Qt::CaseInsensitive))
            return true;
    return false;
}

// Continuation lines of a multi-line value line up under its first line.
QString Indented(QString Value, int Width) {
    // Each newline is followed by Width spaces. With the width of 13 used by `show`, continuation
    // lines start under the value column.
    return Value.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(Width, QLatin1Char(' ')));
}

} // namespace

// An empty group path lists the top level.
int RunLs(const TArgs &Args) {
    TCliSession Session(Args.Positional(0));
    const TDirNode &Group = ResolveGroup(Session.Root(), Args.Positional(1));
    List(Group, Args.Has(QStringLiteral("recursive")));
    return ExitSuccess;
}

int RunShow(const TArgs &Args) {
    // When -a is absent, Attribute matches no field and Only stays null.
    const QString Attribute = Args.Value(QStringLiteral("attribute")).toLower();
    const TField *Only = nullptr;
    for (const TField &Field : Fields)
        if (Attribute == QLatin1String(Field.Name))
            Only = &Field;
    // An unknown -a value is refused before the master password is asked.
    if (Args.Has(QStringLiteral("attribute")) && !Only)
        throw UsageError(QStringLiteral("-a: ожидается title, link, login, password или comment"));

    TCliSession Session(Args.Positional(0));
    const TPasswordRecord &Record = *ResolveRecord(Session.Root(), Args.Positional(1)).Record;
    if (Only) {
        // With -a the value is printed as stored, including an unmasked password.
        PrintOut(Record.*Only->Member + QLatin1Char('\n'));
        return ExitSuccess;
    }
    // A negative field width in QString::arg pads the caption on the right to 13 characters, so
    // the values line up.
    constexpr int Width = 13;
    for (const TField &Field : Fields) {
        QString Value = Record.*Field.Member;
        // The password is masked unless -s is given; an empty password is printed empty, not
        // masked.
        if (Field.Member == &TPasswordRecord::Password &&
            !Args.Has(QStringLiteral("show-password")) && !Value.isEmpty())
            Value = QStringLiteral("######## (показать: -s)");
        PrintOut(QStringLiteral("%1%2\n")
                     .arg(QString::fromUtf8(Field.Caption), -Width)
                     .arg(Indented(Value, Width)));
    }
    return ExitSuccess;
}

int RunSearch(const TArgs &Args) {
    TCliSession Session(Args.Positional(0));
    // Every record in the whole tree is tested and each match is printed by its full escaped path.
    VisitSubtree(Session.Root(), [&](const TDirNode &Node) {
        if (Node.IsRecord() && Matches(*Node.Record, Args.Positional(1)))
            PrintOut(NodePath(Node) + QLatin1Char('\n'));
    });
    return ExitSuccess;
}

int RunGenerate(const TArgs &Args) {
    // The count defaults to 1 and must lie between 1 and 100.
    const int Count = Args.IntValue(QStringLiteral("count"), 1, 1, 100);
    const bool Words = Args.Has(QStringLiteral("words"));
    // These options are passphrase options, so without --words they are a usage error.
    if (!Words && (Args.Has(QStringLiteral("separator")) || Args.Has(QStringLiteral("capitalize"))))
        throw UsageError(QStringLiteral("--separator и --capitalize — только вместе с --words"));
    // Each line is drawn separately.
    for (int I = 0; I < Count; ++I)
        PrintOut((Words ? PassphraseFromOptions(Args) : GenerateFromOptions(Args)) +
                 QLatin1Char('\n'));
    return ExitSuccess;
}

int RunInfo(const TArgs &Args) {
    const QString FileName = Args.Positional(0);
    // Only the file's header is read; no password is asked.
    kXMLReader Reader;
    if (!Reader.Create(QFile::encodeName(FileName).toStdString()))
        throw Failure(QStringLiteral("Не удалось прочитать файл ") + FileName);
    const int Version = Reader.SealVersion();
    // A seal version of 0 means the file is not a Keyfold password file.
    if (Version == 0)
        throw Failure(QStringLiteral("%1 — не файл паролей Keyfold").arg(FileName));
    QString Info = QStringLiteral("version=%1\n").arg(Version);
    // Only version 2 has a strong header, whose cost parameters are printed alongside the fixed
    // algorithm names.
    if (Version == 2) {
        const TStrongHeader Header = ReadStrongHeader(Reader.Data);
        Info += QStringLiteral("kdf=argon2id\nmemlimit=%1\nopslimit=%2\ncipher=xchacha20poly1305\n")
                    .arg(Header.Cost.MemLimit)
                    .arg(Header.Cost.OpsLimit);
    }
    PrintOut(Info);
    return ExitSuccess;
}
