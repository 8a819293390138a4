#pragma once
// The texts the window and keyfold-cli both show: the message of an exception, and what a
// load that opened no directory says.
#include "directory/directory_file.h"
#include <QStringList>
#include <exception>

// An exception's text, with a period appended when its last character sorts after the
// period character.
QString ExceptionMessage(const std::exception &Error);

// What a load with Outcome (anything but Loaded) says of FileName, one message per box (the
// window) or line (keyfold-cli): an unknown version is told first, then as a wrong password.
QStringList LoadOutcomeMessages(TLoadOutcome Outcome, const QString &FileName);
