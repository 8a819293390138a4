#pragma once
// TPasswordDlg: the one master-password prompt of the program. A prompt line (Label1) that
// each caller sets, a masked edit (Password, "#" for every character), OK and Cancel.
// Every time it is shown it empties, selects and focuses the edit and comes to the top.
// A prompt for a file shows the file's name after the prompt line.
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
    // With FileName, the file's name follows the prompt line (shortened in the middle when too
    // long) and its full path is the line's tooltip.
    std::optional<QString> Ask(const QString &Prompt, bool ShowStrength = false,
                               const QString &FileName = {});

    QLabel *Label1;
    TMaskedEdit *Password;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    TStrengthMeter *Strength;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    // Sizes the dialog for the font, the strength row and the prompt line Shown (up to twice
    // the least width).
    void FitToFont(bool ShowStrength = false, const QString &Shown = {});
};
