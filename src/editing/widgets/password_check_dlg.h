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

    // The record chosen (valid only while the directory has not changed since the snapshot).
    const TDirNode *Chosen() const { return FChosen; }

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
};

// True when Node is a node of the tree under Root (compared by address, never read).
bool InTree(const TDirNode &Root, const TDirNode *Node);
