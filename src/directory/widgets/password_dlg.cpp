/*
 * A modal master-password prompt laid out by hand: the constructor makes the label, masked edit,
 * strength meter and buttons as children, and FitToFont places them at pixel positions worked out
 * from the label's font metrics. Ask lays the dialog out again for its prompt and file name, runs
 * it modally, copies the typed text after OK and wipes the edit before returning. showEvent wipes
 * and focuses the edit each time the dialog appears, so a reused dialog starts empty. The meter
 * follows the edit from construction but only judges text while FitToFont leaves it visible.
 */
#include "directory/widgets/password_dlg.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>

TPasswordDlg::TPasswordDlg(QWidget *Parent)
    : QDialog(Parent), Label1(new QLabel(QStringLiteral("Введите пароль:"), this)),
      Password(new TMaskedEdit(this)), OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this)),
      Strength(new TStrengthMeter(this)) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Keyfold"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // a prompt may name a file
    Password->setObjectName(QStringLiteral("Password"));
    Password->setAccessibleName(QStringLiteral("Мастер-пароль"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAccessibleName(QStringLiteral("Отмена"));
    Strength->Follow(Password);
    // With the defaults this lays out without the strength row and hides the meter, so it judges
    // nothing until an Ask with ShowStrength shows it.
    FitToFont();
    // These two decide what exec returns in Ask: accept gives Accepted, reject anything else.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// 233 x 93 at the 8-point font; wider where the desktop's font makes the longest prompt line
// wider, and taller where its height needs taller rows; a row taller with the strength shown;
// wider for a prompt that names a file (up to twice as wide, the name then shortened).
void TPasswordDlg::FitToFont(bool ShowStrength, const QString &Shown) {
    const QFontMetrics Metrics = Label1->fontMetrics();
    const QString Longest = QStringLiteral("Введите мастер пароль для файла:");
    // With the strength shown, room for its bar and its longest verdict.
    const QString LongestStrength = QStringLiteral("Очень сильный, подбор офлайн: 11 месяцев");
    // The least width fits 233, the longest prompt plus 24 for margins, and with the strength
    // shown its longest verdict plus 80 for the bar.
    const int Least =
        std::max({233, Metrics.horizontalAdvance(Longest) + 24,
                  ShowStrength ? Metrics.horizontalAdvance(LongestStrength) + 80 : 0});
    const int Width = qBound(Least, Metrics.horizontalAdvance(Shown) + 24, 2 * Least);
    const int LabelHeight = qMax(16, Metrics.height() + 1);
    // The edit starts 2 below the label, and each row keeps a least height for small fonts.
    const int EditTop = 8 + LabelHeight + 2, EditHeight = qMax(21, Metrics.height() + 6);
    const int StrengthTop = EditTop + EditHeight + 4;
    const int StrengthHeight = ShowStrength ? Metrics.height() + 2 : 0;
    // The gap above the buttons is 4 under the strength row and 9 straight under the edit.
    const int ButtonTop = StrengthTop + StrengthHeight + (ShowStrength ? 4 : 9),
              ButtonHeight = qMax(25, Metrics.height() + 10);
    // Both buttons share the width of the wider "Cancel" text, at least 75.
    const int ButtonWidth = qMax(75, Metrics.horizontalAdvance(CancelBtn->text()) + 16);
    setFixedSize(Width, ButtonTop + ButtonHeight + 8);
    Label1->setGeometry(8, 8, Width - 16, LabelHeight);
    Password->setGeometry(8, EditTop, Width - 16, EditHeight);
    Strength->setGeometry(8, StrengthTop, Width - 16, StrengthHeight);
    Strength->setVisible(ShowStrength);
    // OK sits 5 to the left of Cancel, both right-aligned to the 8 margin.
    OKBtn->setGeometry(Width - 8 - 2 * ButtonWidth - 5, ButtonTop, ButtonWidth, ButtonHeight);
    CancelBtn->setGeometry(Width - 8 - ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight);
}

std::optional<QString> TPasswordDlg::Ask(const QString &Prompt, bool ShowStrength,
                                         const QString &FileName) {
    // Only the name is shown, without its folder; an empty FileName gives an empty Name and the
    // prompt alone.
    const QString Name = QFileInfo(FileName).fileName();
    // The whole line is passed so the dialog widens for it before the label width is read below.
    FitToFont(ShowStrength, Name.isEmpty() ? QString() : Prompt + u' ' + Name);
    const QFontMetrics Metrics = Label1->fontMetrics();
    // What is left of the label after the prompt and a space; the name is shortened in the middle
    // to that width.
    const int NameRoom = Label1->width() - Metrics.horizontalAdvance(Prompt + u' ');
    Label1->setText(Name.isEmpty()
                        ? Prompt
                        : Prompt + u' ' + Metrics.elidedText(Name, Qt::ElideMiddle, NameRoom));
    // The tooltip keeps the full path, in the platform's separators, that the label may shorten.
    Label1->setToolTip(QDir::toNativeSeparators(FileName));
    Password->setAccessibleDescription(Name.isEmpty() ? Prompt : Prompt + u' ' + FileName);
    std::optional<QString> Typed;
    if (exec() == QDialog::Accepted) // a copy of its own, so the wipe reaches the edit's
        Typed = QString(Password->text().constData(), Password->text().size());
    // Reached after OK and after Cancel alike.
    Password->Wipe();
    return Typed;
}

void TPasswordDlg::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    // Clears whatever an earlier showing left in the edit before the user types.
    Password->Wipe();
    Password->selectAll();
    Password->setFocus();
    // Raising and activating bring the prompt to the front even when it opens over another window.
    raise();
    activateWindow();
}
