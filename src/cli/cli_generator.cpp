#include "cli/cli_generator.h"
#include <QRandomGenerator>

namespace {

constexpr int DefaultLength = 10;
constexpr int MaxLength = 1024;
const char *const ClassOptions[] = {"lower", "upper", "digits", "special"};

// TODO(cli): replace by the generator core (src/editing/password_generator.h) once it lands.
QString AlphabetOf(bool Lower, bool Upper, bool Digits, bool Special) {
    QString Alphabet;
    if (Lower)
        Alphabet += QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
    if (Upper)
        Alphabet += QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM");
    if (Digits)
        Alphabet += QStringLiteral("0123456789");
    if (Special)
        Alphabet += QStringLiteral("~!@#$%^&*()_+|`-=\\/?'\";:[]{}");
    return Alphabet;
}

QString Draw(const QString &Alphabet, int Length) {
    QString Password;
    for (int I = 0; I < Length; ++I)
        Password += Alphabet[int(QRandomGenerator::system()->bounded(quint32(Alphabet.size())))];
    return Password;
}

} // namespace

std::vector<TOptionSpec> GeneratorOptions() {
    return {
        {QStringLiteral("length"), QLatin1Char('L'), QStringLiteral("N"),
         QStringLiteral("длина пароля, 1-1024 (по умолчанию 10)")},
        {QStringLiteral("lower"), {}, {}, QStringLiteral("маленькие буквы (ab...z)")},
        {QStringLiteral("upper"), {}, {}, QStringLiteral("большие буквы (AB...Z)")},
        {QStringLiteral("digits"), {}, {}, QStringLiteral("цифры (01...9)")},
        {QStringLiteral("special"),
         {},
         {},
         QStringLiteral("спецсимволы (~!@#$%^&*()_+|`-=\\/?'\";:[]{})")},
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

QString GeneratePassword(const TArgs &Args) {
    const int Length = Args.IntValue(QStringLiteral("length"), DefaultLength, 1, MaxLength);
    bool Any = false;
    for (const char *Name : ClassOptions)
        Any = Any || Args.Has(QLatin1String(Name));
    const auto Use = [&](const char *Name, bool Default) {
        return Any ? Args.Has(QLatin1String(Name)) : Default;
    };
    return Draw(AlphabetOf(Use("lower", true), Use("upper", true), Use("digits", true),
                           Use("special", false)),
                Length);
}
