// Commands that only read: ls, show, search, export, info (which asks no password), and
// generate, which reads no file.
#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_generator.h"
#include "cli/cli_path.h"
#include "cli/cli_session.h"
#include "container/strong_seal.h"
#include <QFile>
#include <cstdio>

namespace {

struct TField {
    const char *Name; // as -a takes it
    const char *Caption;
    QString TPasswordRecord::*Member;
};

const TField Fields[] = {
    {"title", "Название:", &TPasswordRecord::Title},
    {"link", "Ссылка:", &TPasswordRecord::Link},
    {"login", "Логин:", &TPasswordRecord::Login},
    {"password", "Пароль:", &TPasswordRecord::Password},
    {"comment", "Комментарий:", &TPasswordRecord::Comment},
};

QString ListEntry(const TDirNode &Node, const QString &Prefix) {
    return Prefix + EscapeName(Node.Text) + (Node.IsRecord() ? QString() : QStringLiteral("/"));
}

// The entries of Group, or with Recursive its whole subtree as paths relative to it. The walk
// keeps no recursion, so a tree of any depth is listed.
void List(const TDirNode &Group, bool Recursive) {
    if (!Recursive) {
        for (const auto &Child : Group.Children)
            PrintOut(ListEntry(*Child, QString()) + QLatin1Char('\n'));
        return;
    }
    QStringList Prefixes{QString()};
    VisitSubtree(
        Group,
        [&](const TDirNode &Node) {
            const QString Entry = ListEntry(Node, Prefixes.last());
            PrintOut(Entry + QLatin1Char('\n'));
            if (!Node.IsRecord())
                Prefixes << Entry;
        },
        [&](const TDirNode &Node) {
            if (!Node.IsRecord())
                Prefixes.removeLast();
        });
}

bool Matches(const TPasswordRecord &R, const QString &Text) {
    for (const QString *Field : {&R.Title, &R.Link, &R.Login, &R.Comment})
        if (Field->contains(Text, Qt::CaseInsensitive))
            return true;
    return false;
}

// Continuation lines of a multi-line value line up under its first line.
QString Indented(QString Value, int Width) {
    return Value.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(Width, QLatin1Char(' ')));
}

} // namespace

int RunLs(const TArgs &Args) {
    TCliSession Session(Args.Positional(0));
    const TDirNode &Group = ResolveGroup(Session.Root(), Args.Positional(1));
    List(Group, Args.Has(QStringLiteral("recursive")));
    return ExitSuccess;
}

int RunShow(const TArgs &Args) {
    const QString Attribute = Args.Value(QStringLiteral("attribute")).toLower();
    const TField *Only = nullptr;
    for (const TField &Field : Fields)
        if (Attribute == QLatin1String(Field.Name))
            Only = &Field;
    if (Args.Has(QStringLiteral("attribute")) && !Only)
        throw UsageError(QStringLiteral("-a: ожидается title, link, login, password или comment"));

    TCliSession Session(Args.Positional(0));
    const TPasswordRecord &Record = *ResolveRecord(Session.Root(), Args.Positional(1)).Record;
    if (Only) {
        PrintOut(Record.*Only->Member + QLatin1Char('\n'));
        return ExitSuccess;
    }
    constexpr int Width = 13;
    for (const TField &Field : Fields) {
        QString Value = Record.*Field.Member;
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
    VisitSubtree(Session.Root(), [&](const TDirNode &Node) {
        if (Node.IsRecord() && Matches(*Node.Record, Args.Positional(1)))
            PrintOut(NodePath(Node) + QLatin1Char('\n'));
    });
    return ExitSuccess;
}

int RunExport(const TArgs &Args) {
    TCliSession Session(Args.Positional(0));
    PrintErr(QStringLiteral("Внимание: этот текст содержит все пароли файла в открытом виде. "
                            "Не оставляйте его на диске и не пересылайте.\n"));
    const QByteArray Text = Session.DocumentText();
    std::fwrite(Text.constData(), 1, size_t(Text.size()), stdout);
    return ExitSuccess;
}

int RunGenerate(const TArgs &Args) {
    const int Count = Args.IntValue(QStringLiteral("count"), 1, 1, 100);
    for (int I = 0; I < Count; ++I)
        PrintOut(GenerateFromOptions(Args) + QLatin1Char('\n'));
    return ExitSuccess;
}

int RunInfo(const TArgs &Args) {
    const QString FileName = Args.Positional(0);
    kXMLReader Reader;
    if (!Reader.Create(QFile::encodeName(FileName).toStdString()))
        throw Failure(QStringLiteral("Не удалось прочитать файл ") + FileName);
    const int Version = Reader.SealVersion();
    if (Version == 0)
        throw Failure(QStringLiteral("%1 — не файл паролей Keyfold").arg(FileName));
    QString Info = QStringLiteral("version=%1\n").arg(Version);
    if (Version == 2) {
        const TStrongHeader Header = ReadStrongHeader(Reader.Data);
        Info += QStringLiteral("kdf=argon2id\nmemlimit=%1\nopslimit=%2\ncipher=xchacha20poly1305\n")
                    .arg(Header.Cost.MemLimit)
                    .arg(Header.Cost.OpsLimit);
    }
    PrintOut(Info);
    return ExitSuccess;
}
