/*
 * A password generator dialog laid out in fixed pixels. The constructor places each control by
 * absolute geometry and wires every check box to ClassesChanged and the two size spin edits to
 * ShowEntropy. It then runs ClassesChanged once, so the greyed controls, the Generate button and
 * the entropy label match the starting settings. A Generate press refills the list through
 * Generate, which advances the progress bar through its Step callback. Selecting an entry updates
 * the OK button and the strength meter. Picked reads the selection, and RunPasswordGenerator
 * returns it after a modal exec.
 */
#include "editing/widgets/gen_pas.h"
#include "directory/widgets/strength_meter.h"
#include "editing/widgets/fit_text.h"
#include "editing/widgets/spin_edit.h"
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
// The upper end of seCount's range, so no Generate press adds more than 100 entries.
constexpr int MaxPasswordCount = 100;
// Wider than the character generator needed: a row holds a passphrase and its strength bar.
constexpr int Wider = 200;

// Names the widget and sets its absolute geometry, then returns the same pointer with its own
// type, so a call can sit inside an assignment such as seSize = Place(new TSpinEdit(this), ...).
template <class T> T *Place(T *Widget, const char *Name, int X, int Y, int W, int H) {
    Widget->setObjectName(QLatin1String(Name));
    Widget->setGeometry(X, Y, W, H);
    return Widget;
}

// A check box caption shows an ampersand only when it is doubled.
QString Caption(const QString &Text) {
    // For example, "A&B" becomes "A&&B", which the check box draws as "A&B" with no mnemonic.
    QString T = Text;
    return T.replace(u'&', QLatin1String("&&"));
}

// The room for a check box caption beside its indicator.
int CaptionRoom(const QCheckBox *Check) {
    // The check box width less the style's indicator width and the gap after it. FitTextWidth gets
    // this as the room for the caption text.
    const QStyle *Style = Check->style();
    return Check->width() - Style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Check) -
           Style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, Check);
}

// A list entry: the password, its strength bar in front and its verdict as the tooltip.
QListWidgetItem *Entry(const QString &Password) {
    // The strength is estimated once: its Score paints the bar and is also stored on the item.
    const TStrength Strength = EstimateStrength(Password);
    auto *Item = new QListWidgetItem(Password);
    QPixmap Bar(55, 10);
    Bar.fill(Qt::transparent);
    QPainter Painter(&Bar);
    // An empty password paints with score -1 instead of its estimate and, below, gets no tooltip.
    PaintStrengthBar(Painter, Bar.rect(), Password.isEmpty() ? -1 : Strength.Score);
    // Painting ends before the pixmap is handed to the item as its decoration.
    Painter.end();
    Item->setData(Qt::DecorationRole, Bar);
    Item->setData(Qt::UserRole, Strength.Score);
    Item->setToolTip(Password.isEmpty() ? QString() : StrengthText(Strength));
    return Item;
}
} // namespace

