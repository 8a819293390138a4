#pragma once
// pnlStatus: the one-line status text at the bottom of the main window, with the progress
// bar pbStatus at its right end (hidden except while a save or load runs).
#include "directory/directory_document.h"
#include <QLabel>
#include <QProgressBar>

class TStatusPanel : public QLabel, public IProgress {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget *Parent);
    QProgressBar *ProgressBar() const { return pbStatus; }

    // IProgress
    void Begin(int Maximum) override;
    void Step() override;
    void SetPosition(int Position) override;
    void End() override;

private:
    QProgressBar *pbStatus;
};
