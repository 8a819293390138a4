#include "shell/main_window.h"
#include "directory/node_path.h"
#include "directory/widgets/masked_edit.h"
#include "editing/widgets/exchange_commands.h"
#include "editing/widgets/exchange_dialogs_qt.h"
#include "editing/widgets/gen_pas.h"
#include "editing/widgets/password_check_dlg.h"
#include "editing/widgets/record_edit_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/secret_clipboard.h"
#include "editing/widgets/tree_commands.h"
#include "editing/widgets/tree_expansion.h"
#include "editing/widgets/tree_history.h"
#include "editing/widgets/tree_keys.h"
#include "editing/widgets/tree_search.h"
#include "editing/widgets/tree_selection.h"
#include "shell/about.h"
#include "shell/application_events.h"
#include "shell/command_table.h"
#include "shell/idle_lock.h"
#include "shell/kfiles.h"
#include "shell/link_policy.h"
#include "shell/recent_files.h"
#include "shell/screen_fit.h"
#include "shell/service.h"
#include "shell/settings.h"
#include "shell/settings_dlg.h"
#include "shell/status_panel.h"
#include "shell/tray.h"
#include "shell/tree_icons.h"
#include "shell/welcome_view.h"
#include "shell/whole_toolbar.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The window's size and least size at the 8-point font it was drawn for.
constexpr QSize DrawnSize(350, 438), DrawnMinimum(350, 380);
constexpr int DrawnTreeHeight = 150;
// Room kept for the window's frame and title bar, which are unknown before the first show.
constexpr QSize FrameAllowance(16, 48);
} // namespace

TfrmKeyfold::TfrmKeyfold(IUserDialogs &Dialogs, QWidget *Parent)
    : QWidget(Parent), FDialogs(Dialogs), alMain(this) {
    setObjectName(QStringLiteral("frmKeyfold"));
    setWindowTitle(QStringLiteral("Хранилище паролей"));
    setWindowIcon(ApplicationIcon());
    SetDefaultErrorRoute([this](const QString &Message) { FDialogs.ExceptionBox(Message); });
    CreateCommandTable();
    CreateLayout();
    WireTree();
    TFileSessionHost &Host = *this;
    FSession = std::make_unique<TFileSession>(FModel, alMain, FDialogs, Host);
    alMain[TCommandId::aExit]->OnExecute = [this] { aExitExecute(); };
    FTray = new TTray(*this);
    alMain[TCommandId::aAbout]->OnExecute = [this] { aAboutExecute(); };
    ApplicationEvents1 = new TApplicationEvents(this, alMain);
    connect(ApplicationEvents1, &TApplicationEvents::Hint, this,
            &TfrmKeyfold::ApplicationEvents1Hint);
    // The other parts of the program (tree commands, record panel, generator, tray, About)
    // bind their commands and fill pnlInfo here, after the common frame exists.
    WireEditing();
    WireSafety();
    FitToContents();
    FormCreate();
}

// At a larger font than the window was drawn for, its parts ask for more room: the window's
// least size grows to hold them all whole, and its first size keeps the tree's height.
// On a screen with less room than the drawn window (a small screen, a large scale factor) the
// window takes the room there is, frame and title bar included, down to what its parts need.
void TfrmKeyfold::FitToContents() {
    layout()->activate();
    const QSize Needed = layout()->totalMinimumSize();
    const QSize Room = ScreenRoom();
    setMinimumSize(Needed.expandedTo(DrawnMinimum).boundedTo(Room).expandedTo(Needed));
    const int Others = Needed.height() - tvMain->minimumHeight() + DrawnTreeHeight;
    resize(QSize(minimumWidth(), qMax(DrawnSize.height(), Others))
               .expandedTo(DrawnSize)
               .boundedTo(Room)
               .expandedTo(minimumSize()));
    layout()->activate();
    const int Total = Splitter1->height() - Splitter1->handleWidth();
    Splitter1->setSizes({DrawnTreeHeight, qMax(pnlInfo->minimumHeight(), Total - DrawnTreeHeight)});
}

TfrmKeyfold::~TfrmKeyfold() {
    SetDefaultErrorRoute(nullptr);
}

