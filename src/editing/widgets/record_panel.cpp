/*
 * The record panel beside the tree. The constructor builds the fields and toolbars at positions
 * from TRecordPanelPlaces, binds the record commands to handlers here, and follows the model so
 * that a reset or removal ends edit mode. UpdateInfo shows the selected record in read-only
 * fields. Edit mode locks the tree and the FLocked widgets, remembers the edited index in FEdited
 * and saves the field texts in FShownTexts. Confirm writes back only the fields whose text differs
 * from that snapshot, if the record is still selected, and then runs aSave. Copy and generate
 * commands follow rules re-applied whenever a field changes.
 */
#include "editing/widgets/record_panel.h"
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "directory/widgets/masked_edit.h"
#include "directory/widgets/strength_meter.h"
#include "directory/widgets/user_dialogs.h"
#include "editing/widgets/record_panel_places.h"
#include "editing/widgets/secret_clipboard.h"
#include "editing/widgets/tree_selection.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

namespace {
// IsOpenableLink treats this prefill like an empty link.
const QString DefaultLink = QStringLiteral("http://");
const QStringList Captions = {QStringLiteral("Название:"), QStringLiteral("Ссылка:"),
                              QStringLiteral("Логин:"), QStringLiteral("Пароль:")};
// Row numbers index both Captions and the places' RowTop, so this order must match Captions.
enum { TitleRow, LinkRow, LoginRow, PasswordRow };

QWidget *MakeToolbar(QWidget *Panel, const QString &Name, const QList<QToolButton *> &Buttons,
                     int ButtonSize) {
    auto *Bar = new QWidget(Panel);
    Bar->setObjectName(Name);
    auto *Row = new QHBoxLayout(Bar);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(0);
    for (QToolButton *Button : Buttons) {
        Button->setParent(Bar);
        Button->setAutoRaise(true);
        Button->setFixedSize(ButtonSize, ButtonSize);
        Button->setIconSize(QSize(16, 16));
        Row->addWidget(Button);
    }
    // The bar is exactly as wide as its buttons: with a button size of 20, the three password
    // buttons give 60 by 20.
    Bar->setFixedSize(ButtonSize * Buttons.size(), ButtonSize);
    return Bar;
}

// Through setDefaultAction, the button takes the command's icon, tooltip and enabled state.
QToolButton *CommandButton(TCommand *Command) {
    auto *Button = new QToolButton;
    Button->setDefaultAction(Command);
    return Button;
}

void SetText(QLineEdit *Edit, const QString &Text) {
    if (Edit->text() != Text) // the same text is no change and runs no change handler
        Edit->setText(Text);
}

// The memo's text with the line breaks typed there (Enter, Shift+Enter) as '\n' and every
// other character as it stands (toPlainText would also turn a no-break space into a space).
QString MemoText(const QPlainTextEdit *Memo) {
    // Enter puts a paragraph separator into the document and Shift+Enter a line separator; both
    // become '\n' here.
    QString Text = Memo->document()->toRawText();
    Text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    Text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return Text;
}

// Text written with the line breaks of Like: CR LF when Like has one, else as typed.
QString WithLineBreaksOf(const QString &Like, QString Text) {
    // For example, Like "a\r\nb" turns Text "x\ny" into "x\r\ny"; with no CR LF in Like, Text is
    // returned unchanged.
    if (Like.contains(QLatin1String("\r\n")))
        Text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return Text;
}

// Same order as FieldTexts (title, link, login, password, comment); EditedRecord pairs the two by
// index.
constexpr QString TPasswordRecord::*RecordFields[] = {
    &TPasswordRecord::Title, &TPasswordRecord::Link, &TPasswordRecord::Login,
    &TPasswordRecord::Password, &TPasswordRecord::Comment};
} // namespace

