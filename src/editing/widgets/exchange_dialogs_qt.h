#pragma once
// The real dialogs of import and export: the source file, the column mapping of an unknown
// CSV header, the preview, the outcome, and the export's format with its plain-text warning.
#include "editing/widgets/exchange_dialogs.h"
#include <QDialog>

class QComboBox;
class QTableWidget;

// One role per CSV column, chosen above the first rows of the file.
class TColumnMapDlg : public QDialog {
    Q_OBJECT
public:
    explicit TColumnMapDlg(const TCsvTable &Table, QWidget *Parent = nullptr);
    std::vector<TColumnRole> Roles() const;
    QTableWidget *Grid() const { return FGrid; }
    QComboBox *RoleBox(int Column) const;

private:
    QTableWidget *FGrid;
};

// What the import will do; "Импортировать" accepts.
class TImportPreviewDlg : public QDialog {
    Q_OBJECT
public:
    explicit TImportPreviewDlg(const TImportPreview &Preview, QWidget *Parent = nullptr);
};

// The export's format under the warning that the file holds every password in plain text.
class TExportDlg : public QDialog {
    Q_OBJECT
public:
    explicit TExportDlg(QWidget *Parent = nullptr);
    TExportFormat Format() const;
    QComboBox *FormatBox() const { return FFormat; }

private:
    QComboBox *FFormat;
};

// The role a column's header most likely names ("Пароль", "password" ...), else Skip.
TColumnRole GuessRole(const QString &Header);

class TQtExchangeDialogs : public IExchangeDialogs {
public:
    std::optional<QString> ImportFileName() override;
    std::optional<std::vector<TColumnRole>> MapColumns(const TCsvTable &Table) override;
    bool ConfirmImport(const TImportPreview &Preview) override;
    void ImportDone(const QString &Report) override;
    std::optional<TExportChoice> ExportTarget(const QString &SuggestedName) override;
};
