#pragma once
// The password generator dialog: the user chooses a size, a count and character classes,
// generates a list of passwords and picks one.
#include "editing/password_generator.h"
#include <QDialog>
#include <optional>

class QCheckBox;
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
    TCharClasses Classes() const;

    TRandomBelow FRandom;
    TSpinEdit *seSize;
    TSpinEdit *seCount;
    QCheckBox *cbDigit;
    QCheckBox *cbLower;
    QCheckBox *cbUpper;
    QCheckBox *cbSpecial;
    QListWidget *lbList;
    QProgressBar *pbPG;
    QPushButton *btnGen;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};

// Shows a fresh generator dialog owned by Owner; the picked password when closed with OK.
std::optional<QString> RunPasswordGenerator(QWidget *Owner);
