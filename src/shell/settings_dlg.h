#pragma once
// The "Настройки" dialog: the user's options of Keyfold.ini (clipboard clearing, idle lock,
// protection of new files) with OK and Cancel. It only shows and returns the values; the
// caller writes them.
#include "shell/settings.h"
#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

class TdlgSettings : public QDialog {
    Q_OBJECT
public:
    TdlgSettings(const TOptions &Options, QWidget *Owner);
    // The values as the dialog shows them now.
    TOptions Options() const;

    QSpinBox *seClipboardClear;
    QSpinBox *seIdleLock;
    QComboBox *cbFileFormat;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};