TdlgGenPassword::TdlgGenPassword(QWidget *Owner, TRandomBelow Random)
    : QDialog(Owner), FRandom(std::move(Random)) {
    setObjectName(QStringLiteral("dlgGenPassword"));
    setWindowTitle(QStringLiteral("Генерация пароля"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // 281 + 200 gives 481 by 445 pixels. Every x or width below that adds Wider grows by the same
    // 200.
    setFixedSize(281 + Wider, 445);
    // The layout is fixed in pixels, and so is its font.
    QFont Font = font();
    // The geometry below assumes this 11-pixel font, and FitTextWidth measures captions with it.
    Font.setPixelSize(11);
    setFont(Font);

    auto *Bevel = Place(new QFrame(this), "Bevel1", 8, 8, 265 + Wider, 257);
    Bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Place(new QLabel(QStringLiteral("Размер пароля:"), this), "Label1", 16, 13, 121, 17);
    Place(new QLabel(QStringLiteral("Количество паролей:"), this), "Label2", 144, 13, 127, 17);
    // seSize allows 0 to MaxPasswordSize and starts at 10; seCount allows 1 to 100 and starts at
    // 6.
    seSize = Place(new TSpinEdit(this), "seSize", 16, 32, 121, 22);
    seSize->setRange(0, MaxPasswordSize);
    seSize->setValue(10);
    seCount = Place(new TSpinEdit(this), "seCount", 144, 32, 121, 22);
    seCount->setRange(1, MaxPasswordCount);
    seCount->setValue(6);

    // Every check box made here, cbWords and cbCapital included, is wired to ClassesChanged.
    // Toggling any of them re-greys the controls and recomputes the entropy.
    auto Box = [this](const char *Name, const QString &Text, int Y, bool Checked) {
        auto *Check = Place(new QCheckBox(Caption(Text), this), Name, 16, Y, 249 + Wider, 17);
        Check->setChecked(Checked);
        // The label holds the ampersand-doubled caption, but the undoubled Text, the one actually
        // drawn, is what gets measured.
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

    // The list stays disabled until the first Generate press enables it.
    lbList = Place(new QListWidget(this), "lbList", 16, 120, 249 + Wider, 113);
    QFont Mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Mono.setPixelSize(13);
    lbList->setFont(Mono);
    lbList->setSelectionMode(QAbstractItemView::SingleSelection);
    lbList->setUniformItemSizes(true);
    // Matches the 55 by 10 pixmap that Entry paints for each password.
    lbList->setIconSize(QSize(55, 10)); // each entry's strength bar
    lbList->setEnabled(false);
    connect(lbList, &QListWidget::itemSelectionChanged, this, &TdlgGenPassword::lbListClick);

    pbPG = Place(new QProgressBar(this), "pbPG", 16, 240, 249 + Wider, 17);
    pbPG->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar before anything is generated.
    pbPG->setRange(0, 1);
    pbPG->setValue(0);

    auto *Words = Place(new QFrame(this), "Bevel2", 8, 272, 265 + Wider, 91);
    Words->setFrameStyle(QFrame::Box | QFrame::Sunken);
    cbWords = Box("cbWords", QStringLiteral("Фраза из слов вместо символов"), 278, false);
    Place(new QLabel(QStringLiteral("Количество слов:"), this), "Label3", 16, 296, 121, 17);
    Place(new QLabel(QStringLiteral("Разделитель:"), this), "Label4", 144, 296, 127, 17);
    seWords = Place(new TSpinEdit(this), "seWords", 16, 314, 121, 22);
    seWords->setRange(1, MaxPassphraseWords);
    seWords->setValue(DefaultPassphraseWords);
    leSeparator = Place(new QLineEdit(QStringLiteral("-"), this), "leSeparator", 144, 314, 121, 22);
    cbCapital = Box("cbCapital", QStringLiteral("Слова с большой буквы"), 340, false);
    lblEntropy = Place(new QLabel(this), "lblEntropy", 8, 368, 265 + Wider, 17);
    StrengthMeter = Place(new TStrengthMeter(this), "StrengthMeter", 8, 387, 265 + Wider, 17);
    // Only the sizes feed ShowEntropy directly; the class boxes reach it through ClassesChanged,
    // and seCount does not affect it.
    connect(seSize, &QSpinBox::valueChanged, this, &TdlgGenPassword::ShowEntropy);
    connect(seWords, &QSpinBox::valueChanged, this, &TdlgGenPassword::ShowEntropy);

    btnGen = Place(new QPushButton(QStringLiteral("Генерировать"), this), "btnGen", 8, 412, 97, 25);
    OKBtn = Place(new QPushButton(QStringLiteral("OK"), this), "OKBtn", 116 + Wider, 412, 75, 25);
    CancelBtn = Place(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn", 196 + Wider,
                      412, 75, 25);
    // OK is the default button but stays disabled until lbListClick finds a selected entry.
    OKBtn->setDefault(true);
    OKBtn->setEnabled(false);
    connect(btnGen, &QPushButton::clicked, this, &TdlgGenPassword::btnGenClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // At start cbWords is unchecked and three classes are checked, so the word controls grey out,
    // Generate is enabled and the entropy label is filled.
    ClassesChanged();
    // Centres the dialog on the available area of its screen when one is known.
    if (QScreen *S = screen())
        move(S->availableGeometry().center() - rect().center());
}

// Passed in the order lower, upper, digit, special, which is not the on-screen order that puts
// digits first.
TCharClasses TdlgGenPassword::Classes() const {
    return {cbLower->isChecked(), cbUpper->isChecked(), cbDigit->isChecked(),
            cbSpecial->isChecked()};
}

TPassphraseOptions TdlgGenPassword::PassphraseOptions() const {
    return {seWords->value(), leSeparator->text(), cbCapital->isChecked()};
}

// The controls of the mode not chosen are greyed; Generate needs characters to draw from.
void TdlgGenPassword::ClassesChanged() {
    const bool Words = cbWords->isChecked();
    for (QWidget *Control :
         std::initializer_list<QWidget *>{seSize, cbDigit, cbLower, cbUpper, cbSpecial})
        Control->setEnabled(!Words);
    for (QWidget *Control : std::initializer_list<QWidget *>{seWords, leSeparator, cbCapital})
        Control->setEnabled(Words);
    // Words mode always allows Generate. Character mode needs a non-empty alphabet, so with all
    // four class boxes unchecked Generate is disabled.
    btnGen->setEnabled(Words || !BuildAlphabet(Classes()).isEmpty());
    ShowEntropy();
}

void TdlgGenPassword::ShowEntropy() {
    // The pool is the shipped word list in words mode and the built alphabet otherwise. The
    // Russian locale formats the result with one decimal place and a decimal comma.
    const double Bits = cbWords->isChecked()
                            ? ChoiceBits(seWords->value(), PassphraseWords().size())
                            : ChoiceBits(seSize->value(), BuildAlphabet(Classes()).size());
    lblEntropy->setText(
        QStringLiteral("Энтропия: %1 бит").arg(QLocale(QLocale::Russian).toString(Bits, 'f', 1)));
}

// Step runs once per passphrase here. In character mode it is passed to GeneratePassword, and
// btnGenClick sizes the bar as one step per character.
QStringList TdlgGenPassword::Generate(const std::function<void()> &Step) {
    QStringList Passwords;
    const int N = seCount->value();
    if (cbWords->isChecked()) {
        const TPassphraseOptions Options = PassphraseOptions();
        for (int i = 0; i < N; ++i) {
            Passwords << GeneratePassphrase(Options, FRandom);
            Step();
        }
        return Passwords;
    }
    // The alphabet is built once and shared by all N passwords.
    const QString Alphabet = BuildAlphabet(Classes());
    for (int i = 0; i < N; ++i)
        Passwords << GeneratePassword(Alphabet, seSize->value(), FRandom, Step);
    return Passwords;
}

void TdlgGenPassword::btnGenClick() {
    // Returns with no change when Generate is greyed, for example with no character class in
    // character mode.
    if (!btnGen->isEnabled())
        return;
    lbList->clear();
    // The fields show the values they count as (a typed 250 becomes 100, an empty count 1).
    seSize->setValue(seSize->value());
    seCount->setValue(seCount->value());
    seWords->setValue(seWords->value());
    // For example, 6 passwords of 10 characters give 60 steps and 6 passphrases give 6; a size of
    // 0 gives 0, which qMax below raises to 1.
    const int Steps = seCount->value() * (cbWords->isChecked() ? 1 : seSize->value());
    // An empty range would turn the bar into a busy indicator; a press of empty rows fills it.
    pbPG->setRange(0, qMax(1, Steps));
    pbPG->setValue(0);
    for (const QString &Password : Generate([this] { pbPG->setValue(pbPG->value() + 1); }))
        lbList->addItem(Entry(Password));
    // Fills the bar however many steps were actually reported.
    pbPG->setValue(pbPG->maximum());
    lbList->setEnabled(true);
    // Brings OK and the strength meter in line with the new list's selection.
    lbListClick();
}

void TdlgGenPassword::lbListClick() {
    const std::optional<QString> Pick = Picked();
    // OK is usable only while an entry is selected; with none, the meter gets an empty password.
    OKBtn->setEnabled(Pick.has_value());
    StrengthMeter->SetPassword(Pick.value_or(QString()));
}

std::optional<QString> TdlgGenPassword::Picked() const {
    // The list is single-selection, so the front item is the only one.
    const QList<QListWidgetItem *> Selected = lbList->selectedItems();
    if (Selected.isEmpty())
        return std::nullopt;
    return Selected.front()->text();
}

std::optional<QString> RunPasswordGenerator(QWidget *Owner) {
    // A stack dialog owned by Owner; Picked is read after exec returns and before the dialog is
    // destroyed.
    TdlgGenPassword Dialog(Owner);
    // Cancel, Escape or closing the window yields nullopt.
    if (Dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Dialog.Picked();
}