void TfrmKeyfold::CreateCommandTable() {
    alMain.setObjectName(QStringLiteral("alMain"));
    CreateCommands(alMain, ilMain);
    // Shortcuts belong to the window: they work whatever control has the focus.
    for (TCommand *Command : alMain.Commands())
        addAction(Command);
}

void TfrmKeyfold::CreateLayout() {
    resize(DrawnSize);
    setMinimumSize(DrawnMinimum);

    auto *Main = new TWholeToolBar(QStringLiteral("tbMain"), 0, this);
    FillMainToolBar(Main, alMain);
    if (auto *Open =
            qobject_cast<QToolButton *>(Main->widgetForAction(alMain[TCommandId::aOpen]))) {
        AddRecentFilesMenu(Open, [this](const QString &File) { FSession->OpenFile(File); });
        Open->setFixedWidth(Open->width() + Open->style()->pixelMetric(
                                                QStyle::PM_MenuButtonIndicator, nullptr, Open));
    }
    Main->Fit();
    tbMain = Main;

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *Group = new TWholeToolBar(QStringLiteral("tbGroup"), 144, Panel1);
    FillGroupToolBar(Group, alMain);
    Group->Fit();
    tbGroup = Group;
    auto *Record = new TWholeToolBar(QStringLiteral("tbRecord"), 168, Panel1);
    FillRecordToolBar(Record, alMain);
    Record->Fit();
    tbRecord = Record;
    Panel1->setFixedHeight(qMax(tbGroup->height(), tbRecord->height()));
    auto *Row = new QHBoxLayout(Panel1);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(0);
    Row->addWidget(tbGroup);
    Row->addWidget(tbRecord);
    Row->addStretch();

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    stTree = new QStackedWidget(Splitter1);
    stTree->setObjectName(QStringLiteral("stTree"));
    tvMain = new QTreeView(stTree);
    tvMain->setObjectName(QStringLiteral("tvMain"));
    tvMain->setAccessibleName(QStringLiteral("Группы и записи"));
    tvMain->setMinimumHeight(100);
    FWelcome = new TWelcomeView(
        alMain, [this](const QString &File) { FSession->OpenFile(File); }, stTree);
    stTree->addWidget(tvMain);
    stTree->addWidget(FWelcome);
    stTree->setCurrentWidget(FWelcome);
    pnlInfo = new QWidget(Splitter1);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    FSearch = new TTreeSearch(this, tvMain, FModel); // its field stays hidden until Ctrl+F
    Splitter1->setStretchFactor(0, 0); // the tree keeps its height, the record panel grows
    Splitter1->setStretchFactor(1, 1);

    pnlStatus = new TStatusPanel(this);

    auto *Column = new QVBoxLayout(this);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->setSpacing(0);
    Column->addWidget(tbMain);
    Column->addWidget(Panel1);
    Column->addWidget(FSearch->Field());
    Column->addWidget(Splitter1, 1);
    Column->addWidget(pnlStatus);

    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    FillTreeMenu(pmTree, alMain);
    pmRecord = new QMenu(this);
    pmRecord->setObjectName(QStringLiteral("pmRecord"));
    FillRecordMenu(pmRecord, alMain);
    pmTray = new QMenu(this);
    pmTray->setObjectName(QStringLiteral("pmTray"));
    FillTrayMenu(pmTray, alMain);
}

void TfrmKeyfold::WireTree() {
    tvMain->setModel(&FModel);
    tvMain->setItemDelegate(new TTreeIconDelegate(ilMain, tvMain));
    tvMain->setHeaderHidden(true);
    tvMain->setIndentation(19);
    tvMain->setIconSize(QSize(16, 16));
    tvMain->setUniformRowHeights(true);
    tvMain->setSelectionMode(QAbstractItemView::SingleSelection);
    tvMain->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tvMain->setEnabled(false);
    // The view's expanded groups are part of the directory: the model keeps them for the save.
    connect(tvMain, &QTreeView::expanded, this,
            [this](const QModelIndex &Index) { FModel.SetExpanded(Index, true); });
    connect(tvMain, &QTreeView::collapsed, this,
            [this](const QModelIndex &Index) { FModel.SetExpanded(Index, false); });
}

