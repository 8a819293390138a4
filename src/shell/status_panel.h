#pragma once
// pnlStatus: the one-line status text at the bottom of the main window, with the progress
// bar pbStatus at its right end (hidden except while a save or load runs).
#include "directory/directory_document.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

class TStatusPanel : public QLabel, public IProgress {
    Q_OBJECT
public:
    // The bar is drawn again at most once per DrawInterval milliseconds while a save or load
    // steps it: a step costs next to nothing, and one that ends sooner is never drawn.
    explicit TStatusPanel(QWidget *Parent, int DrawInterval = 50);
    QProgressBar *ProgressBar() const { return pbStatus; }
    // Where the save or load has got to (the bar shows it when next drawn).
    int Position() const { return FPosition; }

    // IProgress
    void Begin(int Maximum) override;
    void Step() override;
    void SetPosition(int Position) override;
    void End() override;

private:
    void Draw();

    QProgressBar *pbStatus;
    int FDrawInterval;
    int FPosition = 0;
    unsigned FSteps = 0;
    QElapsedTimer FLastDrawn;
};
