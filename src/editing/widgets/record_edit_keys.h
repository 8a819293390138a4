#pragma once
// The keys of record edit mode: Enter in a one-line field confirms (aRecordEditConfirm) and
// Ctrl+Enter does so in the comment memo; Escape in any field cancels (aRecordEditCancel);
// either way the focus goes back to the tree. Tab and Shift+Tab leave the memo as they leave
// the other fields. Outside edit mode the commands are disabled and the keys do nothing.
#include "directory/widgets/command_ids.h"
#include <QObject>

class QTreeView;
class TCommandList;
class TRecordPanel;

class TRecordEditKeys : public QObject {
    Q_OBJECT
public:
    TRecordEditKeys(TCommandList &Commands, TRecordPanel &Panel, QTreeView *Tree);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool Run(TCommandId Command);

    TCommandList &FCommands;
    TRecordPanel &FPanel;
    QTreeView *FTree;
};
