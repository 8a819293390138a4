/*
 * Builds the keyfold-cli command table once and runs a command line through it. RunCli hands the
 * words to Run, which answers help and version itself, finds the command whose name equals the
 * first word, parses the remaining words against that command's syntax and calls its Run function.
 * The same table feeds the global help, and each command's help comes from its own entry. RunCli
 * is where exceptions become a message on standard error and an exit status. PrintOut and PrintErr
 * write UTF-8 bytes straight to the C streams.
 */
#include "cli/cli_app.h"
#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_generator.h"
#include "container/errors.h"
#include "directory/messages.h"
#include "directory/write_lock.h"
#include <cstdio>

namespace {

// ParseArguments matches positionals to this table by count only: each entry raises the maximum,
// while an Optional entry does not raise the minimum. So ls, with FILE and an optional GROUP,
// takes one or two words.
TArgumentSyntax Arg(const char *Name, bool Optional = false) {
    return {QString::fromUtf8(Name), Optional};
}

// A zero Short gives a null QChar, which FindShort never matches and OptionTitle shows as four
// spaces, so the option exists only in its long form.
TOptionSyntax Opt(const char *Long, char Short, const char *ValueName, const char *Help) {
    return {QString::fromUtf8(Long), Short ? QChar::fromLatin1(Short) : QChar(),
            QString::fromUtf8(ValueName), QString::fromUtf8(Help)};
}

// --format N of create and passwd.
TOptionSyntax FormatOpt(const char *Default) {
    // Takes a value named N and has no short letter. The help text ends with the Default phrase,
    // so create and passwd share one option while describing different defaults.
    return {QStringLiteral("format"), QChar(), QStringLiteral("N"),
            QStringLiteral("защита: 1 — совместимая, 2 — усиленная; ") +
                QString::fromUtf8(Default)};
}

// The options of add and edit (edit puts --title in front).
std::vector<TOptionSyntax> RecordOptions(std::vector<TOptionSyntax> Options) {
    // Options arrive by value, so edit's --title keeps first place; help lists options in table
    // order, with the generator's options after the record ones.
    Options.push_back(Opt("link", 0, "U", "ссылка"));
    Options.push_back(Opt("login", 0, "L", "логин"));
    Options.push_back(Opt("comment", 0, "C", "комментарий"));
    Options.push_back(Opt("password-prompt", 'p', "", "спросить пароль записи"));
    Options.push_back(Opt("generate", 'g', "", "сгенерировать пароль записи (параметры ниже)"));
    for (auto &Option : GeneratorOptions())
        Options.push_back(Option);
    return Options;
}

std::vector<TCommandSyntax> MakeCommands() {
    // Generate is the generator's options with --count inserted at index 1, which needs
    // GeneratorOptions to return at least one entry, followed by the passphrase options.
    std::vector<TOptionSyntax> Generate = GeneratorOptions();
    Generate.insert(Generate.begin() + 1,
                    Opt("count", 'c', "N", "сколько паролей, 1-100 (по умолчанию 1)"));
    for (auto &Option : PassphraseOptions())
        Generate.push_back(Option);
    // The order of this list is the order of the global help and of the lookup in Run.
    return {
        {"create",
         "Создаёт новый файл с одной группой «Новая группа»; мастер-пароль спрашивается дважды.",
         {Arg("FILE")},
         {Opt("force", 0, "", "заменить существующий файл"), FormatOpt("по умолчанию 1")},
         RunCreate},
        {"ls",
         "Показывает группы (с / в конце) и записи группы в сохранённом порядке.",
         {Arg("FILE"), Arg("GROUP", true)},
         {Opt("recursive", 'R', "", "со всеми подгруппами")},
         RunLs},
        {"show",
         "Показывает поля записи; пароль скрыт, пока не указано -s.",
         {Arg("FILE"), Arg("PATH")},
         {Opt("show-password", 's', "", "показать пароль"),
          Opt("attribute", 'a', "NAME",
              "вывести одно поле как есть: title, link, login, password, comment")},
         RunShow},
        {"search",
         "Ищет TEXT в названии, ссылке, логине и комментарии записей (регистр не важен).",
         {Arg("FILE"), Arg("TEXT")},
         {},
         RunSearch},
        {"add",
         "Добавляет запись PATH = Группа/Название (ссылка по умолчанию http://).",
         {Arg("FILE"), Arg("PATH")},
         RecordOptions({}),
         RunAdd},
        {"edit",
         "Изменяет поля записи или название группы.",
         {Arg("FILE"), Arg("PATH")},
         RecordOptions({Opt("title", 0, "T", "новое название")}),
         RunEdit},
        {"rm", "Удаляет запись.", {Arg("FILE"), Arg("PATH")}, {}, RunRm},
        {"mkdir",
         "Создаёт группу (в корне файла или в группе).",
         {Arg("FILE"), Arg("GROUP")},
         {},
         RunMkdir},
        {"rmdir", "Удаляет пустую группу.", {Arg("FILE"), Arg("GROUP")}, {}, RunRmdir},
        {"mv",
         "Перемещает запись или группу в группу GROUP (не в её собственное поддерево).",
         {Arg("FILE"), Arg("PATH"), Arg("GROUP")},
         {},
         RunMv},
        {"passwd",
         "Меняет мастер-пароль файла (старый один раз, новый дважды).",
         {Arg("FILE")},
         {FormatOpt("по умолчанию как у файла")},
         RunPasswd},
        {"info",
         "Показывает защиту файла (version=, для версии 2 её параметры), не спрашивая пароль.",
         {Arg("FILE")},
         {},
         RunInfo},
        {"check",
         "Проверяет пароли: пустые, короткие, слабые и повторяющиеся, худшие первыми.",
         {Arg("FILE")},
         {Opt("breached", 0, "HASHFILE",
              "ещё искать пароли в списке утёкших (отсортированные строки SHA-1:ЧИСЛО)")},
         RunCheck},
        {"generate",
         "Генерирует пароли (по умолчанию 10 символов из букв и цифр) или фразы из слов.",
         {},
         Generate,
         RunGenerate},
        {"import",
         "Импортирует в FILE пароли из SOURCE: KeePass 2 XML или CSV — в новую группу с "
         "именем файла SOURCE, другой файл .psw — слиянием.",
         {Arg("FILE"), Arg("SOURCE")},
         {Opt("format", 0, "F", "auto (по умолчанию), csv, keepass-xml или psw"),
          Opt("columns", 0, "LIST",
              "столбцы CSV по порядку: group, title, login, password, link, comment, extra "
              "(в комментарий как «Имя: значение»), skip")},
         RunImport},
        {"export",
         "Выводит каталог со всеми паролями в открытом виде: текст документа (text, по "
         "умолчанию), CSV в столбцах KeePassXC (csv) или KeePass 2 XML (keepass-xml).",
         {Arg("FILE")},
         {Opt("format", 0, "F", "text, csv или keepass-xml"),
          Opt("output", 'o', "OUT", "записать в файл OUT (только для владельца, 0600)")},
         RunExport},
    };
}

QString GlobalHelp() {
    QString Help =
        QStringLiteral("Использование: keyfold-cli КОМАНДА [аргументы] [параметры]\n\n"
                       "Каталог паролей Keyfold (файл .psw) из командной строки.\n\nКоманды:\n");
    // The command name is padded on the right to 8 characters, so "ls" prints with six spaces
    // before its summary; arg never cuts a longer name, which only pushes its summary right.
    for (const auto &Command : CliCommands())
        Help += QStringLiteral("  %1  %2\n").arg(Command.Name, -8).arg(Command.Summary);
    Help += QStringLiteral(
        "\nПуть записи или группы: Группа/Подгруппа/Название; / и \\ внутри имени пишутся как \\/ "
        "и "
        "\\\\.\nМастер-пароль (и пароль записи по -p) вводится с терминала без эха; если "
        "стандартный "
        "ввод —\nне терминал, на каждый вопрос читается одна его строка, в порядке вопросов.\n"
        "Код выхода: 0 — успех, 1 — ошибка (неверный пароль, повреждённый файл, путь не найден),\n"
        "2 — ошибка в командной строке.\n\nСправка по команде: keyfold-cli КОМАНДА --help\n"
        "Версия программы: keyfold-cli --version\n");
    return Help;
}

int Run(const QStringList &Words) {
    // No words at all is a usage error whose message is the whole global help, so it reaches
    // standard error with the error's status rather than standard output.
    if (Words.isEmpty())
        throw UsageError(GlobalHelp());
    const QString &Name = Words.first();
    // Help and version are recognised only as the first word; after a command name, --help is
    // handled by ParseArguments instead.
    if (Name == QLatin1String("--help") || Name == QLatin1String("-h") ||
        Name == QLatin1String("help")) {
        PrintOut(GlobalHelp());
        return ExitSuccess;
    }
    if (Name == QLatin1String("--version")) {
        PrintOut(QStringLiteral("keyfold-cli " KEYFOLD_VERSION "\n"));
        return ExitSuccess;
    }
    // Names are matched exactly and in table order, and only the first command with that name
    // runs.
    for (const auto &Command : CliCommands()) {
        if (Command.Name != Name)
            continue;
        const TArgs Args = ParseArguments(Command, Words.mid(1));
        // ParseArguments skips the positional count when --help or -h appears, so "ls --help"
        // without FILE still prints the command's help.
        if (Args.HelpRequested) {
            PrintOut(CommandHelp(Command));
            return ExitSuccess;
        }
        return Command.Run(Args);
    }
    throw UsageError(
        QStringLiteral("Неизвестная команда «%1». Список команд: keyfold-cli --help").arg(Name));
}

} // namespace

