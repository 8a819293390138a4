#include "editing/widgets/record_panel.h"
#include "directory/directory_model.h"
#include "directory/widgets/command.h"
#include "directory/widgets/masked_edit.h"
#include "directory/widgets/user_dialogs.h"
#include "editing/widgets/fit_text.h"
#include "editing/widgets/secret_clipboard.h"
#include "editing/widgets/tree_selection.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeView>

namespace {
// Fixed places of the panel's controls, in pixels from its top left corner.
constexpr int EditLeft = 64;
constexpr int EditHeight = 19;
constexpr int CaptionGap = 2, CaptionLeft = 2;
constexpr int TitleTop = 8, LinkTop = 30, LoginTop = 52, PasswordTop = 74;
constexpr int ShortEditWidth = 153;
constexpr int ButtonSize = 23;
constexpr int SideToolbarLeft = 218;
constexpr int LinkToolbarTop = 28, LoginToolbarTop = 50, PasswordToolbarTop = 72;
constexpr int CommentLeft = 8, CommentTop = 96, CommentRightGap = 12, CommentBottomGap = 8;
const QString DefaultLink = QStringLiteral("http://");
const QString TitleCaption = QStringLiteral("Название:");

QWidget *MakeToolbar(QWidget *Panel, const QString &Name, const QList<QToolButton *> &Buttons) {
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
    Bar->setFixedSize(ButtonSize * Buttons.size(), ButtonSize);
    return Bar;
}

QToolButton *CommandButton(TCommand *Command) {
    auto *Button = new QToolButton;
    Button->setDefaultAction(Command);
    return Button;
}

void SetText(QLineEdit *Edit, const QString &Text) {
    if (Edit->text() != Text) // the same text is no change and runs no change handler
        Edit->setText(Text);
}
} // namespace

TRecordPanel::TRecordPanel(TCommandList &Commands, QWidget *Panel, QTreeView *Tree,
                           TDirectoryModel &Model, QList<QWidget *> Locked, TLinkOpener OpenLink)
    : QObject(Panel), pnlInfo(Panel), FCommands(Commands), FTree(Tree), FModel(Model),
      FLocked(std::move(Locked)), FOpenLink(std::move(OpenLink)) {
    for (const char *Name :
         {"aInfoDisable", "aInfoEnable", "aInfoUpdate", "aRecordEdit", "aRecordEditConfirm",
          "aRecordEditCancel", "aRecordDelete", "aLoginCopy", "aPasswordCopy", "aPasswordGenerate",
          "aOpenLink", "aSave"})
        Command(Name);
    CreateControls();

    Command("aInfoDisable")->OnExecute = [this] { aInfoDisableExecute(); };
    Command("aInfoEnable")->OnExecute = [this] { aInfoEnableExecute(); };
    Command("aInfoUpdate")->OnExecute = [this] { aInfoUpdateExecute(); };
    Command("aRecordEdit")->OnExecute = [this] { aRecordEditExecute(); };
    Command("aRecordEditConfirm")->OnExecute = [this] { aRecordEditConfirmExecute(); };
    Command("aRecordEditCancel")->OnExecute = [this] { aRecordEditCancelExecute(); };
    Command("aLoginCopy")->OnExecute = [this] { aLoginCopyExecute(); };
    Command("aPasswordCopy")->OnExecute = [this] { aPasswordCopyExecute(); };
    Command("aOpenLink")->OnExecute = [this] { aOpenLinkExecute(); };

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
    connect(&Model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TRecordPanel::EndEditWithoutModel);
    // A closed or replaced directory leaves nothing of its records on show.
    connect(&Model, &QAbstractItemModel::modelReset, this, [this] {
        RunGuarded([this] {
            for (QLineEdit *Edit : {leTitle, leLink, leLogin, static_cast<QLineEdit *>(lePassword)})
                Edit->clear();
            mComment->clear();
        });
    });

    // As the window starts: read-only fields on the tooltip colour and a disabled panel.
    // The generator stays available until the password field or edit mode first changes.
    SetFieldsWritable(false);
    SetFieldLook(false);
    Command("aRecordEditConfirm")->setEnabled(false);
    Command("aRecordEditCancel")->setEnabled(false);
    aInfoDisableExecute();
    pnlInfo->installEventFilter(this);
    pnlInfoResize();
}

TCommand *TRecordPanel::Command(const QString &Name) const {
    return FCommands.Required(Name);
}

