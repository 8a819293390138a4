#pragma once
// keyfold-cli as a whole: picks the command named by the first word, parses the rest, runs it
// and turns every refusal into a message on standard error and an exit status.
#include <QStringList>

// Words are the command line without the program's name; returns the exit status.
int RunCli(const QStringList &Words);