TRecordPanel::TRecordPanel(TCommandList &Commands, QWidget *Panel, QTreeView *Tree,
                           TDirectoryModel &Model, QList<QWidget *> Locked, TLinkOpener OpenLink)
    : QObject(Panel), pnlInfo(Panel), FCommands(Commands), FTree(Tree), FModel(Model),
      FLocked(std::move(Locked)), FOpenLink(std::move(OpenLink)),
      FPlaces(TRecordPanelPlaces::For(Panel->font(), Captions)) {
    // Each command is looked up through Required before any control is built, so the toolbars
    // below can take them.
    for (TCommandId Name :
         {TCommandId::aRecordEdit, TCommandId::aRecordEditConfirm, TCommandId::aRecordEditCancel,
          TCommandId::aRecordDelete, TCommandId::aLoginCopy, TCommandId::aPasswordCopy,
          TCommandId::aPasswordGenerate, TCommandId::aOpenLink, TCommandId::aSave})
        Command(Name);
    CreateControls();

    // Only these commands get handlers here; aRecordDelete, aPasswordGenerate and aSave are only
    // looked up.
    Command(TCommandId::aRecordEdit)->OnExecute = [this] { aRecordEditExecute(); };
    Command(TCommandId::aRecordEditConfirm)->OnExecute = [this] { aRecordEditConfirmExecute(); };
    Command(TCommandId::aRecordEditCancel)->OnExecute = [this] { aRecordEditCancelExecute(); };
    Command(TCommandId::aLoginCopy)->OnExecute = [this] { aLoginCopyExecute(); };
    Command(TCommandId::aPasswordCopy)->OnExecute = [this] { aPasswordCopyExecute(); };
    Command(TCommandId::aOpenLink)->OnExecute = [this] { aOpenLinkExecute(); };

    // Wraps each field handler in RunGuarded before it is connected.
    auto Guard = [](auto Handler) { return [Handler] { RunGuarded(Handler); }; };
    connect(leTitle, &QLineEdit::textChanged, this, Guard([this] { leTitleChange(); }));
    connect(leLink, &QLineEdit::textChanged, this, Guard([this] { leLinkChange(); }));
    connect(leLogin, &QLineEdit::textChanged, this, Guard([this] { leLoginChange(); }));
    connect(lePassword, &QLineEdit::textChanged, this, Guard([this] { lePasswordChange(); }));
    connect(tbbShowPassword, &QToolButton::toggled, this,
            Guard([this] { tbbShowPasswordClick(); }));

    // Closing or replacing the directory, or removing the record being edited, ends edit
    // mode as cancel would; the record is left as it was and nothing is saved.
    connect(&Model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { EndEditWithoutModel({}, -1, -1); });
    // The signal's (parent, first, last) arguments match EndEditWithoutModel directly; the reset
    // above passes First as -1 instead.
    connect(&Model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TRecordPanel::EndEditWithoutModel);
    // A closed or replaced directory leaves nothing of its records on show.
    connect(&Model, &QAbstractItemModel::modelReset, this,
            [this] { RunGuarded([this] { ClearFields(); }); });

    // As the window starts: read-only fields on the tooltip colour and a disabled panel.
    // The generator stays available until the password field or edit mode first changes.
    SetFieldsWritable(false);
    SetFieldLook(false);
    Command(TCommandId::aRecordEditConfirm)->setEnabled(false);
    Command(TCommandId::aRecordEditCancel)->setEnabled(false);
    DisableInfo();
    // Catches the panel's resizes so pnlInfoResize can re-place the width-dependent controls.
    pnlInfo->installEventFilter(this);
    // Lays out once for the panel's current size.
    pnlInfoResize();
}

TCommand *TRecordPanel::Command(TCommandId Id) const {
    return FCommands.Required(Id);
}

