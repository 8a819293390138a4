#pragma once
// The password generator dialog: the user chooses a size, a count and character classes,
// generates a list of passwords and picks one; or, in words mode, passphrases of a number
// of words. Each entry shows its strength, and the dialog the entropy of the settings.
#include "editing/passphrase.h"
#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class TStrengthMeter;
class QListWidget;
class QProgressBar;
class QPushButton;
class TSpinEdit;

class TdlgGenPassword : public QDialog {
    Q_OBJECT
public:
    // Random is the source of the characters; the operating system's generator by default.
    explicit TdlgGenPassword(QWidget *Owner = nullptr, TRandomBelow Random = SystemRandomBelow);

    // The list's selected entry; nullopt while nothing is selected.
    std::optional<QString> Picked() const;

private:
    void btnGenClick();
    void lbListClick();
    void ClassesChanged();
    void ShowEntropy();
    TCharClasses Classes() const;
    TPassphraseOptions PassphraseOptions() const;
    QStringList Generate(const std::function<void()> &Step);

    TRandomBelow FRandom;
    TSpinEdit *seSize;
    TSpinEdit *seCount;
    QCheckBox *cbDigit;
    QCheckBox *cbLower;
    QCheckBox *cbUpper;
    QCheckBox *cbSpecial;
    // Passphrases: words from the shipped list instead of characters.
    QCheckBox *cbWords;
    TSpinEdit *seWords;
    QLineEdit *leSeparator;
    QCheckBox *cbCapital;
    QLabel *lblEntropy;
    TStrengthMeter *StrengthMeter; // of the selected entry
    QListWidget *lbList;
    QProgressBar *pbPG;
    QPushButton *btnGen;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};

// Shows a fresh generator dialog owned by Owner; the picked password when closed with OK.
std::optional<QString> RunPasswordGenerator(QWidget *Owner);
