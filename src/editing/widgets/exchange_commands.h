#pragma once
// aImport and aExport of the main window. An import reads and checks its source and shows
// what it will do before anything changes; then it is one change of the directory, saved
// once. With no file open it first makes a new file (New's questions) to hold the import.
// An export writes the whole directory, owner-only, in the format the user picks.
#include "editing/widgets/exchange_dialogs.h"
#include <QObject>
#include <functional>

class IUserDialogs;
class QTreeView;
class TCommandList;
class TDirectoryModel;
class TFileSession;

class TExchangeCommands : public QObject {
    Q_OBJECT
public:
    TExchangeCommands(TCommandList &Commands, QTreeView *Tree, TDirectoryModel &Model,
                      TFileSession &Session, IUserDialogs &Dialogs, IExchangeDialogs &Exchange,
                      std::function<TWindowGeometry()> Geometry);

    void aImportExecute();
    void aExportExecute();
    // Who answers the import's and export's questions (tests put their own).
    void SetDialogs(IExchangeDialogs &Exchange) { FExchange = &Exchange; }

signals:
    void StatusText(const QString &Text);

private:
    // The source read and previewed; nullopt when the user stopped or it cannot be imported
    // (the reason shown).
    std::optional<TImportSource> ReadChecked(const QString &FileName);
    // Another .psw file, asked for its password, for a merge into the open file.
    std::optional<TImportSource> ReadDirectoryFile(const QString &FileName);
    void Import(const QString &FileName, TImportSource &Source);

    TCommandList &FCommands;
    QTreeView *FTree;
    TDirectoryModel &FModel;
    TFileSession &FSession;
    IUserDialogs &FDialogs;
    IExchangeDialogs *FExchange;
    std::function<TWindowGeometry()> FGeometry;
};