void TRecordPanel::CreateControls() {
    const TRecordPanelPlaces &P = FPlaces;
    pnlInfo->setMinimumSize(P.MinimumWidth, P.MinimumHeight);
    // Parents and places each edit on its row and gives it a right-aligned caption as its buddy.
    // FCaptions collects the labels so Controls can enable and disable them.
    auto Field = [this, &P](QLineEdit *Edit, const char *Name, int Row) {
        Edit->setParent(pnlInfo);
        Edit->setObjectName(Name);
        Edit->move(P.EditLeft, P.RowTop[Row]);
        Edit->setFixedHeight(P.EditHeight);
        auto *Label = new QLabel(Captions[Row], pnlInfo);
        Label->setBuddy(Edit);
        Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label->setGeometry(P.CaptionLeft, P.RowTop[Row], P.CaptionWidth, P.EditHeight);
        FCaptions.append(Label);
        return Edit;
    };
    leTitle = Field(new QLineEdit, "leTitle", TitleRow);
    leLink = Field(new QLineEdit, "leLink", LinkRow);
    leLogin = Field(new QLineEdit, "leLogin", LoginRow);
    // The cast holds because Field returns the TMaskedEdit created on this line.
    lePassword = static_cast<TMaskedEdit *>(Field(new TMaskedEdit, "lePassword", PasswordRow));
    // Only login and password have a fixed width; title and link widths follow the panel in
    // pnlInfoResize.
    leLogin->setFixedWidth(P.ShortEditWidth);
    lePassword->setFixedWidth(P.ShortEditWidth);

    mComment = new QPlainTextEdit(pnlInfo);
    mComment->setObjectName("mComment");
    mComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    mComment->move(P.CommentLeft, P.CommentTop);

    tbbOpenLink = new QToolButton;
    tbbOpenLink->setObjectName("tbbOpenLink");
    // Bound by hand, not as the command's button: its enabled state follows the link field
    // while the command stays enabled.
    TCommand *OpenLink = Command(TCommandId::aOpenLink);
    // Mirrors the command's icon and tooltip now and again on each QAction::changed, leaving the
    // enabled state to leLinkChange.
    auto ShowCommand = [this, OpenLink] {
        tbbOpenLink->setIcon(OpenLink->icon());
        tbbOpenLink->setToolTip(OpenLink->toolTip());
    };
    ShowCommand();
    connect(OpenLink, &QAction::changed, tbbOpenLink, ShowCommand);
    connect(tbbOpenLink, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { Command(TCommandId::aOpenLink)->Execute(); }); });
    // tbLink is placed in pnlInfoResize, because its left edge depends on the panel width.
    tbLink = MakeToolbar(pnlInfo, "tbLink", {tbbOpenLink}, P.ButtonSize);
    tbLogin = MakeToolbar(pnlInfo, "tbLogin", {CommandButton(Command(TCommandId::aLoginCopy))},
                          P.ButtonSize);

    tbbShowPassword = new QToolButton;
    tbbShowPassword->setObjectName("tbbShowPassword");
    tbbShowPassword->setCheckable(true);
    tbbShowPassword->setToolTip("Показать/скрыть пароль");
    tbPassword =
        MakeToolbar(pnlInfo, "tbPassword",
                    {CommandButton(Command(TCommandId::aPasswordCopy)),
                     CommandButton(Command(TCommandId::aPasswordGenerate)), tbbShowPassword},
                    P.ButtonSize);
    tbLogin->move(P.SideToolbarLeft, P.ToolbarTop(LoginRow));
    tbPassword->move(P.SideToolbarLeft, P.ToolbarTop(PasswordRow));
    // The meter stays hidden until edit mode and follows lePassword.
    StrengthMeter = new TStrengthMeter(pnlInfo);
    StrengthMeter->hide();
    StrengthMeter->Follow(lePassword);

    // Sets the field order for Tab; mComment's setTabChangesFocus lets Tab leave it.
    QWidget::setTabOrder(leTitle, leLink);
    QWidget::setTabOrder(leLink, leLogin);
    QWidget::setTabOrder(leLogin, lePassword);
    QWidget::setTabOrder(lePassword, mComment);
}

