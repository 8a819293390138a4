#include "cli/password_input.h"
#include "cli/cli_error.h"
#include "directory/utf8_text.h"
#include <csignal>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

termios SavedTerminal;
volatile std::sig_atomic_t EchoOff = 0;

// An interrupt while echo is off must not leave the user's terminal silent.
void RestoreAndRaise(int Signal) {
    if (EchoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

// The longest answer taken: far beyond any password, and standard input that never ends a
// line (a device of zeros) is refused instead of read until memory runs out.
constexpr std::size_t MaxLineBytes = 4096;

// Reads one line from standard input without its line end; false at the end of input.
bool ReadLine(std::string &Line) {
    Line.clear();
    int C;
    const auto TooLong = [] {
        return Failure(QStringLiteral("Пароль длиннее %1 байт").arg(MaxLineBytes));
    };
    while ((C = std::getchar()) != EOF && C != '\n') {
        if (Line.size() > MaxLineBytes) // room for a CR before the line end
            throw TooLong();
        Line += char(C);
    }
    if (C == EOF && Line.empty())
        return false;
    if (!Line.empty() && Line.back() == '\r')
        Line.pop_back();
    if (Line.size() > MaxLineBytes)
        throw TooLong();
    return true;
}

class TEchoOff {
public:
    TEchoOff() {
        if (tcgetattr(STDIN_FILENO, &SavedTerminal) != 0)
            return;
        for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(Signal, RestoreAndRaise);
        termios Silent = SavedTerminal;
        Silent.c_lflag &= ~tcflag_t(ECHO);
        Silent.c_lflag |= ECHONL;
        EchoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &Silent) == 0;
    }
    ~TEchoOff() {
        if (EchoOff)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedTerminal);
        EchoOff = 0;
    }
};

} // namespace

TPasswordInput::TPasswordInput() : FTerminal(isatty(STDIN_FILENO) == 1) {}

QString TPasswordInput::Ask(const QString &Prompt) {
    if (FNext >= 0 && FNext < Answered())
        return FAnswers[size_t(FNext++)];
    FNext = -1;
    std::string Line;
    bool Read;
    if (FTerminal) {
        PrintErr(Prompt + QLatin1Char(' '));
        std::fflush(stderr);
        TEchoOff Silent;
        Read = ReadLine(Line);
    } else {
        Read = ReadLine(Line);
    }
    if (!Read)
        throw Failure(QStringLiteral("Пароль не введён"));
    FAnswers.push_back(Utf8Text(Line));
    return FAnswers.back();
}
