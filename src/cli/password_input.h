#pragma once
// Passwords for keyfold-cli: from the terminal without echo, or, when standard input is not
// a terminal, one line of standard input per question in the order asked (for scripts).
#include <QString>
#include <vector>

class TPasswordInput {
public:
    TPasswordInput();
    // Shows Prompt (on a terminal only) and reads one answer; a failure when input has ended.
    QString Ask(const QString &Prompt);

    // How many answers were read so far.
    int Answered() const { return int(FAnswers.size()); }
    // The next questions get the answers read from the From-th on again, in order, before any
    // new one is read: a change made again after another program wrote the file.
    void Replay(int From) { FNext = From; }

private:
    bool FTerminal;
    std::vector<QString> FAnswers;
    int FNext = -1; // the answer to give again, while replaying
};
