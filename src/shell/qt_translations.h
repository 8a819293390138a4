#pragma once
// Qt's own texts in Russian: the standard buttons, the file dialogs, the text fields'
// right-click menu. The program's own texts are Russian (or English where they are given so)
// already and never pass through a translator.
class QCoreApplication;

// Installs Qt's Russian translation ("qtbase_ru" from Qt's translations folder) in App.
// False when it is not there (the package qt6-translations-l10n brings it): Qt's texts then
// stay English and the program runs as before.
bool InstallQtTranslations(QCoreApplication &App);
