/*
 * Builds the main window's commands from a static table and places them on toolbars and popup
 * menus. CreateCommands must run first, since the fill functions fetch each command from alMain by
 * id through Required. Commands are added to alMain in table order; each toolbar and menu sets its
 * own order through a list of ids in which an empty entry stands for a separator.
 */
#include "shell/command_table.h"
#include <QLabel>
#include <QToolButton>
#include <optional>

namespace {
// One row of the command table; all strings are literals with static lifetime, read as UTF-8
// except Category and Shortcut.
struct TCommandEntry {
    TCommandId Id;
    const char *Category;
    const char *Caption;
    const char *Hint; // nullptr: no hint
    // Read by QKeySequence in portable text form; an empty string gives no key.
    const char *Shortcut;
    // Index into ilMain; rows may share a picture, as the three add commands share 14.
    int Image; // -1: no picture
    // Initial state only; TApplicationEvents also passes over the shortcut of a disabled command.
    bool Enabled;
};

// clang-format off
const TCommandEntry Commands[] = {
    {TCommandId::aExit, "file", "Выйти из программы", "Выйти из программы", "Ctrl+X", 3, true},
    {TCommandId::aNew, "file", "Новый файл", "Новый файл", "Ctrl+N", 4, true},
    {TCommandId::aOpen, "file", "Открыть файл", "Открыть файл", "Ctrl+O", 5, true},
    {TCommandId::aClose, "file", "Закрыть файл", "Закрыть файл", "Ctrl+Q", 6, false},
    {TCommandId::aAbout, "file", "О программе", "О программе", "Ctrl+A", 7, true},
    {TCommandId::aRecordDelete, "tree", "Удалить запись", "Удалить запись", "", 16, false},
    {TCommandId::aRecordAdd, "tree", "Добавить запись", "Добавить запись", "", 14, false},
    {TCommandId::aSave, "file", "Сохранить файл", "Сохранить файл", "Ctrl+S", 9, true},
    {TCommandId::aGroupAdd, "tree", "Добавить группу", "Добавить группу", "", 14, false},
    {TCommandId::aGroupDelete, "tree", "Удалить группу", "Удалить группу", "", 16, false},
    {TCommandId::aGroupRootAdd, "tree", "Добавить группу в корень", "Добавить группу в корень", "", 14, false},
    {TCommandId::aMaximize, "file", "Развернуть", nullptr, "", 19, true},
    {TCommandId::aChangePassword, "file", "Сменить пароль файла", "Сменить пароль файла", "Ctrl+P", 10, false},
    {TCommandId::aOpenLink, "info", "aOpenLink", "Открыть ссылку в браузере", "", 13, true},
    {TCommandId::aLoginCopy, "info", "Скопировать логин в буфер обмена", "Скопировать логин в буфер обмена", "", 0, true},
    {TCommandId::aPasswordCopy, "info", "Скопировать пароль в буфер обмена", "Скопировать пароль в буфер обмена", "", 0, true},
    {TCommandId::aPasswordGenerate, "info", "aPasswordGenerate", "Сгенерировать новый пароль", "Ctrl+G", 2, true},
    {TCommandId::aMinimize, "file", "Свернуть в трей", "Свернуть в трей", "", 20, true},
    {TCommandId::aGroupEdit, "tree", "Переименовать группу", "Переименовать группу", "", 21, false},
    {TCommandId::aRecordEdit, "tree", "Редактировать запись", "Редактировать запись", "", 21, false},
    {TCommandId::aRecordEditConfirm, "tree", "Сохранить изменения", "Сохранить изменения", "", 22, false},
    {TCommandId::aRecordEditCancel, "tree", "Отмена изменений", "Отмена изменений", "", 23, false},
    {TCommandId::aSettings, "file", "Настройки", "Настройки", "", 8, true},
    {TCommandId::aPasswordCheck, "file", "Проверка паролей", "Проверка паролей: слабые и повторяющиеся", "", 15, false},
    {TCommandId::aImport, "file", "Импорт…", "Импортировать пароли из KeePassXC, браузера, CSV или другого файла Keyfold", "", 18, true},
    {TCommandId::aExport, "file", "Экспорт…", "Выгрузить все пароли в файл для другой программы", "", 17, false},
};
// clang-format on

// Adds the named commands to a toolbar; an empty name is a separator. Buttons are 23 x 22.
void AddButtons(QToolBar *Bar, const TCommandList &alMain,
                std::initializer_list<std::optional<TCommandId>> Ids) {
    // An empty optional adds a separator; any other entry is fetched by id with Required.
    for (const std::optional<TCommandId> &Id : Ids) {
        if (!Id) {
            Bar->addSeparator();
            continue;
        }
        QAction *Action = alMain.Required(*Id);
        Bar->addAction(Action);
        // The bar creates the button only once the action is on it, so the fixed 23 x 22 size is
        // set after addAction.
        if (QWidget *Button = Bar->widgetForAction(Action))
            Button->setFixedSize(23, 22);
    }
}

void AddItems(QMenu *Menu, const TCommandList &alMain,
              std::initializer_list<std::optional<TCommandId>> Ids) {
    for (const std::optional<TCommandId> &Id : Ids) {
        if (Id)
            Menu->addAction(alMain.Required(*Id));
        else
            Menu->addSeparator();
    }
}

void AddCaption(QToolBar *Bar, const QString &Text, int Width) {
    // The toolbar owns the label as its child.
    auto *Label = new QLabel(Text, Bar);
    // The caption's own width where the desktop's font is wider than the layout's.
    Label->setFixedWidth(qMax(Width, Label->fontMetrics().horizontalAdvance(Text)));
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Bar->addWidget(Label);
}
} // namespace

