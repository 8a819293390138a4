#include "editing/widgets/gen_pas.h"
#include "editing/widgets/drawn_scale.h"
#include "editing/widgets/fit_text.h"
#include "editing/widgets/spin_edit.h"
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int MaxPasswordCount = 100;

// Names a control and puts it at its drawn place, grown by Scale.
template <class T>
T *Place(const TDrawnScale &Scale, T *Widget, const char *Name, int X, int Y, int W, int H) {
    Widget->setObjectName(QLatin1String(Name));
    Widget->setGeometry(Scale(X), Scale(Y), Scale(W), Scale(H));
    return Widget;
}

// A check box caption shows an ampersand only when it is doubled.
QString Caption(const QString &Text) {
    QString T = Text;
    return T.replace(u'&', QLatin1String("&&"));
}

// The room for a check box caption beside its indicator.
int CaptionRoom(const QCheckBox *Check) {
    const QStyle *Style = Check->style();
    return Check->width() - Style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Check) -
           Style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, Check);
}
} // namespace

TdlgGenPassword::TdlgGenPassword(QWidget *Owner, TRandomBelow Random)
    : QDialog(Owner), FRandom(std::move(Random)) {
    setObjectName(QStringLiteral("dlgGenPassword"));
    setWindowTitle(QStringLiteral("Генерация пароля"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Drawn in pixels for the 8-point font; grown for the desktop's font.
    const TDrawnScale S(font());
    setFixedSize(S(281), S(305));

    auto *Bevel = Place(S, new QFrame(this), "Bevel1", 8, 8, 265, 257);
    Bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *Label1 =
        Place(S, new QLabel(QStringLiteral("Размер пароля:"), this), "Label1", 16, 13, 121, 17);
    auto *Label2 = Place(S, new QLabel(QStringLiteral("Количество паролей:"), this), "Label2", 144,
                         13, 127, 17);
    seSize = Place(S, new TSpinEdit(this), "seSize", 16, 32, 121, 22);
    seSize->setRange(0, MaxPasswordSize);
    seSize->setValue(10);
    seCount = Place(S, new TSpinEdit(this), "seCount", 144, 32, 121, 22);
    seCount->setRange(1, MaxPasswordCount);
    seCount->setValue(6);
    Label1->setBuddy(seSize);
    Label2->setBuddy(seCount);

    auto Box = [this, &S](const char *Name, const QString &Text, int Y, bool Checked) {
        auto *Check = Place(S, new QCheckBox(Caption(Text), this), Name, 16, Y, 249, 17);
        Check->setChecked(Checked);
        FitTextWidth(Check, Text, CaptionRoom(Check));
        connect(Check, &QCheckBox::toggled, this, &TdlgGenPassword::ClassesChanged);
        return Check;
    };
    cbDigit = Box("cbDigit", QStringLiteral("Цифры (01...9)"), 56, true);
    cbLower = Box("cbLower", QStringLiteral("Маленькие буквы (ab...z)"), 72, true);
    cbUpper = Box("cbUpper", QStringLiteral("Большие буквы (AB...Z)"), 88, true);
    cbSpecial =
        Box("cbSpecial", QStringLiteral("Спецсимволы (") + QLatin1String(charclass::Special) + u')',
            104, false);

    lbList = Place(S, new QListWidget(this), "lbList", 16, 120, 249, 113);
    QFont Mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Mono.setPixelSize(S(13));
    lbList->setFont(Mono);
    lbList->setSelectionMode(QAbstractItemView::SingleSelection);
    lbList->setUniformItemSizes(true);
    lbList->setEnabled(false);
    lbList->setAccessibleName(QStringLiteral("Пароли"));
    lbList->setAccessibleDescription(QStringLiteral("Выберите пароль и нажмите OK"));
    connect(lbList, &QListWidget::itemSelectionChanged, this, &TdlgGenPassword::lbListClick);

    pbPG = Place(S, new QProgressBar(this), "pbPG", 16, 240, 249, 17);
    pbPG->setTextVisible(false);
    pbPG->setAccessibleName(QStringLiteral("Ход генерации"));
    pbPG->setRange(0, 1);
    pbPG->setValue(0);

    btnGen =
        Place(S, new QPushButton(QStringLiteral("Генерировать"), this), "btnGen", 8, 272, 97, 25);
    OKBtn = Place(S, new QPushButton(QStringLiteral("OK"), this), "OKBtn", 116, 272, 75, 25);
    CancelBtn =
        Place(S, new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn", 196, 272, 75, 25);
    CancelBtn->setAccessibleName(QStringLiteral("Отмена"));
    OKBtn->setDefault(true);
    OKBtn->setEnabled(false);
    connect(btnGen, &QPushButton::clicked, this, &TdlgGenPassword::btnGenClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    if (QScreen *S = screen())
        move(S->availableGeometry().center() - rect().center());
}

TCharClasses TdlgGenPassword::Classes() const {
    return {cbLower->isChecked(), cbUpper->isChecked(), cbDigit->isChecked(),
            cbSpecial->isChecked()};
}

void TdlgGenPassword::ClassesChanged() {
    btnGen->setEnabled(!BuildAlphabet(Classes()).isEmpty());
}

void TdlgGenPassword::btnGenClick() {
    const QString Alphabet = BuildAlphabet(Classes());
    if (Alphabet.isEmpty())
        return;
    lbList->clear();
    // The fields show the values they count as (a typed 250 becomes 100, an empty count 1).
    seSize->setValue(seSize->value());
    seCount->setValue(seCount->value());
    const int S = seSize->value();
    const int N = seCount->value();
    // An empty range would turn the bar into a busy indicator; a press of empty rows fills it.
    pbPG->setRange(0, qMax(1, N * S));
    pbPG->setValue(0);
    const auto Step = [this] { pbPG->setValue(pbPG->value() + 1); };
    QStringList Passwords;
    for (int i = 0; i < N; ++i)
        Passwords << GeneratePassword(Alphabet, S, FRandom, Step);
    lbList->addItems(Passwords);
    pbPG->setValue(pbPG->maximum());
    lbList->setEnabled(true);
    lbListClick();
}

void TdlgGenPassword::lbListClick() {
    OKBtn->setEnabled(Picked().has_value());
}

std::optional<QString> TdlgGenPassword::Picked() const {
    const QList<QListWidgetItem *> Selected = lbList->selectedItems();
    if (Selected.isEmpty())
        return std::nullopt;
    return Selected.front()->text();
}

std::optional<QString> RunPasswordGenerator(QWidget *Owner) {
    TdlgGenPassword Dialog(Owner);
    if (Dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Dialog.Picked();
}
