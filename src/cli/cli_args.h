#pragma once
// The command line of one keyfold-cli command: its options and positional arguments, parsed
// against a declared table, and the help text made from that same table.
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

struct TOptionSyntax {
    QString Long;      // "show-password", given as --show-password
    QChar Short;       // 's', given as -s; a null QChar when there is none
    QString ValueName; // "N": the option takes a value; empty: a flag
    QString Help;
};

struct TArgumentSyntax {
    QString Name; // "FILE"
    bool Optional = false;
};

class TArgs;
using TCommandRun = int (*)(const TArgs &Args);

struct TCommandSyntax {
    QString Name;
    QString Summary; // one line for the global help
    std::vector<TArgumentSyntax> Arguments;
    std::vector<TOptionSyntax> Options;
    TCommandRun Run = nullptr;
};

// The parsed command line: positional arguments in order, options by their long name.
class TArgs {
public:
    QStringList Positionals;
    QMap<QString, QString> Options; // a flag maps to an empty value

    bool Has(const QString &Long) const { return Options.contains(Long); }
    QString Value(const QString &Long) const { return Options.value(Long); }
    // The positional argument at Index, or an empty text when it was not given.
    QString Positional(int Index) const { return Positionals.value(Index); }
    // The integer value of an option within [Min, Max], Default when absent; a usage error else.
    int IntValue(const QString &Long, int Default, int Min, int Max) const;
    bool HelpRequested = false;
};

// Parses the words after the command's name; "--" ends the options. Throws a usage error.
TArgs ParseArguments(const TCommandSyntax &Syntax, const QStringList &Words);
QString CommandHelp(const TCommandSyntax &Syntax);
QString CommandUsage(const TCommandSyntax &Syntax);
