#pragma once
// Passwords for keyfold-cli: from the terminal without echo, or, when standard input is not
// a terminal, one line of standard input per question in the order asked (for scripts).
#include <QString>

class TPasswordInput {
public:
    TPasswordInput();
    // Shows Prompt (on a terminal only) and reads one answer; a failure when input has ended.
    QString Ask(const QString &Prompt);

private:
    bool FTerminal;
};
