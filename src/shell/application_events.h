#pragma once
// Application-wide events of the main window:
// - its command shortcuts win over the focused control, except the text keys (Ctrl+X, C, V,
//   A, Z, Ctrl+Shift+Z, Ctrl+Y) in an editable text field: there they cut, copy, paste,
//   select all, undo and redo the field's text; elsewhere Ctrl+X still exits and Ctrl+A
//   still opens the About box;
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

public:
    // True when Key typed into Widget is one of the text keys and Widget is a text field the
    // user can type into (not read-only).
    static bool IsFieldTextKey(const QWidget *Widget, QKeyCombination Key);

private:
    bool IsCommandShortcut(QObject *Watched, QEvent *Event) const;

    QPointer<QWidget> FWindow;
    QString FLastHint;
    const TCommandList &FCommands;
};
