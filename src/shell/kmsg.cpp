/*
 * Builds the program's Qt message boxes, password prompts and file dialogs, and serves them
 * through TQtUserDialogs. Message boxes have no owner window and show their text as plain text;
 * the Yes/No box closes only through its buttons. File dialogs start in the folder of the last
 * file stored in the settings and return an absolute path. The two waiting methods show an
 * application-modal box without exec(), then hand the waiting to RunOffThread or to the base
 * class's WaitWhileBusy while the box stays up.
 */
#include "shell/kmsg.h"
#include "shell/settings.h"
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QVBoxLayout>

namespace {
const QStringList FileFilters = {QStringLiteral("Файлы Keyfold (*.psw)"),
                                 QStringLiteral("Все файлы (*)")};

// A Yes/No question box that only its two buttons can close.
class TConfirmMessageBox : public QMessageBox {
public:
    TConfirmMessageBox(const QString &Caption, const QString &Text)
        : QMessageBox(QMessageBox::Question, Caption, Text, QMessageBox::Yes | QMessageBox::No) {
        button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        setTextFormat(Qt::PlainText); // names and titles from a file are never markup
        // The close box is removed here, and Escape and close events are swallowed below, so Yes
        // and No are the only ways the user ends the box.
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

protected:
    void keyPressEvent(QKeyEvent *Event) override {
        if (Event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(Event);
    }
    void closeEvent(QCloseEvent *Event) override { Event->ignore(); }
};

QFileDialog *CreateFileDialog(QFileDialog::AcceptMode Mode) {
    auto *Dialog = new QFileDialog(
        nullptr, QString(),
        FileDialogFolder(ReadSetting(QStringLiteral("start"), QStringLiteral("last_file"))));
    Dialog->setNameFilters(FileFilters);
    Dialog->setAcceptMode(Mode);
    Dialog->setDefaultSuffix(QStringLiteral("psw"));
    Dialog->setFileMode(Mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                        : QFileDialog::ExistingFile);
    // Hidden files are listed only when saving, so an existing hidden file can be picked to
    // overwrite.
    if (Mode == QFileDialog::AcceptSave)
        Dialog->setFilter(Dialog->filter() | QDir::Hidden);
    return Dialog;
}

std::optional<QString> RunFileDialog(QFileDialog::AcceptMode Mode) {
    // The dialog has no parent; the unique_ptr deletes it when the function returns.
    std::unique_ptr<QFileDialog> Dialog(CreateFileDialog(Mode));
    // Cancel, or an accept with nothing selected, gives no name.
    if (Dialog->exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(QFileInfo(Dialog->selectedFiles().first()).absoluteFilePath());
}
} // namespace

bool ConfirmBox(const QString &Caption, const QString &Text) {
    TConfirmMessageBox Box(Caption, Text);
    return Box.exec() == QMessageBox::Yes;
}

void ErrorBox(const QString &Caption, const QString &Text) {
    QMessageBox Box(QMessageBox::Critical, Caption, Text, QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    Box.button(QMessageBox::Ok)->setText(QStringLiteral("OK")); // also under Qt's translation
    Box.exec();
}

QString FileDialogFolder(const QString &LastFile) {
    // The isEmpty test matters, because QFileInfo of an empty name resolves against the working
    // folder. Example: "/home/u/a.psw" with /home/u present gives "/home/u"; once that folder is
    // removed, the home folder.
    const QFileInfo Folder(QFileInfo(LastFile).absolutePath());
    return !LastFile.isEmpty() && Folder.isDir() ? Folder.filePath() : QDir::homePath();
}

// One password dialog serves all three Ask methods for this object's lifetime.
TQtUserDialogs::TQtUserDialogs() : FPasswordDlg(std::make_unique<TPasswordDlg>()) {}
TQtUserDialogs::~TQtUserDialogs() = default;

bool TQtUserDialogs::ConfirmBox(const QString &Caption, const QString &Text) {
    return ::ConfirmBox(Caption, Text);
}

std::optional<bool> TQtUserDialogs::AskYesNo(const QString &Caption, const QString &Text) {
    TConfirmMessageBox Box(Caption, Text);
    // exec() gives the pressed button's value. Any other result, such as a reject() from outside
    // (the idle lock cancels open dialogs that way), counts as no answer, which callers can tell
    // apart from No.
    switch (Box.exec()) {
    case QMessageBox::Yes:
        return true;
    case QMessageBox::No:
        return false;
    default:
        return std::nullopt; // rejected from outside
    }
}

void TQtUserDialogs::ErrorBox(const QString &Caption, const QString &Text) {
    ::ErrorBox(Caption, Text);
}

void TQtUserDialogs::ExceptionBox(const QString &Message) {
    ::ErrorBox(QStringLiteral("Keyfold"), Message);
}

std::optional<QString> TQtUserDialogs::AskPassword(const QString &Prompt) {
    return FPasswordDlg->Ask(Prompt);
}

std::optional<QString> TQtUserDialogs::AskFilePassword(const QString &Prompt,
                                                       const QString &FileName) {
    return FPasswordDlg->Ask(Prompt, false, FileName);
}

std::optional<QString> TQtUserDialogs::AskNewPassword(const QString &Prompt) {
    return FPasswordDlg->Ask(Prompt, true);
}

std::optional<QString> TQtUserDialogs::SaveFileName() {
    return RunFileDialog(QFileDialog::AcceptSave);
}

std::optional<QString> TQtUserDialogs::OpenFileName() {
    return RunFileDialog(QFileDialog::AcceptMode::AcceptOpen);
}

void TQtUserDialogs::Wait(const QString &Text, const std::function<void()> &Work) {
    QDialog Box;
    Box.setObjectName(QStringLiteral("dlgWait"));
    Box.setWindowTitle(QStringLiteral("Keyfold"));
    // A title bar without system buttons, so the user cannot close the box while Work runs.
    Box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Box.setWindowModality(Qt::ApplicationModal); // the window takes no input meanwhile
    auto *Label = new QLabel(Text, &Box);
    Label->setTextFormat(Qt::PlainText);
    auto *Bar = new QProgressBar(&Box);
    Bar->setRange(0, 0); // moving: the time is not known
    Bar->setTextVisible(false);
    auto *Column = new QVBoxLayout(&Box);
    Column->addWidget(Label);
    Column->addWidget(Bar);
    Column->setSizeConstraint(QLayout::SetFixedSize);
    Box.show();
    // The box is shown, not exec'd, and is destroyed when Wait returns, so it stays up exactly as
    // long as RunOffThread takes.
    RunOffThread(Work);
}

bool TQtUserDialogs::WaitWhileBusy(const QString &Text, const std::function<bool()> &TryAgain,
                                   int TimeoutMs) {
    // A range of 0 to 0 makes the bar move without a known end; a minimum duration of 0 shows it
    // at once rather than after a delay.
    QProgressDialog Box(Text, QStringLiteral("Не ждать"), 0, 0);
    Box.setObjectName(QStringLiteral("dlgBusyWait"));
    Box.setWindowTitle(QStringLiteral("Keyfold"));
    Box.setWindowModality(Qt::ApplicationModal);
    Box.setMinimumDuration(0);
    Box.setAutoClose(false);
    Box.setAutoReset(false);
    bool Stopped = false;
    // A press only sets Stopped. The lambda passed on then reports done, and the final && !Stopped
    // makes the result false whatever the base returns.
    QObject::connect(&Box, &QProgressDialog::canceled, [&Stopped] { Stopped = true; });
    Box.show();
    // The box's button ends the wait as a time that is up would.
    return IUserDialogs::WaitWhileBusy(
               Text, [&] { return Stopped || TryAgain(); }, TimeoutMs) &&
           !Stopped;
}
