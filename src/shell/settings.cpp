#include "shell/settings.h"
#include "container/private_file.h"
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString OptionsSection = QStringLiteral("options/");
const QString ClipboardKey = QStringLiteral("clipboard_clear_seconds");
const QString IdleKey = QStringLiteral("idle_lock_minutes");
const QString FormatKey = QStringLiteral("file_format");

// A whole decimal number within [Min, Max], or Default for anything else (a list, text, a
// number out of range or too long for an int).
int BoundedValue(const QSettings &Settings, const QString &Key, int Min, int Max, int Default) {
    const QVariant Value = Settings.value(OptionsSection + Key);
    if (Value.typeId() != QMetaType::QString)
        return Default;
    bool Ok = false;
    const int Number = Value.toString().trimmed().toInt(&Ok, 10);
    return Ok && Number >= Min && Number <= Max ? Number : Default;
}

// The settings are the user's alone whatever the umask (another local user must not switch
// off clipboard clearing or change the protection of new files): the folder 0700, made so
// before the first write, and the file 0600.
QSettings PrivateSettings() {
    MakePrivateFolder(
        QFile::encodeName(QFileInfo(SettingsFileName()).absolutePath()).toStdString());
    return QSettings(SettingsFileName(), QSettings::IniFormat);
}

void Sync(QSettings &Settings) {
    Settings.sync();
    if (Settings.status() != QSettings::NoError ||
        !MakePrivate(QFile::encodeName(Settings.fileName()).toStdString()))
        throw ESettingsError(Settings.fileName());
}

// Sets the keys and writes the file, unless every key already holds its value: the file is
// written only when its content changes.
void WriteKeys(const QList<std::pair<QString, QString>> &Keys) {
    QSettings Settings = PrivateSettings();
    bool Same = Settings.status() == QSettings::NoError;
    for (const auto &[Key, Value] : Keys)
        Same = Same && Settings.contains(Key) && Settings.value(Key).toString() == Value;
    if (Same)
        return;
    for (const auto &[Key, Value] : Keys)
        Settings.setValue(Key, Value);
    Sync(Settings);
}
} // namespace

ESettingsError::ESettingsError(const QString &FileName)
    : EKeyfoldError(QStringLiteral("Unable to write to %1").arg(FileName).toStdString()) {}

QString SettingsFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Keyfold/Keyfold.ini");
}

void WriteSetting(const QString &Section, const QString &Key, const QString &Value) {
    WriteKeys({{Section + QLatin1Char('/') + Key, Value}});
}

QString ReadSetting(const QString &Section, const QString &Key, const QString &Default) {
    const QSettings Settings(SettingsFileName(), QSettings::IniFormat);
    return Settings.value(Section + QLatin1Char('/') + Key, Default).toString();
}

QStringList ReadSettingList(const QString &Section, const QString &Key) {
    const QSettings Settings(SettingsFileName(), QSettings::IniFormat);
    const QVariant Value = Settings.value(Section + QLatin1Char('/') + Key);
    // A list of one is stored as a plain value.
    return Value.typeId() == QMetaType::QString ? QStringList{Value.toString()}
                                                : Value.toStringList();
}

void WriteSettingList(const QString &Section, const QString &Key, const QStringList &Values) {
    QSettings Settings(SettingsFileName(), QSettings::IniFormat);
    Settings.setValue(Section + QLatin1Char('/') + Key, Values);
    Sync(Settings);
}

TOptions ReadOptions() {
    const QSettings Settings(SettingsFileName(), QSettings::IniFormat);
    const TOptions Default;
    TOptions Options;
    Options.ClipboardClearSeconds = BoundedValue(
        Settings, ClipboardKey, 0, MaxClipboardClearSeconds, Default.ClipboardClearSeconds);
    Options.IdleLockMinutes =
        BoundedValue(Settings, IdleKey, 0, MaxIdleLockMinutes, Default.IdleLockMinutes);
    Options.FileFormat = BoundedValue(Settings, FormatKey, 1, 2, Default.FileFormat);
    return Options;
}

void WriteOptions(const TOptions &Options) {
    WriteKeys({{OptionsSection + ClipboardKey, QString::number(Options.ClipboardClearSeconds)},
               {OptionsSection + IdleKey, QString::number(Options.IdleLockMinutes)},
               {OptionsSection + FormatKey, QString::number(Options.FileFormat)}});
}
