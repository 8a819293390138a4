#include "shell/command_table.h"
#include <QLabel>
#include <QToolButton>

namespace {
struct TCommandEntry {
    const char *Name;
    const char *Category;
    const char *Caption;
    const char *Hint; // nullptr: no hint
    const char *Shortcut;
    int Image; // -1: no picture
    bool Enabled;
};

// clang-format off
const TCommandEntry Commands[] = {
    {"aExit", "file", "Выйти из программы", "Выйти из программы", "Ctrl+X", 3, true},
    {"aNew", "file", "Новый файл", "Новый файл", "Ctrl+N", 4, true},
    {"aOpen", "file", "Открыть файл", "Открыть файл", "Ctrl+O", 5, true},
    {"aClose", "file", "Закрыть файл", "Закрыть файл", "Ctrl+Q", 6, false},
    {"aAbout", "file", "О программе", "О программе", "Ctrl+A", 7, true},
    {"aRecordDelete", "tree", "Удалить запись", "Удалить запись", "", 16, false},
    {"aRecordAdd", "tree", "Добавить запись", "Добавить запись", "", 14, false},
    {"aSave", "file", "Сохранить файл", "Сохранить файл", "Ctrl+S", 9, true},
    {"aGroupAdd", "tree", "Добавить группу", "Добавить группу", "", 14, false},
    {"aGroupDelete", "tree", "Удалить группу", "Удалить группу", "", 16, false},
    {"aGroupRootAdd", "tree", "Добавить группу в корень", "Добавить группу в корень", "", 14, false},
    {"aInfoEnable", "info", "aInfoEnable", nullptr, "", -1, true},
    {"aInfoDisable", "info", "aInfoDisable", nullptr, "", -1, true},
    {"aMaximize", "file", "Развернуть", nullptr, "", 19, true},
    {"aInfoUpdate", "info", "aInfoUpdate", nullptr, "", -1, true},
    {"aChangePassword", "file", "Сменить пароль файла", "Сменить пароль файла", "Ctrl+P", 10, false},
    {"aOpenLink", "info", "aOpenLink", "Открыть ссылку в браузере", "", 13, true},
    {"aLoginCopy", "info", "Скопировать логин в буфер обмена", "Скопировать логин в буфер обмена", "", 0, true},
    {"aPasswordCopy", "info", "Скопировать пароль в буфер обмена", "Скопировать пароль в буфер обмена", "", 0, true},
    {"aPasswordGenerate", "info", "aPasswordGenerate", "Сгенерировать новый пароль", "Ctrl+G", 2, true},
    {"aLoad", "file", "aLoad", nullptr, "", -1, true},
    {"aMinimize", "file", "Свернуть в трей", "Свернуть в трей", "", 20, true},
    {"aGroupEdit", "tree", "Переименовать группу", "Переименовать группу", "", 21, false},
    {"aRecordEdit", "tree", "Редактировать запись", "Редактировать запись", "", 21, false},
    {"aRecordEditConfirm", "tree", "Сохранить изменения", "Сохранить изменения", "", 22, false},
    {"aRecordEditCancel", "tree", "Отмена изменений", "Отмена изменений", "", 23, false},
    {"aSettings", "file", "Настройки", "Настройки", "", 8, true},
};
// clang-format on

// Adds the named commands to a toolbar; an empty name is a separator. Buttons are 23 x 22.
void AddButtons(QToolBar *Bar, const TCommandList &alMain,
                std::initializer_list<const char *> Names) {
    for (const char *Name : Names) {
        if (!*Name) {
            Bar->addSeparator();
            continue;
        }
        QAction *Action = alMain[QLatin1String(Name)];
        Bar->addAction(Action);
        if (QWidget *Button = Bar->widgetForAction(Action))
            Button->setFixedSize(23, 22);
    }
}

void AddItems(QMenu *Menu, const TCommandList &alMain, std::initializer_list<const char *> Names) {
    for (const char *Name : Names) {
        if (*Name)
            Menu->addAction(alMain[QLatin1String(Name)]);
        else
            Menu->addSeparator();
    }
}

void AddCaption(QToolBar *Bar, const QString &Text, int Width) {
    auto *Label = new QLabel(Text, Bar);
    // The caption's own width where the desktop's font is wider than the layout's.
    Label->setFixedWidth(qMax(Width, Label->fontMetrics().horizontalAdvance(Text)));
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Bar->addWidget(Label);
}
} // namespace

void CreateCommands(TCommandList &alMain, const TImageList &ilMain) {
    for (const TCommandEntry &Entry : Commands) {
        TCommand *Command = alMain.Add(QLatin1String(Entry.Name), QLatin1String(Entry.Category));
        Command->setText(QString::fromUtf8(Entry.Caption));
        const QString Hint = Entry.Hint ? QString::fromUtf8(Entry.Hint) : QString();
        Command->setToolTip(Hint.isEmpty() ? Command->text() : Hint);
        Command->setStatusTip(Hint);
        // A caption that is the command's own name is no word for a screen reader: its
        // buttons go by the hint instead.
        if (Command->text() == Command->objectName() && !Hint.isEmpty())
            Command->setIconText(Hint);
        Command->setShortcut(QKeySequence(QLatin1String(Entry.Shortcut)));
        Command->setShortcutContext(Qt::WindowShortcut);
        if (Entry.Image >= 0)
            Command->setIcon(ilMain.Icon(Entry.Image));
        Command->setEnabled(Entry.Enabled);
    }
}

void FillMainToolBar(QToolBar *tbMain, const TCommandList &alMain) {
    AddButtons(tbMain, alMain,
               {"aExit", "", "aNew", "aOpen", "aClose", "", "aChangePassword", "aAbout",
                "aMinimize", "aSettings"});
}

void FillGroupToolBar(QToolBar *tbGroup, const TCommandList &alMain) {
    AddCaption(tbGroup, QStringLiteral("   Группы "), 50);
    AddButtons(tbGroup, alMain, {"aGroupRootAdd", "aGroupAdd", "aGroupEdit", "aGroupDelete"});
}

void FillRecordToolBar(QToolBar *tbRecord, const TCommandList &alMain) {
    AddCaption(tbRecord, QStringLiteral("   Записи "), 47);
    AddButtons(
        tbRecord, alMain,
        {"aRecordAdd", "aRecordDelete", "aRecordEdit", "aRecordEditConfirm", "aRecordEditCancel"});
}

void FillTreeMenu(QMenu *pmTree, const TCommandList &alMain) {
    AddItems(pmTree, alMain,
             {"aRecordAdd", "aRecordDelete", "", "aGroupAdd", "aGroupDelete", "aGroupRootAdd"});
}

void FillTrayMenu(QMenu *pmTray, const TCommandList &alMain) {
    AddItems(pmTray, alMain, {"aAbout", "aMaximize", "aSettings", "aExit"});
}
