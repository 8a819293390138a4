/*
 * Builds the About dialog in fixed pixel positions laid out for an 8-point font, scales it to the
 * dialog's font, then fills the labels from a TVersionRecord. The constructor creates the widgets
 * with placeholder texts, applies the scale, and only then calls FormCreate, so the final texts
 * are measured in the scaled fonts. The author label carries an event filter: a left click
 * released over it opens a mailto address through ShellOpen.
 */
#include "shell/about.h"
#include "editing/widgets/drawn_scale.h"
#include "editing/widgets/fit_text.h"
#include "shell/image_list.h"
#include "shell/service.h"
#include "shell/version.h"
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {
// The notice line: prefix, author, company, place and year.
const char *const NoticePrefix = "\u00a9 ";
const char *const NoticePlaceAndYear = "Moscow, 2026";

// Creates a named label at X, Y as a child of Parent, which owns it from then on.
QLabel *Label(QWidget *Parent, const char *Name, const QString &Text, int X, int Y) {
    auto *L = new QLabel(Text, Parent);
    L->setObjectName(QLatin1String(Name));
    L->move(X, Y);
    return L;
}
} // namespace

// Copies the compiled version constants into a record; this is the constructor's default argument.
TVersionRecord CompiledVersionRecord() {
    return {QString::fromUtf8(version::ProductName),    QString::fromUtf8(version::FileVersion),
            QString::fromUtf8(version::ProductVersion), QString::fromUtf8(version::CompanyName),
            QString::fromUtf8(version::Author),         QString::fromUtf8(version::AuthorEmail),
            QString::fromUtf8(version::Description)};
}

TAboutBox::TAboutBox(QWidget *Owner, const TVersionRecord &Record)
    : QDialog(Owner), FRecord(Record) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(294, 183); // drawn for the 8-point font, grown below for the desktop's
    // Taken from the dialog's font before any child exists; it converts layout pixel values, as
    // with the 13-pixel title size and the 112-pixel author column below.
    const TDrawnScale Scale(font());

    auto *Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(6, 8, 281, 129);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    ProgramIcon = Label(Panel1, "ProgramIcon", {}, 16, 16);
    ProgramIcon->resize(49, 49);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProgramIcon->setScaledContents(true);

    ProductName = Label(Panel1, "ProductName", QStringLiteral("ProductName"), 72, 8);
    QFont Bold = ProductName->font();
    Bold.setBold(true);
    // A pixel size does not follow the desktop's font by itself, so the title height goes through
    // Scale.
    Bold.setPixelSize(Scale(13));
    ProductName->setFont(Bold);
    QPalette Navy = ProductName->palette();
    Navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    ProductName->setPalette(Navy);

    Version = Label(Panel1, "Version", QStringLiteral("Version: "), 72, 24);
    QLabel *Label1 = Label(Panel1, "Label1", QStringLiteral("Author:"), 72, 40);
    Label1->adjustSize();
    // The name starts at 112 or 4 pixels past the caption, whichever is further right: a 50-pixel
    // caption gives 72 + 50 + 4 = 126.
    Author =
        Label(Panel1, "Author", QStringLiteral("Author"), qMax(112, 72 + Label1->width() + 4), 40);
    QFont Underlined = Author->font();
    Underlined.setUnderline(true);
    Author->setFont(Underlined);
    QPalette Blue = Author->palette();
    Blue.setColor(QPalette::WindowText, Qt::blue);
    Author->setPalette(Blue);
    Author->setCursor(Qt::PointingHandCursor);
    // The dialog watches the label's events; eventFilter turns a qualifying left-button release
    // into the mail click.
    Author->installEventFilter(this);
    Company = Label(Panel1, "Company", QStringLiteral("Company"), 72, 56);

    Comments = Label(Panel1, "Comments", QStringLiteral("Comments"), 8, 72);
    Comments->resize(265, 26);
    Comments->setAlignment(Qt::AlignCenter);
    Comments->setWordWrap(true);
    // Comments receives its text in FormCreate but stays hidden.
    Comments->hide();

    // Sits at the panel's bottom: panel height 129 less a 2-pixel border less the 20-pixel label
    // height gives y 107, and width 277 leaves 2 pixels on each side.
    Notice = Label(Panel1, "Notice", {}, 2, 129 - 2 - 20);
    Notice->resize(281 - 4, 20);
    Notice->setAlignment(Qt::AlignCenter);

    auto *OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 148, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // After scaling, the caption is measured again and the name moved to the scaled 112 or 5
    // pixels past the caption's right edge, whichever is further right; right() is the last pixel,
    // so the gap is 4 pixels.
    Scale.Apply(this);
    Label1->adjustSize();
    Author->move(qMax(Scale(112), Label1->geometry().right() + 5), Author->y());
    // Runs after Apply, so adjustSize and FitTextWidth measure the final texts in the scaled
    // fonts.
    FormCreate();
    // Centres the dialog on the available area of its screen; without a screen it stays where Qt
    // puts it.
    if (QScreen *S = screen())
        move(S->availableGeometry().center() - rect().center());
}

void TAboutBox::FormCreate() {
    ProgramIcon->setPixmap(ApplicationIcon().pixmap(QSize(49, 49)));
    ProductName->setText(FRecord.ProductName);
    Version->setText(QStringLiteral("Version: ") + FRecord.FileVersion);
    Company->setText(QStringLiteral("Company: ") + FRecord.CompanyName);
    Author->setText(FRecord.Author);
    Author->setToolTip(FRecord.AuthorEmail);
    Comments->setText(FRecord.Description);
    const QString NoticeText = QString::fromUtf8(NoticePrefix) + FRecord.Author +
                               QStringLiteral(", ") + FRecord.CompanyName + QStringLiteral(", ") +
                               QString::fromUtf8(NoticePlaceAndYear);
    Notice->setText(NoticeText);
    FitTextWidth(Notice, NoticeText, Notice->width() - 4);
    // Each single-line label is sized to its final text; Comments and Notice keep their fixed
    // sizes.
    for (QLabel *L : {ProductName, Version, Author, Company})
        L->adjustSize();
}

QString TAboutBox::MailAddress() const {
    // Built from the record without encoding: for a product P at version 1.0 the query is
    // ?subject="P 1.0".
    return QStringLiteral("mailto:") + FRecord.AuthorEmail + QStringLiteral("?subject=\"") +
           FRecord.ProductName + u' ' + FRecord.FileVersion + u'"';
}

void TAboutBox::AuthorClick() {
    ShellOpen(MailAddress(), QStringLiteral("open"));
}

bool TAboutBox::eventFilter(QObject *Watched, QEvent *Event) {
    // Only a left-button release that is still inside the label counts, so pressing and then
    // dragging off the name cancels the click.
    if (Watched == Author && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton &&
        Author->rect().contains(static_cast<QMouseEvent *>(Event)->position().toPoint())) {
        AuthorClick();
        // Consumed, so the label gets no further handling of this release.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
