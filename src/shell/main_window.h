#pragma once
// TfrmKeyfold, the main window: the toolbars, the directory tree, the record panel's place,
// the status panel; it owns the command table, the directory model and the file session,
// and wires the parts together. It holds no business logic of its own.
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "directory/widgets/command_ids.h"
#include "directory/widgets/file_session.h"
#include "directory/widgets/user_dialogs.h"
#include "shell/image_list.h"
#include "shell/settings.h"
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>
#include <memory>

class IExchangeDialogs;
class TApplicationEvents;
class TExchangeCommands;
class TIdleLock;
class TSecretClipboard;
class TRecordPanel;
class TTreeCommands;
class TTreeSearch;
class TStatusPanel;
class TTray;

class TfrmKeyfold : public QWidget, private TFileSessionHost {
    Q_OBJECT
public:
    explicit TfrmKeyfold(IUserDialogs &Dialogs, QWidget *Parent = nullptr);
    ~TfrmKeyfold() override;

    // The first show: reopens the last file once per process (asks for its password before
    // the window appears). main() runs it before the first show; later shows do nothing.
    void FormShow();
    // Places the window in the centre of its screen, keeping its size.
    void CentreOnScreen();
    // A second start of the program asked this instance to come forward.
    void WakeUp();

    // What the other parts of the program plug into.
    TCommandList &Commands() { return alMain; }
    TCommand *Command(TCommandId Id) const { return alMain[Id]; }
    const TImageList &Images() const { return ilMain; }
    TDirectoryModel &Model() { return FModel; }
    QTreeView *Tree() const { return tvMain; }
    TTreeSearch &Search() const { return *FSearch; }
    QWidget *InfoPanel() const { return pnlInfo; } // the record panel fills it
    QToolBar *MainToolBar() const { return tbMain; }
    QToolBar *GroupToolBar() const { return tbGroup; }
    QToolBar *RecordToolBar() const { return tbRecord; }
    QMenu *TreeMenu() const { return pmTree; }
    QMenu *TrayMenu() const { return pmTray; }
    IUserDialogs &Dialogs() { return FDialogs; }
    TFileSession &Session() { return *FSession; }
    TTray &Tray() { return *FTray; }
    TSecretClipboard &Clipboard() { return *FClipboard; }
    TIdleLock &IdleLock() { return *FIdleLock; }
    TExchangeCommands &Exchange() { return *FExchange; }
    QString StatusText() const;

    // The user's options in force (read at start and after the dialog's OK).
    const TOptions &Options() const { return FOptions; }
    // Puts options into force: clipboard clearing, idle lock; emits OptionsChanged.
    void ApplyOptions(const TOptions &Options);

    bool FStartPending = true;
    bool FInTray = false;
    bool FLockDue = false;

signals:
    // The window was closed (Exit or the frame's close button): the program ends.
    void Closed();
    // The options were put into force (at start, and after the settings dialog wrote them).
    void OptionsChanged(const TOptions &Options);

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    void CreateLayout();
    void FitToContents();
    void CreateCommandTable();
    void WireTree();
    void WireEditing();
    void WireSafety();
    void FormCreate();
    void aExitExecute();
    void aAboutExecute();
    void aSettingsExecute();
    void aPasswordCheckExecute();
    void ApplicationEvents1Hint(const QString &Hint);

    // TFileSessionHost
    TWindowGeometry WindowGeometry() const override;
    void ApplyWindowGeometry(const TWindowGeometry &Geometry) override;
    void SetDirectoryEnabled(bool Enabled) override;
    void DirectoryLoaded() override;
    void SetNodeToolBarsEnabled(bool Enabled) override;
    void SetDirectoryReadOnly(bool ReadOnly) override;
    void CancelRecordEdit() override;
    void EnableGroupRootAdd() override;
    void AddFirstGroup() override;
    void SetStatusText(const QString &Text) override;
    IProgress *Progress() override;
    void RememberLastFile(const QString &FileName) override;
    qint64 FileSize(const QString &FileName) const override;
    bool RecordEditing() const override;
    bool LeaveRecordEdit() override;
    QStringList SelectedPath() const override;
    void SelectPath(const QStringList &Path) override;

    IUserDialogs &FDialogs;
    TImageList ilMain;
    TCommandList alMain;
    TDirectoryModel FModel;
    std::unique_ptr<TFileSession> FSession;
    TApplicationEvents *ApplicationEvents1 = nullptr;
    TTray *FTray = nullptr;
    TTreeCommands *FTreeCommands = nullptr; // lives with tvMain
    TRecordPanel *FRecordPanel = nullptr;   // lives with pnlInfo
    TTreeSearch *FSearch = nullptr;         // lives with tvMain
    TSecretClipboard *FClipboard = nullptr;
    TIdleLock *FIdleLock = nullptr;
    std::unique_ptr<IExchangeDialogs> FExchangeDialogs;
    TExchangeCommands *FExchange = nullptr; // lives with tvMain
    TOptions FOptions;
    bool FDirectoryReadOnly = false;

    QToolBar *tbMain = nullptr;
    QWidget *Panel1 = nullptr;
    QToolBar *tbGroup = nullptr;
    QToolBar *tbRecord = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTreeView *tvMain = nullptr;
    QWidget *pnlInfo = nullptr;
    TStatusPanel *pnlStatus = nullptr;
    QMenu *pmTree = nullptr;
    QMenu *pmTray = nullptr;
};
