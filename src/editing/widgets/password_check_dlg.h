#pragma once
// The window of the password health check ("Проверка паролей"): the check runs on a worker
// thread behind a progress bar and can be stopped; then the records with empty, short, weak
// or reused passwords are listed worst first, as "Группа / … / Название — причина".
// Choosing one closes the window with that record as its answer.
#include "editing/check_runner.h"
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TdlgPasswordCheck : public QDialog {
    Q_OBJECT
public:
    // Starts checking Snapshot at once.
    explicit TdlgPasswordCheck(TCheckSnapshot Snapshot, QWidget *Owner = nullptr);

    // The record chosen, and the names of its groups and title when the check ran. The node
    // may be gone since (the file read again): see ChosenRecord.
    const TDirNode *Chosen() const { return FChosen; }
    QStringList ChosenNames() const { return FChosenNames; }

    QProgressBar *pbCheck;
    QLabel *lblStatus;
    QListWidget *lbFindings;
    QPushButton *btnStop;
    QPushButton *btnShow;
    QPushButton *btnClose;

private:
    void Finished(const std::shared_ptr<const TCheckSnapshot> &Snapshot,
                  const TCheckReport &Report);
    void Choose();

    TCheckRunner FRunner;
    std::shared_ptr<const TCheckSnapshot> FSnapshot;
    const TDirNode *FChosen = nullptr;
    QStringList FChosenNames;
};

class TDirectoryModel;
// The chosen record in Model: the same node, still in the tree under the same names (a
// node made since at the same address is not taken for it); invalid otherwise.
QModelIndex ChosenRecord(const TDirectoryModel &Model, const TdlgPasswordCheck &Dialog);

// True when Node is a node of the tree under Root (compared by address, never read).
bool InTree(const TDirNode &Root, const TDirNode *Node);
