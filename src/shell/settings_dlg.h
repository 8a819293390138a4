#pragma once
// The "Настройки" dialog: the user's options of Keyfold.ini (clipboard clearing, idle lock,
// protection of new files) with OK and Cancel, and the protection of the open file. It only
// shows and returns the values; the caller writes them.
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

    QSpinBox *seClipboardClear;
    QSpinBox *seIdleLock;
    QComboBox *cbFileFormat;
    QLabel *lblOpenFileFormat;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};
