#include "shell/settings.h"
#include <QSettings>
#include <QStandardPaths>

ESettingsError::ESettingsError(const QString &FileName)
    : EKeyfoldError(QStringLiteral("Unable to write to %1").arg(FileName).toStdString()) {}

QString SettingsFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Keyfold/Keyfold.ini");
}

QString ReadSetting(const QString &Section, const QString &Key, const QString &Default) {
    const QSettings Settings(SettingsFileName(), QSettings::IniFormat);
    return Settings.value(Section + QLatin1Char('/') + Key, Default).toString();
}

void WriteSetting(const QString &Section, const QString &Key, const QString &Value) {
    const QString FileName = SettingsFileName();
    QSettings Settings(FileName, QSettings::IniFormat);
    Settings.setValue(Section + QLatin1Char('/') + Key, Value);
    Settings.sync();
    if (Settings.status() != QSettings::NoError)
        throw ESettingsError(FileName);
}
