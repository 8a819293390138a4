/*
 * Loads Qt's translation into a translator parented to App and installs it.
 */
#include "shell/qt_translations.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtTranslations(QCoreApplication &App) {
    auto *Translator = new QTranslator(&App);
    if (!Translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(Translator)) {
        // On a failed load or install the translator is freed at once, so nothing is left behind.
        delete Translator;
        return false;
    }
    return true;
}
