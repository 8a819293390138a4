/*
 * Parses the words after a command name against that command's TCommandSyntax, and builds its
 * usage and help text from the same table. ParseArguments walks the words once, sorting them into
 * positionals and options keyed by long name, and checks the number of positionals only at the
 * end. IntValue later reads numeric options from the result. Every refusal is a usage error with a
 * message.
 */
#include "cli/cli_args.h"
#include "cli/cli_error.h"

namespace {

// The result points into Syntax.Options and is valid while Syntax lives; it is nullptr when no
// option has that long name.
const TOptionSyntax *FindLong(const TCommandSyntax &Syntax, const QString &Long) {
    for (const auto &Option : Syntax.Options)
        if (Option.Long == Long)
            return &Option;
    return nullptr;
}

const TOptionSyntax *FindShort(const TCommandSyntax &Syntax, QChar Short) {
    for (const auto &Option : Syntax.Options)
        if (!Option.Short.isNull() && Option.Short == Short)
            return &Option;
    return nullptr;
}

TCliError UnknownOption(const TCommandSyntax &Syntax, const QString &Word) {
    return UsageError(QStringLiteral("%1: неизвестный параметр «%2»").arg(Syntax.Name, Word));
}

int RequiredCount(const TCommandSyntax &Syntax) {
    int Count = 0;
    for (const auto &Argument : Syntax.Arguments)
        Count += Argument.Optional ? 0 : 1;
    return Count;
}

// A missing short letter becomes four spaces, so "-s, --show-password" and "    --link U" start
// their long names in the same column.
QString OptionTitle(const TOptionSyntax &Option) {
    QString Title =
        Option.Short.isNull() ? QStringLiteral("    ") : QStringLiteral("-%1, ").arg(Option.Short);
    Title += QStringLiteral("--") + Option.Long;
    if (!Option.ValueName.isEmpty())
        Title += QLatin1Char(' ') + Option.ValueName;
    return Title;
}

} // namespace

int TArgs::IntValue(const QString &Long, int Default, int Min, int Max) const {
    // An absent option gives Default without a range check. A present one must parse as an int
    // within [Min, Max], so a flag's empty value, "abc", or 0 for a range 1–100 all raise a usage
    // error.
    if (!Has(Long))
        return Default;
    bool Ok = false;
    const int Value = Options.value(Long).toInt(&Ok);
    if (!Ok || Value < Min || Value > Max)
        throw UsageError(QStringLiteral("--%1: ожидается целое число от %2 до %3, получено «%4»")
                             .arg(Long)
                             .arg(Min)
                             .arg(Max)
                             .arg(Options.value(Long)));
    return Value;
}

TArgs ParseArguments(const TCommandSyntax &Syntax, const QStringList &Words) {
    TArgs Args;
    bool OptionsEnded = false;
    for (qsizetype I = 0; I < Words.size(); ++I) {
        const QString &Word = Words[I];
        // A lone "-" and any word not starting with a dash are positional, as is every word after
        // "--", including "--help".
        if (OptionsEnded || Word == QLatin1String("-") || !Word.startsWith(QLatin1Char('-'))) {
            Args.Positionals << Word;
            continue;
        }
        if (Word == QLatin1String("--")) {
            OptionsEnded = true;
            continue;
        }
        if (Word == QLatin1String("--help") || Word == QLatin1String("-h")) {
            Args.HelpRequested = true;
            continue;
        }
        const TOptionSyntax *Option = nullptr;
        QString Inline; // a value written as --name=value or -nvalue
        bool HasInline = false;
        if (Word.startsWith(QLatin1String("--"))) {
            const qsizetype Equals = Word.indexOf(QLatin1Char('='));
            // For "--format=2" the equals sign is at index 8, so the name is the 6 characters from
            // index 2, "format", and the value is "2". Without an equals sign the whole rest is
            // the name.
            Option = FindLong(Syntax, Word.mid(2, Equals < 0 ? -1 : Equals - 2));
            if (Equals >= 0) {
                Inline = Word.mid(Equals + 1);
                HasInline = true;
            }
        } else {
            // The word has at least two characters here, since it starts with a dash and is not
            // "-". Whatever follows the letter is the value, so "-c5" gives count 5, and "-sp" is
            // the flag -s with a value, refused below.
            Option = FindShort(Syntax, Word.at(1));
            if (Word.size() > 2) {
                Inline = Word.mid(2);
                HasInline = true;
            }
        }
        if (!Option)
            throw UnknownOption(Syntax, Word);
        if (Option->ValueName.isEmpty()) {
            if (HasInline)
                throw UsageError(QStringLiteral("%1: параметр --%2 не принимает значения")
                                     .arg(Syntax.Name, Option->Long));
            // Insert replaces an earlier entry, so a repeated option keeps its last value.
            Args.Options.insert(Option->Long, QString());
        } else if (HasInline) {
            Args.Options.insert(Option->Long, Inline);
        } else if (I + 1 < Words.size()) {
            // The next word is taken even if it starts with a dash, so "--login -x" sets the login
            // to "-x".
            Args.Options.insert(Option->Long, Words[++I]);
        } else {
            throw UsageError(QStringLiteral("%1: параметру --%2 нужно значение %3")
                                 .arg(Syntax.Name, Option->Long, Option->ValueName));
        }
    }
    if (Args.HelpRequested)
        return Args;
    if (Args.Positionals.size() < RequiredCount(Syntax) ||
        Args.Positionals.size() > qsizetype(Syntax.Arguments.size()))
        throw UsageError(QStringLiteral("Использование: %1\nСправка: keyfold-cli %2 --help")
                             .arg(CommandUsage(Syntax), Syntax.Name));
    return Args;
}

QString CommandUsage(const TCommandSyntax &Syntax) {
    QString Usage = QStringLiteral("keyfold-cli ") + Syntax.Name;
    for (const auto &Argument : Syntax.Arguments)
        Usage += Argument.Optional ? QStringLiteral(" [%1]").arg(Argument.Name)
                                   : QStringLiteral(" %1").arg(Argument.Name);
    if (!Syntax.Options.empty())
        Usage += QStringLiteral(" [параметры]");
    return Usage;
}

QString CommandHelp(const TCommandSyntax &Syntax) {
    QString Help =
        QStringLiteral("Использование: %1\n\n%2\n").arg(CommandUsage(Syntax), Syntax.Summary);
    if (Syntax.Options.empty())
        return Help;
    Help += QStringLiteral("\nПараметры:\n");
    for (const auto &Option : Syntax.Options)
        Help += QStringLiteral("  %1  %2\n").arg(OptionTitle(Option), -24).arg(Option.Help);
    // -h and --help are in no table, so their line is added here; a command without options
    // returns above and never shows it.
    Help += QStringLiteral("  %1  %2\n")
                .arg(QStringLiteral("-h, --help"), -24)
                .arg(QStringLiteral("эта справка"));
    return Help;
}
