/*
 * Qt versions of the import and export questions. They cover the file pickers, a grid for
 * assigning roles to the columns of an unrecognised CSV header with guessed defaults, the import
 * preview, the export format choice, and the final import report. Each dialog is a local modal
 * dialog run with exec(), and Cancel becomes nullopt or false.
 */
#include "editing/widgets/exchange_dialogs_qt.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int MappedRows = 5; // rows of the file shown under the role boxes

// The order here is the order of the combo box items. Each item carries its role as int data,
// which Roles() reads back.
const std::pair<TColumnRole, const char *> RoleNames[] = {
    {TColumnRole::Skip, "— не переносить —"},
    {TColumnRole::Group, "Группа (путь через /)"},
    {TColumnRole::Title, "Название"},
    {TColumnRole::Login, "Логин"},
    {TColumnRole::Password, "Пароль"},
    {TColumnRole::Link, "Ссылка"},
    {TColumnRole::Comment, "Комментарий"},
    {TColumnRole::Extra, "В комментарий («Имя: значение»)"},
};

// Matching is by substring and the first match in this order wins. Word stems let inflected
// Russian forms match. For example, "User name" hits "user" before "name" and becomes Login, and
// "Имя пользователя" hits "пользовател" before "имя", so it is Login too.
const struct {
    const char *Word;
    TColumnRole Role;
} HeaderWords[] = {
    {"пароль", TColumnRole::Password}, {"password", TColumnRole::Password},
    {"логин", TColumnRole::Login},     {"login", TColumnRole::Login},
    {"user", TColumnRole::Login},      {"пользовател", TColumnRole::Login},
    {"url", TColumnRole::Link},        {"ссылк", TColumnRole::Link},
    {"сайт", TColumnRole::Link},       {"адрес", TColumnRole::Link},
    {"site", TColumnRole::Link},       {"назван", TColumnRole::Title},
    {"title", TColumnRole::Title},     {"name", TColumnRole::Title},
    {"имя", TColumnRole::Title},       {"коммент", TColumnRole::Comment},
    {"замет", TColumnRole::Comment},   {"note", TColumnRole::Comment},
    {"групп", TColumnRole::Group},     {"папк", TColumnRole::Group},
    {"folder", TColumnRole::Group},    {"group", TColumnRole::Group},
};

