#pragma once
// TPasswordDlg: the one master-password prompt of the program. A prompt line (Label1) that
// each caller sets, a masked edit (Password, "#" for every character), OK and Cancel.
// Every time it is shown it empties, selects and focuses the edit and comes to the top.
#include "directory/widgets/masked_edit.h"
#include "directory/widgets/strength_meter.h"
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <optional>

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget *Parent = nullptr);

    // Shows the prompt modally: the text typed after OK, nothing after Cancel. Either way
    // the edit is wiped before it returns, so no typed password stays behind in it.
    // With ShowStrength (a new master password), the strength of what is typed shows below
    // the edit while the prompt is open.
    std::optional<QString> Ask(const QString &Prompt, bool ShowStrength = false);

    QLabel *Label1;
    TMaskedEdit *Password;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    TStrengthMeter *Strength;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void FitToFont(bool ShowStrength = false);
};