// Everything DisableInfo and EnableInfo switch: the fields, their toolbars, the meter and the
// captions, but not pnlInfo itself.
QList<QWidget *> TRecordPanel::Controls() const {
    QList<QWidget *> All{leTitle, leLink,  leLogin,    lePassword,   mComment,
                         tbLink,  tbLogin, tbPassword, StrengthMeter};
    for (QLabel *Caption : FCaptions)
        All.append(Caption);
    return All;
}

bool TRecordPanel::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == pnlInfo && Event->type() == QEvent::Resize)
        pnlInfoResize();
    // Returning false lets the resize go on to the panel as usual.
    return false;
}

void TRecordPanel::pnlInfoResize() {
    const TRecordPanelPlaces &P = FPlaces;
    const int W = pnlInfo->width();
    // qMax keeps a very narrow panel from giving a negative width.
    leTitle->setFixedWidth(qMax(0, P.TitleWidth(W)));
    leLink->setFixedWidth(qMax(0, P.LinkWidth(W)));
    tbLink->move(P.LinkToolbarLeft(W), P.ToolbarTop(LinkRow));
    // In edit mode the password's strength takes a row of its own under it, the memo below.
    const int MeterTop = P.RowTop[PasswordRow] + P.EditHeight + 2;
    // In edit mode the memo moves down by EditHeight + 2 and loses the same amount of height.
    const int Below = FEditMode ? P.EditHeight + 2 : 0;
    StrengthMeter->setGeometry(P.EditLeft, MeterTop, qMax(0, P.TitleWidth(W)), P.EditHeight);
    mComment->move(P.CommentLeft, P.CommentTop + Below);
    mComment->resize(qMax(0, P.CommentWidth(W)),
                     qMax(0, P.CommentHeight(pnlInfo->height()) - Below));
}

QModelIndex TRecordPanel::SelectedRecord() const {
    const QModelIndex Node = SelectedNode(FTree);
    // A group node counts as no record.
    return Node.isValid() && FModel.IsRecord(Node) ? Node : QModelIndex();
}

void TRecordPanel::DisableInfo() {
    for (QWidget *Control : Controls())
        Control->setEnabled(false);
}

void TRecordPanel::EnableInfo() {
    for (QWidget *Control : Controls())
        Control->setEnabled(true);
    ApplyCopyRules();
    // The link button follows the link text, not the command's enabled state.
    leLinkChange(); // the link button keeps following the link field
}

// Empties the fields (and the undo history of each, which holds what was typed).
void TRecordPanel::ClearFields() {
    // setText runs only on fields that hold text; the password is wiped through its own method.
    for (QLineEdit *Edit : {leTitle, leLink, leLogin})
        if (!Edit->text().isEmpty())
            Edit->setText(QString());
    if (!lePassword->text().isEmpty())
        lePassword->Wipe();
    if (!mComment->document()->isEmpty())
        mComment->setPlainText(QString());
}

void TRecordPanel::UpdateInfo() {
    const QModelIndex Node = SelectedRecord();
    if (!Node.isValid()) {
        ClearFields(); // the greyed panel shows no record's values
        DisableInfo();
        return;
    }
    EnableInfo();
    // Shown stays valid even if SetNodeText moves the node.
    const QPersistentModelIndex Shown(Node);
    const TPasswordRecord &Record = *FModel.Record(Shown);
    // Restores the tree text to the stored Title, undoing a title typed during an edit that was
    // cancelled, since leTitleChange changes only the node text.
    FModel.SetNodeText(Shown, Record.Title);
    // Copies first: a change handler may re-sort the tree, never the record.
    const TPasswordRecord Values = Record;
    SetText(leTitle, Values.Title);
    SetText(leLink, Values.Link);
    SetText(leLogin, Values.Login);
    SetText(lePassword, Values.Password);
    // The memo is compared as plain text and replaced only when it differs.
    if (mComment->toPlainText() != Values.Comment)
        mComment->setPlainText(Values.Comment);
    ApplyCopyRules();
}