void TfrmKeyfold::WireEditing() {
    FTreeCommands = new TTreeCommands(alMain, tvMain, FModel, FDialogs, pmTree, pmRecord);
    connect(FTreeCommands, &TTreeCommands::StatusText, pnlStatus, &QLabel::setText);
    FRecordPanel = new TRecordPanel(
        alMain, pnlInfo, tvMain, FModel, {tbMain, tbGroup},
        [this](const QString &Link) { OpenRecordLink(Link, FDialogs, OpenOnDesktop); });
    FTreeCommands->SetRecordPanel(FRecordPanel);
    FRecordPanel->tbbShowPassword->setIcon(ilMain.Icon(12));
    connect(FRecordPanel, &TRecordPanel::StatusText, pnlStatus, &QLabel::setText);
    connect(FRecordPanel, &TRecordPanel::RecordConfirmed, FTreeCommands->History(),
            [this](const QModelIndex &Node, const TPasswordRecord &Before) {
                FTreeCommands->History()->RecordChanged(Node, Before);
            });
    auto *Keys = new TTreeKeys(alMain, tvMain, FModel);
    Keys->OnContextMenu = [this] { FTreeCommands->ContextMenuAtSelection(); };
    new TRecordEditKeys(alMain, *FRecordPanel, tvMain, &FDialogs);
    FExchangeDialogs = std::make_unique<TQtExchangeDialogs>();
    FExchange = new TExchangeCommands(alMain, tvMain, FModel, *FSession, FDialogs,
                                      *FExchangeDialogs, [this] { return WindowGeometry(); });
    connect(FExchange, &TExchangeCommands::StatusText, pnlStatus, &QLabel::setText);
    FExchange->SetHistory(FTreeCommands->History());
    alMain[TCommandId::aPasswordGenerate]->OnExecute = [this] {
        if (const std::optional<QString> Picked = RunPasswordGenerator(this))
            FRecordPanel->lePassword->setText(*Picked);
    };
}

// Clipboard clearing and the idle lock, switched by the user's options.
void TfrmKeyfold::WireSafety() {
    FClipboard = new TSecretClipboard(this);
    connect(FClipboard, &TSecretClipboard::Status, pnlStatus, &QLabel::setText);
    connect(FTray, &TTray::Locked, FClipboard, &TSecretClipboard::ClearNow);
    TCommand *Close = alMain[TCommandId::aClose];
    Close->OnExecute = [this, CloseFile = Close->OnExecute] {
        FClipboard->ClearNow();
        CloseFile();
    };
    FIdleLock =
        new TIdleLock([this] { return FSession->FileOpen() && !(FInTray && FLockDue); }, this);
    connect(FIdleLock, &TIdleLock::LockRequested, this,
            [this] { RunGuarded([this] { FTray->LockNow(); }); });
    alMain[TCommandId::aSettings]->OnExecute = [this] { aSettingsExecute(); };
    alMain[TCommandId::aLock]->OnExecute = [this] { FTray->LockNow(); };
    // The check is there while a file is open, as Change password is.
    TCommand *Check = alMain[TCommandId::aPasswordCheck];
    Check->OnExecute = [this] { aPasswordCheckExecute(); };
    connect(alMain[TCommandId::aChangePassword], &QAction::changed, Check,
            [this, Check] { Check->setEnabled(alMain[TCommandId::aChangePassword]->isEnabled()); });
}

void TfrmKeyfold::FormCreate() {
    FStartPending = true;
    FRecordPanel->DisableInfo();
    FInTray = false;
    ApplyOptions(ReadOptions());
}

void TfrmKeyfold::ApplyOptions(const TOptions &Options) {
    FOptions = Options;
    FClipboard->SetClearSeconds(Options.ClipboardClearSeconds);
    FIdleLock->SetMinutes(Options.IdleLockMinutes);
    FSession->SetNewFileFormat(Options.FileFormat);
    emit OptionsChanged(FOptions);
}