const std::vector<TCommandSyntax> &CliCommands() {
    // A function-local static: the table is built on the first call, once even with concurrent
    // callers, and the returned reference stays valid until the program ends.
    static const std::vector<TCommandSyntax> Commands = MakeCommands();
    return Commands;
}

void PrintOut(const QString &Text) {
    // Adds no newline, so callers end their own lines.
    const QByteArray Bytes = Text.toUtf8();
    std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), stdout);
}

void PrintErr(const QString &Text) {
    const QByteArray Bytes = Text.toUtf8();
    std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), stderr);
}

int RunCli(const QStringList &Words) {
    try {
        // A TCliError carries its own exit status; every other caught exception prints a message
        // and falls through to ExitFailure below.
        return Run(Words);
    } catch (const TCliError &Error) {
        PrintErr(Error.Message + QLatin1Char('\n'));
        return Error.Status;
    } catch (const EFileBusy &Error) {
        PrintErr(ExceptionMessage(Error) + QLatin1Char('\n'));
    } catch (const EInOutError &Error) {
        PrintErr(ExceptionMessage(Error) + QLatin1Char('\n')); // it names the file and the cause
    } catch (const ETooLargeError &Error) {
        PrintErr(ExceptionMessage(Error) + QLatin1Char('\n'));
    } catch (const EDamagedError &Error) { // says "Файл повреждён" itself
        PrintErr(ExceptionMessage(Error) + QLatin1Char('\n'));
    } catch (const EKeyfoldError &Error) {
        PrintErr(QStringLiteral("Файл повреждён: ") + ExceptionMessage(Error) + QLatin1Char('\n'));
    } catch (const std::exception &Error) {
        // An exception of a type outside std::exception is not caught here.
        PrintErr(ExceptionMessage(Error) + QLatin1Char('\n'));
    }
    return ExitFailure;
}