void TRecordPanel::SetEditMode(bool On) {
    // The tree is locked while editing, so the selection cannot move away from the edited record.
    FTree->setEnabled(!On);
    for (QWidget *Widget : FLocked)
        Widget->setEnabled(!On);
    SetFieldsWritable(On);
    Command(TCommandId::aRecordEditCancel)->setEnabled(On);
    Command(TCommandId::aRecordEditConfirm)->setEnabled(On);
    // Off again, they follow the selection (which may have lost its record meanwhile).
    const bool RecordSelected = SelectedRecord().isValid();
    Command(TCommandId::aRecordDelete)->setEnabled(!On && RecordSelected);
    Command(TCommandId::aRecordEdit)->setEnabled(!On && RecordSelected);
    SetFieldLook(On);
    // Set before pnlInfoResize and ApplyGenerateRule read it below.
    FEditMode = On;
    StrengthMeter->setVisible(On);
    StrengthMeter->SetPassword(On ? lePassword->text() : QString());
    pnlInfoResize();
    // The edited record is remembered only when turning on; the selection cannot have changed in
    // between.
    FEdited = On ? QPersistentModelIndex(SelectedRecord()) : QPersistentModelIndex();
    // The snapshot that EditedRecord and HasChanges compare against; an empty array when off.
    FShownTexts = On ? FieldTexts() : std::array<QString, 5>();
    // Entering edit mode with an empty password enables the generator; leaving disables it.
    ApplyGenerateRule();
}

void TRecordPanel::SetFieldsWritable(bool Writable) {
    for (QLineEdit *Edit : {leTitle, leLink, leLogin, static_cast<QLineEdit *>(lePassword)})
        Edit->setReadOnly(!Writable);
    mComment->setReadOnly(!Writable);
}

void TRecordPanel::SetFieldLook(bool Editing) {
    const QPalette::ColorRole Role = Editing ? QPalette::Base : QPalette::ToolTipBase;
    const QColor Background = pnlInfo->palette().color(QPalette::Active, Role);
    for (QWidget *Field : {static_cast<QWidget *>(leTitle), static_cast<QWidget *>(leLink),
                           static_cast<QWidget *>(leLogin), static_cast<QWidget *>(lePassword),
                           static_cast<QWidget *>(mComment)}) {
        QPalette Look = Field->palette();
        Look.setColor(QPalette::Base, Background);
        Field->setPalette(Look);
    }
}

void TRecordPanel::aRecordEditExecute() {
    // Does nothing when no record is selected.
    if (!SelectedRecord().isValid())
        return;
    SetEditMode(true);
    leTitle->setFocus();
}

void TRecordPanel::aRecordEditConfirmExecute() {
    // Both values are taken before SetEditMode(false) clears FEdited and FShownTexts, which
    // EditedRecord needs.
    const QPersistentModelIndex Edited = FEdited;
    const TPasswordRecord Typed =
        Edited.isValid() ? EditedRecord(*FModel.Record(Edited)) : TPasswordRecord();
    SetEditMode(false);
    // Only the record that was being edited, and only while it is still the selected one.
    if (!Edited.isValid() || Edited != SelectedRecord())
        return;
    *FModel.Record(Edited) = Typed;
    // The record is written before the save runs.
    FCommands.Execute(TCommandId::aSave);
}

std::array<QString, 5> TRecordPanel::FieldTexts() const {
    return {leTitle->text(), leLink->text(), leLogin->text(), lePassword->text(),
            MemoText(mComment)};
}

TPasswordRecord TRecordPanel::EditedRecord(const TPasswordRecord &Shown) const {
    TPasswordRecord Edited = Shown;
    const std::array<QString, 5> Now = FieldTexts();
    // Only changed fields overwrite the stored record. If only the password was typed, for
    // example, the other four stay exactly as stored.
    for (std::size_t I = 0; I < Now.size(); ++I)
        if (Now[I] != FShownTexts[I])
            Edited.*RecordFields[I] = Now[I];
    // A changed comment takes the CR LF breaks of the stored comment; an unchanged one keeps its
    // original text.
    if (Now.back() != FShownTexts.back())
        Edited.Comment = WithLineBreaksOf(Shown.Comment, Edited.Comment);
    return Edited;
}

