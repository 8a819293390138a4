#pragma once
// The questions of import and export: the program shows real dialogs (TQtExchangeDialogs),
// tests answer them. Passwords and error boxes go through IUserDialogs.
#include "exchange/csv_import.h"
#include "exchange/export.h"
#include <QString>
#include <optional>
#include <vector>

// What an import will do, shown before anything changes.
struct TImportPreview {
    QString FileName;
    QString FormatName;
    QString Destination; // "в новую группу «…»" or the merge
    int Groups = 0;
    int Records = 0;
    QStringList FirstRecords; // "Группа/Название — логин — ссылка"
    std::vector<TSkippedRow> Skipped;
};

struct TExportChoice {
    TExportFormat Format = TExportFormat::Csv;
    QString FileName;
};

class IExchangeDialogs {
public:
    virtual ~IExchangeDialogs() = default;
    // The file to import from; nullopt on Cancel.
    virtual std::optional<QString> ImportFileName() = 0;
    // A CSV header no known program writes: the user gives each column its role, seeing the
    // first rows (Table's first row is the header); nullopt on Cancel.
    virtual std::optional<std::vector<TColumnRole>> MapColumns(const TCsvTable &Table) = 0;
    // The preview; true to import.
    virtual bool ConfirmImport(const TImportPreview &Preview) = 0;
    // The outcome: what came in and which rows were skipped.
    virtual void ImportDone(const QString &Report) = 0;
    // The format and the file of an export, after the warning that every password will stand
    // in it in plain text; nullopt on Cancel.
    virtual std::optional<TExportChoice> ExportTarget(const QString &SuggestedName) = 0;
};