// Each table row becomes one command through alMain.Add with its id and category; caption, tips,
// shortcut, icon and state are then set from the row.
void CreateCommands(TCommandList &alMain, const TImageList &ilMain) {
    for (const TCommandEntry &Entry : Commands) {
        TCommand *Command = alMain.Add(Entry.Id, QLatin1String(Entry.Category));
        Command->setText(QString::fromUtf8(Entry.Caption));
        const QString Hint = Entry.Hint ? QString::fromUtf8(Entry.Hint) : QString();
        // Without a hint the tooltip falls back to the caption, as for aMaximize.
        Command->setToolTip(Hint.isEmpty() ? Command->text() : Hint);
        // The status tip stays empty when there is no hint, so hovering aMaximize sends an empty
        // tip rather than its caption.
        Command->setStatusTip(Hint);
        Command->setShortcut(QKeySequence(QLatin1String(Entry.Shortcut)));
        // With the window context a key works anywhere in the window holding the action, not only
        // while one widget has focus.
        Command->setShortcutContext(Qt::WindowShortcut);
        // A -1 image leaves the command without an icon.
        if (Entry.Image >= 0)
            Command->setIcon(ilMain.Icon(Entry.Image));
        Command->setEnabled(Entry.Enabled);
    }
}

// Three separators split the main toolbar into four runs of buttons.
void FillMainToolBar(QToolBar *tbMain, const TCommandList &alMain) {
    AddButtons(tbMain, alMain,
               {TCommandId::aExit, std::nullopt, TCommandId::aNew, TCommandId::aOpen,
                TCommandId::aClose, std::nullopt, TCommandId::aImport, TCommandId::aExport,
                std::nullopt, TCommandId::aChangePassword, TCommandId::aPasswordCheck,
                TCommandId::aAbout, TCommandId::aMinimize, TCommandId::aSettings});
}

void FillGroupToolBar(QToolBar *tbGroup, const TCommandList &alMain) {
    // The group caption keeps a width of at least 50 pixels and the record caption at least 47.
    AddCaption(tbGroup, QStringLiteral("   Группы "), 50);
    AddButtons(tbGroup, alMain,
               {TCommandId::aGroupRootAdd, TCommandId::aGroupAdd, TCommandId::aGroupEdit,
                TCommandId::aGroupDelete});
}

void FillRecordToolBar(QToolBar *tbRecord, const TCommandList &alMain) {
    // Same layout as the group toolbar: the caption first, then the record commands.
    AddCaption(tbRecord, QStringLiteral("   Записи "), 47);
    AddButtons(tbRecord, alMain,
               {TCommandId::aRecordAdd, TCommandId::aRecordDelete, TCommandId::aRecordEdit,
                TCommandId::aRecordEditConfirm, TCommandId::aRecordEditCancel});
}

// The tree's popup leaves out the rename, edit, confirm and cancel commands that the toolbars
// show.
void FillTreeMenu(QMenu *pmTree, const TCommandList &alMain) {
    AddItems(pmTree, alMain,
             {TCommandId::aRecordAdd, TCommandId::aRecordDelete, std::nullopt,
              TCommandId::aGroupAdd, TCommandId::aGroupDelete, TCommandId::aGroupRootAdd});
}

// The tray menu has no separators.
void FillTrayMenu(QMenu *pmTray, const TCommandList &alMain) {
    AddItems(pmTray, alMain,
             {TCommandId::aAbout, TCommandId::aMaximize, TCommandId::aSettings, TCommandId::aExit});
}