void TRecordPanel::CreateControls() {
    pnlInfo->setMinimumHeight(MinimumHeight);
    auto Field = [this](QLineEdit *Edit, const char *Name, const QString &Caption, int Top) {
        Edit->setParent(pnlInfo);
        Edit->setObjectName(Name);
        Edit->move(EditLeft, Top);
        Edit->setFixedHeight(EditHeight);
        auto *Label = new QLabel(Caption, pnlInfo);
        Label->setBuddy(Edit);
        Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int Room = EditLeft - CaptionGap - CaptionLeft;
        FitTextWidth(Label, TitleCaption, Room); // the longest: all four keep one font
        Label->setGeometry(CaptionLeft, Top, Room, EditHeight);
        FCaptions.append(Label);
        return Edit;
    };
    leTitle = Field(new QLineEdit, "leTitle", TitleCaption, TitleTop);
    leLink = Field(new QLineEdit, "leLink", "Ссылка:", LinkTop);
    leLogin = Field(new QLineEdit, "leLogin", "Логин:", LoginTop);
    lePassword =
        static_cast<TMaskedEdit *>(Field(new TMaskedEdit, "lePassword", "Пароль:", PasswordTop));
    leLogin->setFixedWidth(ShortEditWidth);
    lePassword->setFixedWidth(ShortEditWidth);

    mComment = new QPlainTextEdit(pnlInfo);
    mComment->setObjectName("mComment");
    mComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    mComment->move(CommentLeft, CommentTop);

    tbbOpenLink = new QToolButton;
    tbbOpenLink->setObjectName("tbbOpenLink");
    // Bound by hand, not as the command's button: its enabled state follows the link field
    // while the command stays enabled.
    TCommand *OpenLink = Command("aOpenLink");
    auto ShowCommand = [this, OpenLink] {
        tbbOpenLink->setIcon(OpenLink->icon());
        tbbOpenLink->setToolTip(OpenLink->toolTip());
    };
    ShowCommand();
    connect(OpenLink, &QAction::changed, tbbOpenLink, ShowCommand);
    connect(tbbOpenLink, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { Command("aOpenLink")->Execute(); }); });
    tbLink = MakeToolbar(pnlInfo, "tbLink", {tbbOpenLink});
    tbLogin = MakeToolbar(pnlInfo, "tbLogin", {CommandButton(Command("aLoginCopy"))});

    tbbShowPassword = new QToolButton;
    tbbShowPassword->setObjectName("tbbShowPassword");
    tbbShowPassword->setCheckable(true);
    tbbShowPassword->setToolTip("Показать/скрыть пароль");
    tbPassword = MakeToolbar(pnlInfo, "tbPassword",
                             {CommandButton(Command("aPasswordCopy")),
                              CommandButton(Command("aPasswordGenerate")), tbbShowPassword});
    tbLogin->move(SideToolbarLeft, LoginToolbarTop);
    tbPassword->move(SideToolbarLeft, PasswordToolbarTop);

    QWidget::setTabOrder(leTitle, leLink);
    QWidget::setTabOrder(leLink, leLogin);
    QWidget::setTabOrder(leLogin, lePassword);
    QWidget::setTabOrder(lePassword, mComment);
}

QList<QWidget *> TRecordPanel::Controls() const {
    QList<QWidget *> All{leTitle,  leLink, leLogin, lePassword,
                         mComment, tbLink, tbLogin, tbPassword};
    for (QLabel *Caption : FCaptions)
        All.append(Caption);
    return All;
}

bool TRecordPanel::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == pnlInfo && Event->type() == QEvent::Resize)
        pnlInfoResize();
    return false;
}

void TRecordPanel::pnlInfoResize() {
    const int W = pnlInfo->width();
    const int H = pnlInfo->height();
    leTitle->setFixedWidth(qMax(0, W - 76));
    leLink->setFixedWidth(qMax(0, W - 100));
    tbLink->move(W - 32, LinkToolbarTop);
    mComment->resize(qMax(0, W - CommentLeft - CommentRightGap),
                     qMax(0, H - CommentTop - CommentBottomGap));
}

QModelIndex TRecordPanel::SelectedRecord() const {
    const QModelIndex Node = SelectedNode(FTree);
    return Node.isValid() && FModel.IsRecord(Node) ? Node : QModelIndex();
}

void TRecordPanel::aInfoDisableExecute() {
    for (QWidget *Control : Controls())
        Control->setEnabled(false);
}

void TRecordPanel::aInfoEnableExecute() {
    for (QWidget *Control : Controls())
        Control->setEnabled(true);
    ApplyCopyRules();
    leLinkChange(); // the link button keeps following the link field
}

