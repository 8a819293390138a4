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
    return QStringLiteral("файл не открыт");
}
} // namespace

TdlgSettings::TdlgSettings(const TOptions &Options, QWidget *Owner, int OpenFileFormat)
    : QDialog(Owner), seClipboardClear(NeverOrCount("seClipboardClear", MaxClipboardClearSeconds,
                                                    QStringLiteral(" с"), this)),
      seIdleLock(NeverOrCount("seIdleLock", MaxIdleLockMinutes, QStringLiteral(" мин"), this)),
      cbFileFormat(new QComboBox(this)),
      lblOpenFileFormat(new QLabel(FileFormatText(OpenFileFormat), this)),
      OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("dlgSettings"));
    setWindowTitle(QStringLiteral("Настройки"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    seClipboardClear->setValue(Options.ClipboardClearSeconds);
    seIdleLock->setValue(Options.IdleLockMinutes);
    cbFileFormat->setObjectName(QStringLiteral("cbFileFormat"));
    for (int Format : {1, 2})
        cbFileFormat->addItem(FileFormatText(Format), Format);
    cbFileFormat->setToolTip(
        QStringLiteral("Так защищаются новые файлы и файлы, у которых меняется пароль.\n"
                       "Открываются файлы обеих версий. Файл с усиленной защитой не откроют\n"
                       "программы, знающие только версию 1."));
    lblOpenFileFormat->setObjectName(QStringLiteral("lblOpenFileFormat"));
    cbFileFormat->setCurrentIndex(qMax(0, cbFileFormat->findData(Options.FileFormat)));

    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAccessibleName(QStringLiteral("Отмена"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *Form = new QFormLayout;
    Form->addRow(QStringLiteral("Очищать буфер обмена через:"), seClipboardClear);
    Form->addRow(QStringLiteral("Блокировать после бездействия:"), seIdleLock);
    Form->addRow(QStringLiteral("Защита новых файлов:"), cbFileFormat);
    Form->addRow(QStringLiteral("Защита открытого файла:"), lblOpenFileFormat);
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(OKBtn);
    Buttons->addWidget(CancelBtn);
    auto *Column = new QVBoxLayout(this);
    Column->addLayout(Form);
    Column->addSpacing(6);
    Column->addLayout(Buttons);
    Column->setSizeConstraint(QLayout::SetFixedSize);
}

TOptions TdlgSettings::Options() const {
    TOptions Options;
    Options.ClipboardClearSeconds = seClipboardClear->value();
    Options.IdleLockMinutes = seIdleLock->value();
    Options.FileFormat = cbFileFormat->currentData().toInt();
    return Options;
}
