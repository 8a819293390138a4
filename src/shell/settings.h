#pragma once
// The settings file Keyfold.ini in the user's configuration folder: one fixed place for
// every run, whatever the working folder: "start"/"last_file", and the user's options in
// "options".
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
// Writes one key (the file and its folder are created on the first write; a key that holds
// Value already writes nothing); raises ESettingsError when the file cannot be written.
void WriteSetting(const QString &Section, const QString &Key, const QString &Value);

// The user's options, section "options" of Keyfold.ini. A missing, unreadable or
// out-of-range value reads as the default shown here.
struct TOptions {
    int ClipboardClearSeconds = 0; // "clipboard_clear_seconds": 0 never clears a copied secret
    int IdleLockMinutes = 0;       // "idle_lock_minutes": 0 never locks for idleness
    int FileFormat = 1;            // "file_format": 1 or 2, the protection of new files
};
inline constexpr int MaxClipboardClearSeconds = 3600; // one hour
inline constexpr int MaxIdleLockMinutes = 1440;       // one day

TOptions ReadOptions();
// Writes all three keys at once; raises ESettingsError when the file cannot be written.
void WriteOptions(const TOptions &Options);
