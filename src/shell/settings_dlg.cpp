/*
 * Builds the settings dialog: spin boxes for clipboard clearing and idle locking, a choice of
 * protection for new files with a note beneath it, the open file's protection, and two conversion
 * buttons. The caller reads Options() once the dialog is accepted. A conversion button also
 * accepts, but first stores its target format in FConvertTo, so acceptance alone does not tell OK
 * from a conversion. The conversion buttons show only when a file is open (OpenFileFormat not 0)
 * and its format differs from the button's target.
 */
#include "shell/settings_dlg.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// A spin box from 0 ("никогда") to Maximum, in the given unit.
QSpinBox *NeverOrCount(const char *Name, int Maximum, const QString &Suffix, QWidget *Parent) {
    auto *Spin = new QSpinBox(Parent);
    Spin->setObjectName(QLatin1String(Name));
    Spin->setRange(0, Maximum);
    // The special text is shown in place of the minimum value 0, so 0 reads as a word rather than
    // as "0" with the unit.
    Spin->setSpecialValueText(QStringLiteral("никогда"));
    Spin->setSuffix(Suffix);
    return Spin;
}

// The protection of a file's seal in the user's words.
QString FileFormatText(int Format) {
    switch (Format) {
    case 1:
        return QStringLiteral("совместимая защита (версия 1)");
    case 2:
        return QStringLiteral("усиленная защита (версия 2)");
    }
    // Any other value, such as 0 when no file is open, falls through to the not-open text.
    return QStringLiteral("файл не открыт");
}
} // namespace

QString FileFormatNote(int Format) {
    // Only 2 gets the strong-protection note; every other value gets the weak-protection warning.
    return Format == 2
               ? QStringLiteral("Ключ получается из всего пароля функцией Argon2id (около "
                                "полсекунды на каждую проверку пароля), поэтому подбор пароля "
                                "медленный. Такой файл не откроют программы, знающие только "
                                "версию 1.")
               : QStringLiteral("Слабая защита: файл защищают только первые 16 символов "
                                "пароля, и ничто не замедляет подбор пароля. Её стоит выбирать, "
                                "только если файл нужно открывать старой версией программы.");
}

TdlgSettings::TdlgSettings(const TOptions &Options, QWidget *Owner, int OpenFileFormat)
    : QDialog(Owner), seClipboardClear(NeverOrCount("seClipboardClear", MaxClipboardClearSeconds,
                                                    QStringLiteral(" с"), this)),
      seIdleLock(NeverOrCount("seIdleLock", MaxIdleLockMinutes, QStringLiteral(" мин"), this)),
      cbFileFormat(new QComboBox(this)), lblFormatNote(new QLabel(this)),
      lblOpenFileFormat(new QLabel(FileFormatText(OpenFileFormat), this)),
      btnToStrong(
          new QPushButton(QStringLiteral("Перевести открытый файл на сильную защиту"), this)),
      btnToCompatible(
          new QPushButton(QStringLiteral("Перевести открытый файл на совместимую защиту"), this)),
      OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("dlgSettings"));
    setWindowTitle(QStringLiteral("Настройки"));
    // Giving CustomizeWindowHint with only the title and close hints leaves the frame without
    // minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    seClipboardClear->setValue(Options.ClipboardClearSeconds);
    seIdleLock->setValue(Options.IdleLockMinutes);
    cbFileFormat->setObjectName(QStringLiteral("cbFileFormat"));
    for (int Format : {1, 2})
        cbFileFormat->addItem(FileFormatText(Format), Format);
    cbFileFormat->setToolTip(
        QStringLiteral("Так защищаются новые файлы. Открываются файлы обеих версий; смена пароля\n"
                       "сохраняет защиту открытого файла, перевести его можно кнопками ниже."));
    lblFormatNote->setObjectName(QStringLiteral("lblFormatNote"));
    lblFormatNote->setTextFormat(Qt::PlainText);
    lblFormatNote->setWordWrap(true);
    // A fixed width of about 60 average characters keeps the wrapped note from resizing the dialog
    // whenever its text changes.
    lblFormatNote->setFixedWidth(lblFormatNote->fontMetrics().averageCharWidth() * 60);
    // Adding the first item already set index 0 before this connection existed, so the explicit
    // setText below is still needed when the selection stays at index 0.
    connect(cbFileFormat, &QComboBox::currentIndexChanged, lblFormatNote, [this] {
        lblFormatNote->setText(FileFormatNote(cbFileFormat->currentData().toInt()));
    });
    lblOpenFileFormat->setObjectName(QStringLiteral("lblOpenFileFormat"));
    lblOpenFileFormat->setTextFormat(Qt::PlainText);
    // findData gives -1 for a format not among the items, and qMax then falls back to the first
    // item; for example, FileFormat 2 selects index 1.
    cbFileFormat->setCurrentIndex(qMax(0, cbFileFormat->findData(Options.FileFormat)));
    lblFormatNote->setText(FileFormatNote(cbFileFormat->currentData().toInt()));
    // Converting the open file is its own act: it asks the passwords as Change password does.
    const std::pair<QPushButton *, int> Converts[] = {{btnToStrong, 2}, {btnToCompatible, 1}};
    for (const auto &[Button, Format] : Converts) {
        Button->setObjectName(QLatin1String(Format == 2 ? "btnToStrong" : "btnToCompatible"));
        // Without auto-default, Enter in a field goes to the default OK button rather than to a
        // conversion.
        Button->setAutoDefault(false);
        // The init-capture copies this button's format into the lambda, so each button keeps its
        // own value after the loop ends.
        connect(Button, &QPushButton::clicked, this, [this, Format = Format] {
            FConvertTo = Format;
            accept();
        });
    }

    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Screen readers get a Russian label while the visible text stays "Cancel".
    CancelBtn->setAccessibleName(QStringLiteral("Отмена"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *Form = new QFormLayout;
    Form->addRow(QStringLiteral("Очищать буфер обмена через:"), seClipboardClear);
    Form->addRow(QStringLiteral("Блокировать после бездействия:"), seIdleLock);
    Form->addRow(QStringLiteral("Защита новых файлов:"), cbFileFormat);
    Form->addRow(lblFormatNote);
    Form->addRow(QStringLiteral("Защита открытого файла:"), lblOpenFileFormat);
    for (const auto &[Button, Format] : Converts) {
        Form->addRow(Button);
        // Example: with a version 1 file open, only the button converting to version 2 shows; with
        // 0, meaning no file, both are hidden.
        Form->setRowVisible(Button, OpenFileFormat != 0 && OpenFileFormat != Format);
    }
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(OKBtn);
    Buttons->addWidget(CancelBtn);
    auto *Column = new QVBoxLayout(this);
    Column->addLayout(Form);
    Column->addSpacing(6);
    Column->addLayout(Buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    Column->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads the widgets' current values, not the options passed in; the format comes from the selected
// item's data.
TOptions TdlgSettings::Options() const {
    TOptions Options;
    Options.ClipboardClearSeconds = seClipboardClear->value();
    Options.IdleLockMinutes = seIdleLock->value();
    Options.FileFormat = cbFileFormat->currentData().toInt();
    return Options;
}
