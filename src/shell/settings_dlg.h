#pragma once
// The "Настройки" dialog: the user's options of Keyfold.ini (clipboard clearing, idle lock,
// protection of new files) with OK and Cancel, and the protection of the open file with the
// buttons that convert it. It only shows and returns the values and the conversion asked
// for; the caller writes and converts.
#include "shell/settings.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TdlgSettings : public QDialog {
    Q_OBJECT
public:
    // OpenFileFormat: the version of the open file's seal, 0 when no file is open.
    TdlgSettings(const TOptions &Options, QWidget *Owner, int OpenFileFormat = 0);
    // The values as the dialog shows them now.
    TOptions Options() const;
    // The version the open file is to be converted to (a conversion button closed the
    // dialog, as OK does); 0 when none was pressed.
    int ConvertTo() const { return FConvertTo; }

    QSpinBox *seClipboardClear;
    QSpinBox *seIdleLock;
    QComboBox *cbFileFormat;
    QLabel *lblFormatNote; // what the protection chosen for new files means
    QLabel *lblOpenFileFormat;
    QPushButton *btnToStrong; // "Перевести открытый файл на сильную защиту"
    QPushButton *btnToCompatible; // and back to version 1
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

private:
    int FConvertTo = 0;
};

// What each protection means, in one or two plain sentences.
QString FileFormatNote(int Format);