void TfrmKeyfold::FormShow() {
    if (!FStartPending)
        return;
    struct TDone {
        bool &Flag;
        ~TDone() { Flag = false; }
    } Done{FStartPending}; // cleared also when the reopen fails with an error
    if (!FStartFile.isEmpty())
        FSession->OpenFile(FStartFile);
    else
        FSession->OpenAtStart(
            ReadSetting(QStringLiteral("start"), QStringLiteral("last_file"), {}));
}

QSize TfrmKeyfold::ScreenRoom() const {
    const QScreen *Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!Screen)
        return QWidget::maximumSize();
    const QSize Frame = isVisible() ? frameGeometry().size() - size() : FrameAllowance;
    return Screen->availableGeometry().size() - Frame;
}

void TfrmKeyfold::CentreOnScreen() {
    const QScreen *Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    const QRect Frame = frameGeometry();
    QRect Centred(QPoint(), Frame.size());
    Centred.moveCenter(Screen->availableGeometry().center());
    // A window taller than the screen keeps its title bar on it.
    Centred.moveTop(qMax(Centred.top(), Screen->availableGeometry().top()));
    Centred.moveLeft(qMax(Centred.left(), Screen->availableGeometry().left()));
    move(Centred.topLeft());
}

void TfrmKeyfold::WakeUp(const QString &File) {
    RunGuarded([this, File] {
        if (FInTray) {
            alMain.Execute(TCommandId::aMaximize);
            if (FInTray)
                return; // still locked: the file waits for the user's next start
        } else {
            raise();
            activateWindow();
        }
        // A question already open (a prompt, a box) is answered first; a nested open would
        // pull the file from under it.
        if (!File.isEmpty() && !QApplication::activeModalWidget())
            FSession->OpenFile(File);
    });
}

void TfrmKeyfold::showEvent(QShowEvent *Event) {
    QWidget::showEvent(Event);
    RunGuarded([this] { FormShow(); });
}

void TfrmKeyfold::closeEvent(QCloseEvent *Event) {
    bool Left = false;
    RunGuarded([&] { Left = LeaveRecordEdit(); });
    if (!Left) { // no answer, or the edit's save failed: the window stays
        Event->ignore();
        return;
    }
    FClipboard->ClearNow();
    Event->accept();
    emit Closed();
}

void TfrmKeyfold::aExitExecute() {
    if (!LeaveRecordEdit())
        return;
    FSession->SaveBeforeLeaving();
    close();
}

void TfrmKeyfold::aAboutExecute() {
    TAboutBox AboutBox(this);
    AboutBox.exec();
}

// OK writes the options to Keyfold.ini, then they are read back and put into force; a
// conversion of the open file asked for in the dialog runs after.
void TfrmKeyfold::aSettingsExecute() {
    TdlgSettings Dialog(FOptions, this, FSession->FileFormat());
    if (Dialog.exec() != QDialog::Accepted)
        return;
    WriteOptions(Dialog.Options());
    ApplyOptions(ReadOptions());
    if (Dialog.ConvertTo() != 0) // the passwords are asked as Change password asks them
        FSession->ConvertOpenFile(Dialog.ConvertTo());
}

// The check reads the stored passwords, so a record edit ends first; the record chosen is
// selected if the directory still holds it.
void TfrmKeyfold::aPasswordCheckExecute() {
    if (!LeaveRecordEdit())
        return;
    TdlgPasswordCheck Dialog(TCheckSnapshot::Take(FModel.Root()), this);
    if (Dialog.exec() != QDialog::Accepted)
        return;
    const QModelIndex Node = ChosenRecord(FModel, Dialog);
    if (!Node.isValid())
        return;
    SelectNode(tvMain, Node);
    tvMain->scrollTo(Node);
}

void TfrmKeyfold::ApplicationEvents1Hint(const QString &Hint) {
    pnlStatus->setText(Hint);
}

QString TfrmKeyfold::StatusText() const {
    return pnlStatus->text();
}

// The stored geometry: the window's position and its size without the frame (the frame
// differs between desktops and is unknown before the first show), and the tree's height.
TWindowGeometry TfrmKeyfold::WindowGeometry() const {
    const QList<int> Sizes = Splitter1->sizes();
    return {x(), y(), width(), height(), Sizes.isEmpty() ? tvMain->height() : Sizes.first()};
}