// Both buttons close the dialog, through accept and reject, so exec() returns Accepted only for
// the Ok button.
QDialogButtonBox *Buttons(QDialog *Dialog, const QString &Ok) {
    auto *Box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
    Box->button(QDialogButtonBox::Ok)->setText(Ok);
    Box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(Box, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
    QObject::connect(Box, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
    return Box;
}

QLabel *Wrapped(const QString &Text, QWidget *Parent) {
    auto *Label = new QLabel(Text, Parent);
    Label->setWordWrap(true);
    return Label;
}

QPlainTextEdit *Lines(const QStringList &Text, QWidget *Parent) {
    auto *Edit = new QPlainTextEdit(Text.join(u'\n'), Parent);
    Edit->setReadOnly(true);
    Edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return Edit;
}

// The dialog has no parent and starts in the home folder. Save mode accepts a new name, while open
// mode demands an existing file. The default suffix is appended when the typed name has none. The
// chosen path comes back with native separators.
std::optional<QString> AskFile(QFileDialog::AcceptMode Mode, const QString &Filter,
                               const QString &Selected = {}, const QString &Suffix = {}) {
    QFileDialog Dialog(nullptr,
                       Mode == QFileDialog::AcceptSave ? QStringLiteral("Экспорт")
                                                       : QStringLiteral("Импорт"),
                       QDir::homePath(), Filter);
    Dialog.setAcceptMode(Mode);
    Dialog.setFileMode(Mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    if (!Suffix.isEmpty())
        Dialog.setDefaultSuffix(Suffix);
    if (!Selected.isEmpty())
        Dialog.selectFile(Selected);
    // An accepted dialog with no selected file is treated as Cancel.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(Dialog.selectedFiles().first());
}

} // namespace

TColumnRole GuessRole(const QString &Header) {
    // An empty or blank header contains none of the words, so it gets Skip.
    const QString Lower = Header.trimmed().toLower();
    for (const auto &W : HeaderWords)
        if (Lower.contains(QString::fromUtf8(W.Word)))
            return W.Role;
    return TColumnRole::Skip;
}

TColumnMapDlg::TColumnMapDlg(const TCsvTable &Table, QWidget *Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Импорт: столбцы CSV"));
    // Table.Rows must hold at least the header row.
    const QStringList &Header = Table.Rows.front().Fields;
    // Shown = min(rows - 1, 5). For example, a header plus 2 data rows shows 2. The grid has Shown
    // + 1 rows, because row 0 holds the role boxes.
    const int Shown = int(std::min<std::size_t>(Table.Rows.size() - 1, MappedRows));
    FGrid = new QTableWidget(Shown + 1, int(Header.size()), this);
    FGrid->setHorizontalHeaderLabels(Header);
    FGrid->setVerticalHeaderLabels(QStringList{QStringLiteral("Что это")});
    for (int Column = 0; Column < Header.size(); ++Column) {
        auto *Box = new QComboBox(FGrid);
        for (const auto &[Role, Name] : RoleNames)
            Box->addItem(QString::fromUtf8(Name), int(Role));
        // GuessRole returns Skip or a role from HeaderWords, and all of these appear in RoleNames,
        // so findData finds an item.
        Box->setCurrentIndex(Box->findData(int(GuessRole(Header[Column]))));
        FGrid->setCellWidget(0, Column, Box);
        for (int Row = 1; Row <= Shown; ++Row) {
            const TCsvRow &Line = Table.Rows[std::size_t(Row)];
            // Fields.value returns an empty string when a row has fewer fields than the header.
            auto *Item = new QTableWidgetItem(Line.Fields.value(Column));
            Item->setFlags(Qt::ItemIsEnabled);
            FGrid->setItem(Row, Column, Item);
            FGrid->setVerticalHeaderItem(
                Row, new QTableWidgetItem(QStringLiteral("Строка %1").arg(Line.Line)));
        }
    }
    FGrid->resizeColumnsToContents();
    // The width is the vertical header, the frame on both sides, 40 pixels of margin, and then
    // every column's width.
    int Wanted = FGrid->verticalHeader()->sizeHint().width() + 2 * FGrid->frameWidth() + 40;
    for (int C = 0; C < FGrid->columnCount(); ++C)
        Wanted += FGrid->columnWidth(C);
    auto *Column = new QVBoxLayout(this);
    Column->addWidget(Wrapped(QStringLiteral("Заголовок файла не узнан. Укажите, что хранится в "
                                             "каждом столбце; ниже — первые строки файла."),
                              this));
    Column->addWidget(FGrid);
    Column->addWidget(Buttons(this, QStringLiteral("Далее")));
    // The width is clamped to 480 .. 1000; the height stays at 320.
    resize(qBound(480, Wanted, 1000), 320); // every column in view, up to a sensible width
}

QComboBox *TColumnMapDlg::RoleBox(int Column) const {
    // qobject_cast gives null for a cell without a combo box, and Roles() relies on each row-0
    // cell holding one.
    return qobject_cast<QComboBox *>(FGrid->cellWidget(0, Column));
}

std::vector<TColumnRole> TColumnMapDlg::Roles() const {
    std::vector<TColumnRole> Result;
    // Roles come back one per header column, in column order.
    for (int Column = 0; Column < FGrid->columnCount(); ++Column)
        Result.push_back(TColumnRole(RoleBox(Column)->currentData().toInt()));
    return Result;
}

TImportPreviewDlg::TImportPreviewDlg(const TImportPreview &Preview, QWidget *Parent)
    : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Импорт"));
    auto *Column = new QVBoxLayout(this);
    // The three-string arg fills %1 to %3 in one pass, then the counts fill %4 (records) and %5
    // (groups).
    Column->addWidget(Wrapped(QStringLiteral("Файл: %1\nФормат: %2\nБудет добавлено %3: "
                                             "записей — %4, групп — %5.")
                                  .arg(Preview.FileName, Preview.FormatName, Preview.Destination)
                                  .arg(Preview.Records)
                                  .arg(Preview.Groups),
                              this));
    Column->addWidget(new QLabel(QStringLiteral("Первые записи:"), this));
    Column->addWidget(Lines(Preview.FirstRecords, this));
    if (!Preview.Skipped.empty()) {
        QStringList Skipped;
        for (const TSkippedRow &Row : Preview.Skipped)
            Skipped << QStringLiteral("Строка %1: %2").arg(Row.Line).arg(Row.Reason);
        Column->addWidget(
            new QLabel(QStringLiteral("Будут пропущены (%1):").arg(Preview.Skipped.size()), this));
        Column->addWidget(Lines(Skipped, this));
    }
    Column->addWidget(Buttons(this, QStringLiteral("Импортировать")));
    resize(560, 380);
}

TExportDlg::TExportDlg(QWidget *Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Экспорт"));
    FFormat = new QComboBox(this);
    // Each item's data holds the format as an int, which Format() converts back.
    FFormat->addItem(QStringLiteral("CSV для KeePassXC и других программ"),
                     int(TExportFormat::Csv));
    FFormat->addItem(QStringLiteral("KeePass 2 XML"), int(TExportFormat::KeePassXml));
    FFormat->addItem(QStringLiteral("Текст документа Keyfold"), int(TExportFormat::Text));
    auto *Warning = Wrapped(QStringLiteral("Внимание! Файл будет содержать все пароли в "
                                           "открытом виде, без шифрования. Не пересылайте его и "
                                           "удалите, как только перенесёте пароли."),
                            this);
    // The object name lets the warning be found by name, for example with findChild.
    Warning->setObjectName(QStringLiteral("lbWarning"));
    auto *Column = new QVBoxLayout(this);
    Column->addWidget(new QLabel(QStringLiteral("Формат:"), this));
    Column->addWidget(FFormat);
    Column->addWidget(Warning);
    Column->addWidget(Buttons(this, QStringLiteral("Выбрать файл…")));
}

TExportFormat TExportDlg::Format() const {
    return TExportFormat(FFormat->currentData().toInt());
}

std::optional<QString> TQtExchangeDialogs::ImportFileName() {
    return AskFile(QFileDialog::AcceptOpen,
                   QStringLiteral("Пароли других программ (*.csv *.xml *.psw *.txt);;"
                                  "Все файлы (*)"));
}

std::optional<std::vector<TColumnRole>> TQtExchangeDialogs::MapColumns(const TCsvTable &Table) {
    TColumnMapDlg Dialog(Table);
    if (Dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Dialog.Roles();
}

bool TQtExchangeDialogs::ConfirmImport(const TImportPreview &Preview) {
    TImportPreviewDlg Dialog(Preview);
    return Dialog.exec() == QDialog::Accepted;
}

void TQtExchangeDialogs::ImportDone(const QString &Report) {
    QStringList Lines = Report.split(u'\n');
    // split always returns at least one element, so takeFirst works even on an empty report. The
    // first line becomes the box's text, and the rest becomes detailed text shown on request.
    QMessageBox Box(QMessageBox::Information, QStringLiteral("Импорт завершён"), Lines.takeFirst(),
                    QMessageBox::Ok);
    if (!Lines.isEmpty())
        Box.setDetailedText(Lines.join(u'\n'));
    Box.exec();
}

std::optional<TExportChoice> TQtExchangeDialogs::ExportTarget(const QString &SuggestedName) {
    TExportDlg Dialog;
    if (Dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const TExportFormat Format = Dialog.Format();
    // The suffix follows the format, and any format other than CSV or KeePass XML is treated as
    // text.
    const QString Suffix = Format == TExportFormat::Csv          ? QStringLiteral("csv")
                           : Format == TExportFormat::KeePassXml ? QStringLiteral("xml")
                                                                 : QStringLiteral("txt");
    // The filter uses the combo's visible text, for example "KeePass 2 XML (*.xml);;Все файлы
    // (*)". The file name is the suggested name plus the suffix, and the suffix is also added when
    // the user omits one.
    const std::optional<QString> File = AskFile(
        QFileDialog::AcceptSave,
        QStringLiteral("%1 (*.%2);;Все файлы (*)").arg(Dialog.FormatBox()->currentText(), Suffix),
        SuggestedName + u'.' + Suffix, Suffix);
    if (!File)
        return std::nullopt;
    return TExportChoice{Format, *File};
}
