#pragma once
// TPasswordDlg: the one master-password prompt of the program. A prompt line (Label1) that
// each caller sets, a masked edit (Password, "#" for every character), OK and Cancel.
// Every time it is shown it empties, selects and focuses the edit and comes to the top.
// A prompt for a file shows the file's name after the prompt line.
#include "directory/widgets/masked_edit.h"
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
    std::optional<QString> Ask(const QString &Prompt);
    // The same for one file: its name follows the prompt line (shortened in the middle when
    // too long), its full path is the line's tooltip.
    std::optional<QString> Ask(const QString &Prompt, const QString &FileName);

    QLabel *Label1;
    TMaskedEdit *Password;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    // Sizes the dialog for the font and the prompt line Shown, which it may shorten.
    void FitToFont(const QString &Shown = {});
    std::optional<QString> Run();
};
