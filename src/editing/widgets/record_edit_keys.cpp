/*
 * An event filter on the record panel's five fields turns Escape, Enter and Ctrl+Enter into the
 * edit-mode commands of the command list. Run executes a command under RunGuarded and returns
 * focus to the tree when the command ran.
 */
#include "editing/widgets/record_edit_keys.h"
#include "directory/widgets/command.h"
#include "directory/widgets/masked_edit.h"
#include "editing/widgets/record_panel.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>

TRecordEditKeys::TRecordEditKeys(TCommandList &Commands, TRecordPanel &Panel, QTreeView *Tree)
    : QObject(&Panel), FCommands(Commands), FPanel(Panel), FTree(Tree) {
    Commands.Required(TCommandId::aRecordEditConfirm);
    Commands.Required(TCommandId::aRecordEditCancel);
    Panel.mComment->setTabChangesFocus(true);
    for (QWidget *Field :
         {static_cast<QWidget *>(Panel.leTitle), static_cast<QWidget *>(Panel.leLink),
          static_cast<QWidget *>(Panel.leLogin), static_cast<QWidget *>(Panel.lePassword),
          static_cast<QWidget *>(Panel.mComment)})
        Field->installEventFilter(this);
}

bool TRecordEditKeys::Run(TCommandId Command) {
    bool Ran = false;
    RunGuarded([&] { Ran = FCommands.Execute(Command); });
    // Focus moves only when the tree is enabled again, that is, once the command has left edit
    // mode.
    if (Ran && FTree->isEnabled())
        FTree->setFocus();
    return Ran;
}

bool TRecordEditKeys::eventFilter(QObject *Watched, QEvent *Event) {
    if (Event->type() != QEvent::KeyPress)
        return false;
    const auto *Key = static_cast<QKeyEvent *>(Event);
    // The keypad modifier is dropped, so Enter on the numeric keypad counts as a plain Enter.
    const Qt::KeyboardModifiers Modifiers = Key->modifiers() & ~Qt::KeypadModifier;
    const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    const bool Memo = Watched == FPanel.mComment;
    if (Key->key() == Qt::Key_Escape && Modifiers == Qt::NoModifier)
        return Run(TCommandId::aRecordEditCancel);
    // In the memo, a plain Enter is passed on to insert a line break. A key is consumed only when
    // the command ran; otherwise the field receives it.
    if (Enter && Modifiers == (Memo ? Qt::ControlModifier : Qt::NoModifier))
        return Run(TCommandId::aRecordEditConfirm);
    return false;
}