void TfrmKeyfold::ApplyWindowGeometry(const TWindowGeometry &Geometry) {
    // A geometry from another desktop, or from a hostile file, never puts the window off every
    // screen or makes it larger than its screen.
    QList<QRect> Screens;
    for (const QScreen *Screen : QGuiApplication::screens())
        Screens << Screen->availableGeometry();
    // The frame (known once shown) fits too: the size given to resize is within it.
    const QSize Frame = frameGeometry().size() - geometry().size();
    const QRect Fitted =
        FitToScreens(Geometry.Left, Geometry.Top, qint64(Geometry.Width) + Frame.width(),
                     qint64(Geometry.Height) + Frame.height(), Screens,
                     screen()->availableGeometry(), pos(), minimumSize() + Frame);
    move(Fitted.topLeft());
    resize(Fitted.size() - Frame);
    layout()->activate();
    const int Total = Splitter1->height() - Splitter1->handleWidth();
    const int Tree = qBound(tvMain->minimumHeight(), Geometry.TreeHeight,
                            qMax(tvMain->minimumHeight(), Total - pnlInfo->minimumHeight()));
    Splitter1->setSizes({Tree, Total - Tree});
}

void TfrmKeyfold::SetDirectoryEnabled(bool Enabled) {
    tvMain->setEnabled(Enabled);
    alMain[TCommandId::aExport]->setEnabled(Enabled);
    if (!Enabled)
        FWelcome->Refresh();
    stTree->setCurrentWidget(Enabled ? static_cast<QWidget *>(tvMain) : FWelcome);
}

void TfrmKeyfold::DirectoryLoaded() {
    ShowExpandedGroups(tvMain, FModel);
}

void TfrmKeyfold::SetNodeToolBarsEnabled(bool Enabled) {
    tbGroup->setEnabled(Enabled);
    tbRecord->setEnabled(Enabled);
}

// Nothing in the directory can be changed: the node toolbars are off, the tree neither renames
// in place nor takes drops; every save refuses meanwhile.
void TfrmKeyfold::SetDirectoryReadOnly(bool ReadOnly) {
    if (ReadOnly == FDirectoryReadOnly)
        return;
    FDirectoryReadOnly = ReadOnly;
    SetNodeToolBarsEnabled(!ReadOnly);
    tvMain->setEditTriggers(ReadOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::SelectedClicked |
                                           QAbstractItemView::EditKeyPressed);
    tvMain->viewport()->setAcceptDrops(!ReadOnly);
}

void TfrmKeyfold::CancelRecordEdit() {
    alMain.Execute(TCommandId::aRecordEditCancel);
}

void TfrmKeyfold::EnableGroupRootAdd() {
    alMain.Required(TCommandId::aGroupRootAdd)->setEnabled(true);
}

void TfrmKeyfold::AddFirstGroup() {
    alMain.Execute(TCommandId::aGroupRootAdd);
}

void TfrmKeyfold::SetStatusText(const QString &Text) {
    pnlStatus->setText(Text);
}

IProgress *TfrmKeyfold::Progress() {
    return pnlStatus;
}

void TfrmKeyfold::RememberLastFile(const QString &FileName) {
    WriteSetting(QStringLiteral("start"), QStringLiteral("last_file"), FileName);
    RememberRecentFile(FileName);
}

qint64 TfrmKeyfold::FileSize(const QString &FileName) const {
    return FileSizeOf(FileName);
}

bool TfrmKeyfold::RecordEditing() const {
    return FRecordPanel->EditMode();
}

bool TfrmKeyfold::LeaveRecordEdit() {
    return FRecordPanel->LeaveEditMode(FDialogs);
}

QStringList TfrmKeyfold::SelectedPath() const {
    return NodePath(FModel, SelectedNode(tvMain));
}

void TfrmKeyfold::SelectPath(const QStringList &Path) {
    const QModelIndex Node = FindNodePath(FModel, Path);
    if (!Node.isValid())
        return;
    SelectNode(tvMain, Node);
    tvMain->scrollTo(Node);
}
