#pragma once
// How a command of keyfold-cli ends: its exit status and the message shown on standard error.
#include <QString>
#include <exception>

enum TExitStatus : int {
    ExitSuccess = 0,
    ExitFailure = 1, // wrong password, damaged file, path not found, refused change
    ExitUsage = 2,   // the command line itself is wrong
};

// Thrown by the commands; the entry point prints Message and returns Status.
class TCliError : public std::exception {
public:
    TCliError(TExitStatus Status, QString Message) : Status(Status), Message(std::move(Message)) {}
    const char *what() const noexcept override { return "keyfold-cli error"; }

    TExitStatus Status;
    QString Message;
};

inline TCliError UsageError(const QString &Message) {
    return {ExitUsage, Message};
}
inline TCliError Failure(const QString &Message) {
    return {ExitFailure, Message};
}

// Writes Text as UTF-8 to standard output or standard error.
void PrintOut(const QString &Text);
void PrintErr(const QString &Text);