bool TRecordPanel::HasChanges() const {
    // False outside edit mode or when the edited record is gone.
    return FEditMode && FEdited.isValid() && FieldTexts() != FShownTexts;
}

bool TRecordPanel::LeaveEditMode(IUserDialogs &Dialogs) {
    if (!FEditMode)
        return true;
    bool Confirm = false;
    // With no changes, edit mode ends as cancel without asking.
    if (HasChanges()) {
        const std::optional<bool> Answer = Dialogs.AskYesNo(
            QStringLiteral("Внимание!"), QStringLiteral("Сохранить изменения записи?"));
        // A dismissed question keeps edit mode and reports that leaving failed.
        if (!Answer)
            return false;
        Confirm = *Answer;
    }
    FCommands.Execute(Confirm ? TCommandId::aRecordEditConfirm : TCommandId::aRecordEditCancel);
    return true;
}

void TRecordPanel::aRecordEditCancelExecute() {
    SetEditMode(false);
    // Refreshes the fields from the record, dropping whatever was typed.
    UpdateInfo();
}

void TRecordPanel::EndEditWithoutModel(const QModelIndex &Parent, int First, int Last) {
    if (!FEditMode)
        return;
    // Walks from the edited node up through its ancestors. Edit mode ends if any of them is among
    // rows First to Last under Parent, such as a removed group that holds the edited record.
    bool Leaving = First < 0; // a reset empties the whole tree
    for (QModelIndex Node = FEdited; !Leaving && Node.isValid(); Node = Node.parent())
        Leaving = Node.parent() == Parent && Node.row() >= First && Node.row() <= Last;
    // The tree is about to change: no re-sort and no refresh now; the selection change that
    // follows refreshes the panel.
    if (Leaving)
        SetEditMode(false);
}

void TRecordPanel::aLoginCopyExecute() {
    // The note first: when copied secrets are cleared, the countdown then takes the line.
    emit StatusText(QStringLiteral("Логин скопирован в буфер обмена"));
    CopySecret(leLogin->text());
}

void TRecordPanel::aPasswordCopyExecute() {
    // The note first: when copied secrets are cleared, the countdown then takes the line.
    emit StatusText(QStringLiteral("Пароль скопирован в буфер обмена"));
    CopySecret(lePassword->text());
}

void TRecordPanel::aOpenLinkExecute() {
    // Without an opener the command does nothing.
    if (FOpenLink)
        FOpenLink(leLink->text());
}

void TRecordPanel::leTitleChange() {
    // While a title is typed the tree shows it at once; the record keeps its Title.
    const QModelIndex Node = SelectedRecord();
    if (Node.isValid())
        FModel.SetNodeText(Node, leTitle->text());
}

bool IsOpenableLink(const QString &Link) {
    return !Link.isEmpty() && Link != DefaultLink;
}

void TRecordPanel::leLinkChange() {
    tbbOpenLink->setEnabled(IsOpenableLink(leLink->text()));
}

void TRecordPanel::leLoginChange() {
    ApplyCopyRules();
}

void TRecordPanel::lePasswordChange() {
    ApplyCopyRules();
    ApplyGenerateRule();
}

void TRecordPanel::ApplyCopyRules() {
    // Each copy command is available only while its field has text.
    Command(TCommandId::aPasswordCopy)->setEnabled(!lePassword->text().isEmpty());
    Command(TCommandId::aLoginCopy)->setEnabled(!leLogin->text().isEmpty());
}

void TRecordPanel::ApplyGenerateRule() {
    // The generator is offered only in edit mode and only while the password field is empty.
    Command(TCommandId::aPasswordGenerate)->setEnabled(FEditMode && lePassword->text().isEmpty());
}

void TRecordPanel::tbbShowPasswordClick() {
    // A checked button shows the password; an unchecked one masks it.
    lePassword->SetMasked(!tbbShowPassword->isChecked());
}
