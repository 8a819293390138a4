/*
 * Turns the generator's command-line options into help entries, checks and drawn values. Character
 * passwords and passphrases are two separate option sets: the character options are length plus
 * four class switches, the passphrase options are word count, separator and capitalisation, and
 * mixing the two is refused. The length is read through one helper, so the early check and the
 * later draw share the same default and range.
 */
#include "cli/cli_generator.h"
#include "cli/cli_error.h"
#include "editing/passphrase.h"

namespace {

// Length used when --length is not given.
constexpr int DefaultLength = 10;
// The class option names, shared by HasGeneratorOption so that any one of them counts as a
// generator option.
const char *const ClassOptions[] = {"lower", "upper", "digits", "special"};

// IntValue takes the default and the bounds 1 to MaxPasswordSize.
int Length(const TArgs &Args) {
    return Args.IntValue(QStringLiteral("length"), DefaultLength, 1, MaxPasswordSize);
}

} // namespace

std::vector<TOptionSyntax> GeneratorOptions() {
    return {
        {QStringLiteral("length"), QLatin1Char('L'), QStringLiteral("N"),
         QStringLiteral("длина пароля, 1-%1 (по умолчанию %2)")
             .arg(MaxPasswordSize)
             .arg(DefaultLength)},
        {QStringLiteral("lower"), {}, {}, QStringLiteral("маленькие буквы (ab...z)")},
        {QStringLiteral("upper"), {}, {}, QStringLiteral("большие буквы (AB...Z)")},
        {QStringLiteral("digits"), {}, {}, QStringLiteral("цифры (01...9)")},
        {QStringLiteral("special"),
         {},
         {},
         QStringLiteral("спецсимволы (%1)").arg(QLatin1String(charclass::Special))},
    };
}

bool HasGeneratorOption(const TArgs &Args) {
    if (Args.Has(QStringLiteral("length")))
        return true;
    for (const char *Name : ClassOptions)
        if (Args.Has(QLatin1String(Name)))
            return true;
    return false;
}

void CheckGeneratorOptions(const TArgs &Args) {
    // Called only for its check; the length read here is discarded and read again when drawing.
    Length(Args);
}

QString GenerateFromOptions(const TArgs &Args) {
    TCharClasses Classes;
    Classes.Lower = Args.Has(QStringLiteral("lower"));
    Classes.Upper = Args.Has(QStringLiteral("upper"));
    Classes.Digits = Args.Has(QStringLiteral("digits"));
    Classes.Special = Args.Has(QStringLiteral("special"));
    // When no class is named, the password uses letters and digits. For example, `--digits` alone
    // gives digits only, while no class option gives lower, upper and digits.
    if (!Classes.Lower && !Classes.Upper && !Classes.Digits && !Classes.Special)
        Classes.Lower = Classes.Upper = Classes.Digits = true; // letters and digits
    return GeneratePassword(BuildAlphabet(Classes), Length(Args));
}

std::vector<TOptionSyntax> PassphraseOptions() {
    return {
        {QStringLiteral("words"), QLatin1Char('w'), QStringLiteral("N"),
         QStringLiteral("фраза из N слов, 1-%1 (обычно %2), вместо символов")
             .arg(MaxPassphraseWords)
             .arg(DefaultPassphraseWords)},
        {QStringLiteral("separator"),
         {},
         QStringLiteral("S"),
         QStringLiteral("разделитель слов (по умолчанию -)")},
        {QStringLiteral("capitalize"), {}, {}, QStringLiteral("слова с большой буквы")},
    };
}

QString PassphraseFromOptions(const TArgs &Args) {
    // Any of --length or a class option together with --words is a usage error.
    if (HasGeneratorOption(Args))
        throw UsageError(QStringLiteral("--words не сочетается с --length и классами символов"));
    TPassphraseOptions Options;
    // The word count defaults to DefaultPassphraseWords and is bounded by 1 and
    // MaxPassphraseWords.
    Options.Words =
        Args.IntValue(QStringLiteral("words"), DefaultPassphraseWords, 1, MaxPassphraseWords);
    // Without --separator, the separator is left as TPassphraseOptions sets it.
    if (Args.Has(QStringLiteral("separator")))
        Options.Separator = Args.Value(QStringLiteral("separator"));
    Options.Capitalize = Args.Has(QStringLiteral("capitalize"));
    return GeneratePassphrase(Options);
}