void TRecordPanel::aInfoUpdateExecute() {
    const QModelIndex Node = SelectedRecord();
    if (!Node.isValid()) {
        FCommands.Execute("aInfoDisable");
        return;
    }
    FCommands.Execute("aInfoEnable");
    const QPersistentModelIndex Shown(Node);
    const TPasswordRecord &Record = *FModel.Record(Shown);
    FModel.SetNodeText(Shown, Record.Title);
    // Copies first: a change handler may re-sort the tree, never the record.
    const TPasswordRecord Values = Record;
    SetText(leTitle, Values.Title);
    SetText(leLink, Values.Link);
    SetText(leLogin, Values.Login);
    SetText(lePassword, Values.Password);
    if (mComment->toPlainText() != Values.Comment)
        mComment->setPlainText(Values.Comment);
    ApplyCopyRules();
}

void TRecordPanel::SetEditMode(bool On) {
    FTree->setEnabled(!On);
    for (QWidget *Widget : FLocked)
        Widget->setEnabled(!On);
    SetFieldsWritable(On);
    Command("aRecordEditCancel")->setEnabled(On);
    Command("aRecordEditConfirm")->setEnabled(On);
    // Off again, they follow the selection (which may have lost its record meanwhile).
    const bool RecordSelected = SelectedRecord().isValid();
    Command("aRecordDelete")->setEnabled(!On && RecordSelected);
    Command("aRecordEdit")->setEnabled(!On && RecordSelected);
    SetFieldLook(On);
    FEditMode = On;
    FEdited = On ? QPersistentModelIndex(SelectedRecord()) : QPersistentModelIndex();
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
    if (!SelectedRecord().isValid())
        return;
    SetEditMode(true);
    leTitle->setFocus();
}

void TRecordPanel::aRecordEditConfirmExecute() {
    const QPersistentModelIndex Edited = FEdited;
    SetEditMode(false);
    // Only the record that was being edited, and only while it is still the selected one.
    if (!Edited.isValid() || Edited != SelectedRecord())
        return;
    TPasswordRecord &Record = *FModel.Record(Edited);
    Record.Title = leTitle->text();
    Record.Link = leLink->text();
    Record.Login = leLogin->text();
    Record.Password = lePassword->text();
    Record.Comment = mComment->toPlainText();
    FCommands.Execute("aSave");
}

bool TRecordPanel::HasChanges() const {
    if (!FEditMode || !FEdited.isValid())
        return false;
    const TPasswordRecord &Record = *FModel.Record(FEdited);
    // The comment field shows every line end as a line feed.
    QString Comment = Record.Comment;
    Comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return leTitle->text() != Record.Title || leLink->text() != Record.Link ||
           leLogin->text() != Record.Login || lePassword->text() != Record.Password ||
           mComment->toPlainText() != Comment;
}

bool TRecordPanel::LeaveEditMode(IUserDialogs &Dialogs) {
    if (!FEditMode)
        return true;
    bool Confirm = false;
    if (HasChanges()) {
        const std::optional<bool> Answer = Dialogs.AskYesNo(
            QStringLiteral("Внимание!"), QStringLiteral("Сохранить изменения записи?"));
        if (!Answer)
            return false;
        Confirm = *Answer;
    }
    FCommands.Execute(Confirm ? "aRecordEditConfirm" : "aRecordEditCancel");
    return true;
}

void TRecordPanel::aRecordEditCancelExecute() {
    SetEditMode(false);
    FCommands.Execute("aInfoUpdate");
}

void TRecordPanel::EndEditWithoutModel(const QModelIndex &Parent, int First, int Last) {
    if (!FEditMode)
        return;
    bool Leaving = First < 0; // a reset empties the whole tree
    for (QModelIndex Node = FEdited; !Leaving && Node.isValid(); Node = Node.parent())
        Leaving = Node.parent() == Parent && Node.row() >= First && Node.row() <= Last;
    // The tree is about to change: no re-sort and no refresh now; the selection change that
    // follows refreshes the panel.
    if (Leaving)
        SetEditMode(false);
}

void TRecordPanel::aLoginCopyExecute() {
    CopySecret(leLogin->text());
    emit StatusText(QStringLiteral("Логин скопирован в буфер обмена"));
}

void TRecordPanel::aPasswordCopyExecute() {
    CopySecret(lePassword->text());
    emit StatusText(QStringLiteral("Пароль скопирован в буфер обмена"));
}

void TRecordPanel::aOpenLinkExecute() {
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
    Command("aPasswordCopy")->setEnabled(!lePassword->text().isEmpty());
    Command("aLoginCopy")->setEnabled(!leLogin->text().isEmpty());
}

void TRecordPanel::ApplyGenerateRule() {
    Command("aPasswordGenerate")->setEnabled(FEditMode && lePassword->text().isEmpty());
}

void TRecordPanel::tbbShowPasswordClick() {
    lePassword->SetMasked(!tbbShowPassword->isChecked());
}
