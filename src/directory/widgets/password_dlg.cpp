#include "directory/widgets/password_dlg.h"

TPasswordDlg::TPasswordDlg(QWidget *Parent)
    : QDialog(Parent), Label1(new QLabel(QStringLiteral("Введите пароль:"), this)),
      Password(new TMaskedEdit(this)), OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Keyfold"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Label1->setObjectName(QStringLiteral("Label1"));
    Password->setObjectName(QStringLiteral("Password"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    FitWidth();
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// 233 x 93, wider only where the desktop's font makes the longest prompt line wider.
void TPasswordDlg::FitWidth() {
    const QString Longest = QStringLiteral("Введите мастер пароль для файла:");
    const int Width = qMax(233, Label1->fontMetrics().horizontalAdvance(Longest) + 24);
    setFixedSize(Width, 93);
    Label1->setGeometry(8, 8, Width - 16, 16);
    Password->setGeometry(8, 26, Width - 16, 21);
    OKBtn->setGeometry(Width - 163, 60, 75, 25);
    CancelBtn->setGeometry(Width - 83, 60, 75, 25);
}

std::optional<QString> TPasswordDlg::Ask(const QString &Prompt) {
    Label1->setText(Prompt);
    std::optional<QString> Typed;
    if (exec() == QDialog::Accepted) // a copy of its own, so the wipe reaches the edit's
        Typed = QString(Password->text().constData(), Password->text().size());
    Password->Wipe();
    return Typed;
}

void TPasswordDlg::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    Password->Wipe();
    Password->selectAll();
    Password->setFocus();
    raise();
    activateWindow();
}
