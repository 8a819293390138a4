#pragma once
// The settings file Keyfold.ini in the user's configuration folder: one fixed place for
// every run, whatever the working folder. The program keeps only "start"/"last_file" there.
#include "container/errors.h"
#include <QString>

// A write to the settings file failed: "Unable to write to <settings file name>".
class ESettingsError : public EKeyfoldError {
public:
    explicit ESettingsError(const QString &FileName);
};

// <configuration folder>/Keyfold/Keyfold.ini
QString SettingsFileName();
// The key's value; Default when the file, the section or the key is missing.
QString ReadSetting(const QString &Section, const QString &Key, const QString &Default = {});
// Writes one key (the file and its folder are created on the first write); raises
// ESettingsError when the file cannot be written.
void WriteSetting(const QString &Section, const QString &Key, const QString &Value);
