/*
 * Converts user-typed paths into tree nodes and back. A path is first unescaped into names, then
 * walked down one name at a time through the child search, which refuses two siblings of the same
 * name instead of picking one. The same search decides whether a name is free, so new and renamed
 * nodes cannot create such a pair. NodePath escapes names the same way the parser unescapes them,
 * so a printed path can be typed back in.
 */
#include "cli/cli_path.h"
#include "cli/cli_error.h"

namespace {

QString Quoted(const QString &Text) {
    return QStringLiteral("«%1»").arg(Text);
}

// Built as a Failure; callers throw it when a path meets a record where a group is needed.
TCliError NotAGroup(const TDirNode &Record) {
    return Failure(QStringLiteral("%1 — запись, а не группа").arg(Quoted(NodePath(Record))));
}

// Walks Names down from Root; Path is the text the user gave, for the messages.
const TDirNode &WalkNames(const TDirNode &Root, const QStringList &Names, const QString &Path) {
    // Each step checks that the current node is a group before looking below it. For example, in
    // `Work/Mail/x`, with Mail a record, the walk stops at Mail. An empty Names list returns Root.
    const TDirNode *Node = &Root;
    for (const QString &Name : Names) {
        if (Node->IsRecord())
            throw NotAGroup(*Node);
        Node = FindChild(*Node, Name);
        if (!Node)
            throw Failure(QStringLiteral("Не найдено: %1").arg(Quoted(Path)));
    }
    return *Node;
}

} // namespace

QStringList SplitPath(const QString &Path) {
    QStringList Names;
    if (Path.isEmpty())
        return Names;
    QString Name;
    // Worked examples: `A\/B/C` gives ["A/B", "C"], `Work/` gives ["Work"], and `a//b` gives ["a",
    // "", "b"]. Only one trailing slash is dropped, so `Work//` gives ["Work", ""].
    for (qsizetype I = 0; I < Path.size(); ++I) {
        const QChar C = Path[I];
        if (C == QLatin1Char('\\')) {
            const QChar Next = I + 1 < Path.size() ? Path[I + 1] : QChar();
            if (Next != QLatin1Char('/') && Next != QLatin1Char('\\'))
                throw UsageError(
                    QStringLiteral("Путь %1: после \\ ожидается / или \\").arg(Quoted(Path)));
            Name += Next;
            // The escaped character has been consumed with the backslash, so it is skipped here.
            ++I;
        } else if (C == QLatin1Char('/')) {
            Names << Name;
            Name.clear();
            if (I + 1 == Path.size())
                return Names; // one trailing "/" after a group
        } else {
            Name += C;
        }
    }
    Names << Name;
    return Names;
}

QString EscapeName(const QString &Name) {
    QString Escaped = Name;
    // Backslashes are doubled first, so the backslashes added before slashes are not doubled
    // again. For example, `a/b` gives `a\/b` and `a\b` gives `a\\b`.
    Escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    Escaped.replace(QLatin1Char('/'), QLatin1String("\\/"));
    return Escaped;
}

QString NodePath(const TDirNode &Node) {
    QStringList Names;
    // The loop stops at the node without a Parent, so the root's text never enters a path and the
    // root itself gives "".
    for (const TDirNode *N = &Node; N->Parent; N = N->Parent)
        Names.prepend(EscapeName(N->Text));
    return Names.join(QLatin1Char('/'));
}

const TDirNode *FindChild(const TDirNode &Parent, const QString &Name, const TDirNode *Except) {
    const TDirNode *Found = nullptr;
    // The scan does not stop at the first match, because a second match must be found in order to
    // refuse the name as ambiguous. Except is skipped so that a node never clashes with itself.
    for (const auto &Child : Parent.Children) {
        if (Child.get() == Except || Child->Text != Name)
            continue;
        if (Found) {
            // The message names the group by its path, or the root of the file when the duplicates
            // are at the top level.
            const QString Where = Parent.Parent
                                      ? QStringLiteral("группе ") + Quoted(NodePath(Parent))
                                      : QStringLiteral("корне файла");
            throw Failure(QStringLiteral("Путь неоднозначен: в %1 несколько элементов с именем %2")
                              .arg(Where, Quoted(Name)));
        }
        Found = Child.get();
    }
    return Found;
}

void RequireFreeName(const TDirNode &Parent, const QString &Name, const TDirNode *Except) {
    if (const TDirNode *Taken = FindChild(Parent, Name, Except))
        throw Failure(QStringLiteral("%1 уже существует").arg(Quoted(NodePath(*Taken))));
}

const TDirNode &ResolvePath(const TDirNode &Root, const QString &Path) {
    return WalkNames(Root, SplitPath(Path), Path);
}

const TDirNode &ResolveGroup(const TDirNode &Root, const QString &Path) {
    const TDirNode &Node = ResolvePath(Root, Path);
    if (Node.IsRecord())
        throw NotAGroup(Node);
    return Node;
}

const TDirNode &ResolveRecord(const TDirNode &Root, const QString &Path) {
    const TDirNode &Node = ResolvePath(Root, Path);
    if (!Node.IsRecord())
        throw Failure(QStringLiteral("%1 — группа, а не запись").arg(Quoted(Path)));
    return Node;
}

TNewNodePath ResolveNewNode(const TDirNode &Root, const QString &Path) {
    // For example, `Work/` splits into ["Work"], so its name is Work and its parent is the root.
    QStringList Names = SplitPath(Path);
    if (Names.isEmpty())
        throw UsageError(QStringLiteral("Не указано имя"));
    TNewNodePath Result;
    // The last name is removed before the walk, so only the parent groups have to exist.
    Result.Name = Names.takeLast();
    Result.Parent = &WalkNames(Root, Names, Path);
    if (Result.Parent->IsRecord())
        throw NotAGroup(*Result.Parent);
    RequireFreeName(*Result.Parent, Result.Name);
    return Result;
}
