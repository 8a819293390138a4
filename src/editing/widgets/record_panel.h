#pragma once
// The record detail panel (pnlInfo): the five fields of the selected record, read-only until
// record edit mode, which locks the tree and the file and group toolbars until confirm or
// cancel. Copies the login or password, masks or shows the password, opens the link.
#include "directory/password_record.h"
#include "directory/widgets/command_ids.h"
#include "editing/widgets/record_panel_places.h"
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <array>
#include <functional>

class IUserDialogs;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QTreeView;
class QWidget;
class TCommand;
class TStrengthMeter;
class TCommandList;
class TDirectoryModel;
class TMaskedEdit;
class IUserDialogs;

// A link worth opening: not empty and not exactly "http://" (the new record's default).
bool IsOpenableLink(const QString &Link);

class TRecordPanel : public QObject {
    Q_OBJECT
public:
    // Asks the desktop to open a link; the panel passes the link field's text unchanged.
    using TLinkOpener = std::function<void(const QString &Target)>;

    // Fills pnlInfo with its controls and installs the handlers of the panel's commands in
    // Commands (alMain). Edit mode disables Tree and the widgets of Locked (tbMain, tbGroup).
    TRecordPanel(TCommandList &Commands, QWidget *pnlInfo, QTreeView *Tree, TDirectoryModel &Model,
                 QList<QWidget *> Locked, TLinkOpener OpenLink);

    bool EditMode() const { return FEditMode; } // FEditMode
    // The one switch of record edit mode.
    void SetEditMode(bool On);
    // The record as the fields have it now, Shown being the record they showed when edit
    // mode began: a field the user left as it was keeps Shown's text exactly (the fields may
    // show it otherwise, a comment's CR LF as a plain line break); a changed comment takes
    // Shown's line breaks (CR LF when Shown's comment has one). Equal to Shown while nothing
    // was typed.
    TPasswordRecord EditedRecord(const TPasswordRecord &Shown) const;
    // In edit mode: whether the user changed any field since edit mode began.
    bool HasChanges() const;
    // Ends edit mode before a command that leaves it (Exit, the close box, Close, New, Open):
    // with changes typed, asks "Сохранить изменения записи?" — Yes confirms (and saves), No
    // cancels. False when the box was closed without an answer: the command stops.
    bool LeaveEditMode(IUserDialogs &Dialogs);

    // The panel's controls all off, or all on (the copy and link rules applied); the
    // selected record shown (none selected: empty fields, all off).
    void DisableInfo();
    void EnableInfo();
    void UpdateInfo();

    QWidget *const pnlInfo;
    QLineEdit *leTitle;
    QLineEdit *leLink;
    QLineEdit *leLogin;
    TMaskedEdit *lePassword;
    QPlainTextEdit *mComment;
    QWidget *tbLink;
    QWidget *tbLogin;
    QWidget *tbPassword;
    TStrengthMeter *StrengthMeter; // under the password, in edit mode only
    QToolButton *tbbOpenLink;
    QToolButton *tbbShowPassword;

    // The places of the controls, for the panel's font.
    const TRecordPanelPlaces &Places() const { return FPlaces; }

signals:
    // A short note for the status line ("Пароль скопирован в буфер обмена").
    void StatusText(const QString &Text);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateControls();
    void pnlInfoResize();

    void aRecordEditExecute();
    void aRecordEditConfirmExecute();
    void aRecordEditCancelExecute();
    void aLoginCopyExecute();
    void aPasswordCopyExecute();
    void aOpenLinkExecute();

    void leTitleChange();
    void leLinkChange();
    void leLoginChange();
    void lePasswordChange();
    void tbbShowPasswordClick();

    void ApplyCopyRules();
    void ApplyGenerateRule();
    void SetFieldsWritable(bool Writable);
    void SetFieldLook(bool Editing);
    void EndEditWithoutModel(const QModelIndex &Parent, int First, int Last);
    QModelIndex SelectedRecord() const;
    std::array<QString, 5> FieldTexts() const;
    void ClearFields();
    QList<QWidget *> Controls() const;
    TCommand *Command(TCommandId Id) const;

    TCommandList &FCommands;
    QTreeView *FTree;
    TDirectoryModel &FModel;
    QList<QWidget *> FLocked;
    TLinkOpener FOpenLink;
    const TRecordPanelPlaces FPlaces;
    QList<QLabel *> FCaptions;
    bool FEditMode = false;
    QPersistentModelIndex FEdited;      // the record being edited
    std::array<QString, 5> FShownTexts; // the field texts as edit mode began
};
