/*
 * Builds the view shown while no file is open. Its row of buttons is wired to alMain's commands,
 * found by object name. Below it is a list of recent files, each item holding its full path under
 * FileRole and handing it to FOpenRecent. Refresh rebuilds the list from RecentFiles and hides the
 * list and its caption while it is empty. AddRecentFilesMenu gives a tool button a menu that is
 * rebuilt from RecentFiles each time it is about to show. Every command and every opening runs
 * inside RunGuarded.
 */
#include "shell/welcome_view.h"
#include "shell/recent_files.h"
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The full path is kept here because the item's text holds only the file name and its folder.
constexpr int FileRole = Qt::UserRole;

// The command of that object name, or nullptr while the table has none (import comes with
// its own command).
TCommand *CommandNamed(const TCommandList &alMain, QLatin1String Name) {
    // A linear search by objectName; the first command with that name wins.
    for (TCommand *Command : alMain.Commands())
        if (Command->objectName() == Name)
            return Command;
    return nullptr;
}

QString FolderOf(const QString &File) {
    // Gives the absolute folder in native separators, for example "/home/u/a.psw" gives "/home/u"
    // on Unix.
    return QDir::toNativeSeparators(QFileInfo(File).absolutePath());
}
} // namespace

TWelcomeView::TWelcomeView(const TCommandList &alMain, TOpenRecent OpenRecent, QWidget *Parent)
    : QWidget(Parent), btnNew(new QPushButton(QStringLiteral("Создать файл"), this)),
      btnOpen(new QPushButton(QStringLiteral("Открыть файл"), this)),
      btnImport(new QPushButton(QStringLiteral("Импорт…"), this)),
      lblRecent(new QLabel(QStringLiteral("Недавние файлы:"), this)),
      lbRecent(new QListWidget(this)), FOpenRecent(std::move(OpenRecent)) {
    setObjectName(QStringLiteral("WelcomeView"));
    // It takes the tree's room as it is: its least height is the tree's, not its own.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    const struct {
        QPushButton *Button;
        const char *Name, *Command, *Description;
    } Buttons[] = {
        {btnNew, "btnNew", "aNew", "Создать новый файл для хранения паролей"},
        {btnOpen, "btnOpen", "aOpen", "Открыть файл паролей"},
        {btnImport, "btnImport", "aImport", "Импортировать пароли из файла другой программы"},
    };
    auto *Row = new QHBoxLayout;
    for (const auto &Entry : Buttons) {
        Entry.Button->setObjectName(QLatin1String(Entry.Name));
        Entry.Button->setAccessibleDescription(QString::fromUtf8(Entry.Description));
        Row->addWidget(Entry.Button);
        TCommand *Command = CommandNamed(alMain, QLatin1String(Entry.Command));
        // A button whose command is absent is hidden, not disabled, and gets no connection.
        Entry.Button->setVisible(Command != nullptr);
        // The connection's context is the command, so it is dropped if the command is destroyed.
        if (Command)
            connect(Entry.Button, &QPushButton::clicked, Command,
                    [Command] { RunGuarded([Command] { Command->Execute(); }); });
    }
    Row->addStretch();

    lblRecent->setObjectName(QStringLiteral("lblRecent"));
    lblRecent->setBuddy(lbRecent);
    lbRecent->setObjectName(QStringLiteral("lbRecent"));
    lbRecent->setAccessibleName(QStringLiteral("Недавние файлы"));
    lbRecent->setAccessibleDescription(QStringLiteral("Открыть файл одним щелчком"));
    lbRecent->setSelectionMode(QAbstractItemView::SingleSelection);
    // A minimum height of 0 lets the list shrink with the room the tree leaves.
    lbRecent->setMinimumHeight(0);
    // One click opens; Enter too. Where the style opens items on a single click, that click
    // comes as an activation as well, and only that one counts.
    connect(lbRecent, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *Item) { Open(Item); });
    connect(lbRecent, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        // Where the style activates on a single click, itemActivated has already opened the file;
        // opening here as well would open it twice.
        if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, lbRecent))
            Open(Item);
    });

    auto *Column = new QVBoxLayout(this);
    Column->setContentsMargins(6, 6, 6, 6);
    Column->addLayout(Row);
    Column->addWidget(lblRecent);
    Column->addWidget(lbRecent, 1);
    Refresh();
}

void TWelcomeView::Refresh() {
    lbRecent->clear();
    for (const QString &File : RecentFiles()) {
        auto *Item =
            new QListWidgetItem(QFileInfo(File).fileName() + u'\n' + FolderOf(File), lbRecent);
        Item->setData(FileRole, File);
        Item->setToolTip(QDir::toNativeSeparators(File));
    }
    // Both the list and its caption are hidden together when there are no recent files.
    const bool Any = lbRecent->count() > 0;
    lbRecent->setVisible(Any);
    lblRecent->setVisible(Any);
}

void TWelcomeView::Open(const QListWidgetItem *Item) {
    const QString File = Item->data(FileRole).toString();
    // The path is copied out of the item first, so the call does not depend on the item staying
    // alive while it runs.
    RunGuarded([this, File] { FOpenRecent(File); });
}

void AddRecentFilesMenu(QToolButton *Button, TOpenRecent OpenRecent) {
    auto *Menu = new QMenu(Button);
    Menu->setObjectName(QStringLiteral("pmRecent"));
    Menu->setTitle(QStringLiteral("Недавние файлы"));
    QObject::connect(Menu, &QMenu::aboutToShow, Menu, [Menu, OpenRecent] {
        // Clearing before each show drops the actions built last time, so the list and its
        // connections never pile up.
        Menu->clear();
        const QStringList Files = RecentFiles();
        for (const QString &File : Files) {
            // Eliding in the middle to 480 pixels keeps the start of the file name and the end of
            // the folder.
            QString Text = Menu->fontMetrics().elidedText(
                QFileInfo(File).fileName() + QStringLiteral(" — ") + FolderOf(File),
                Qt::ElideMiddle, 480);
            // A lone "&" would be read as a mnemonic marker; doubling it shows "A&B" as written.
            QAction *Item = Menu->addAction(Text.replace(u'&', QLatin1String("&&")));
            Item->setToolTip(QDir::toNativeSeparators(File));
            QObject::connect(Item, &QAction::triggered, Menu,
                             [OpenRecent, File] { RunGuarded([&] { OpenRecent(File); }); });
        }
        // A disabled placeholder keeps the menu from opening empty.
        if (Files.isEmpty())
            Menu->addAction(QStringLiteral("Нет недавних файлов"))->setEnabled(false);
    });
    Button->setMenu(Menu);
    // A click on the button's main part runs its own action; only the arrow drops down the menu.
    Button->setPopupMode(QToolButton::MenuButtonPopup);
}
