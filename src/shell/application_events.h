#pragma once
// Application-wide events of the main window:
// - its command shortcuts win over the focused control: a line edit or memo that would take
//   Ctrl+X or Ctrl+A as Cut or Select all lets the enabled command have the key instead;
// - the application's hint (status tips of toolbar buttons, menu items and widgets) is
//   reported as it changes, the empty hint included.
#include "directory/widgets/command.h"
#include <QObject>
#include <QPointer>
#include <QWidget>

class TApplicationEvents : public QObject {
    Q_OBJECT
public:
    // Watches the whole application for Window, whose commands are alMain.
    TApplicationEvents(QWidget *Window, const TCommandList &alMain);
    ~TApplicationEvents() override;

signals:
    void Hint(const QString &Text);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool IsCommandShortcut(QObject *Watched, QEvent *Event) const;

    QPointer<QWidget> FWindow;
    QString FLastHint;
    const TCommandList &FCommands;
};
