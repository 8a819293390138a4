#include "editing_helpers.h"
#include "directory/directory_file.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_commands.h"
#include "editing/widgets/tree_selection.h"
#include <QVBoxLayout>

namespace {
// aSave writes with this password and ReadBack loads with it, so both must use the same value.
const QString MasterPassword = QStringLiteral("мастер");

// The commands the editing components use, with the enabled state a new window gives them.
const QList<TCommandId> EnabledAtStart = {TCommandId::aSave, TCommandId::aOpenLink,
                                          TCommandId::aLoginCopy, TCommandId::aPasswordCopy,
                                          TCommandId::aPasswordGenerate};
// Commands listed here start disabled; the constructor enables aGroupRootAdd afterward, as an open
// file leaves it.
const QList<TCommandId> DisabledAtStart = {
    TCommandId::aRecordDelete, TCommandId::aRecordAdd,         TCommandId::aGroupAdd,
    TCommandId::aGroupDelete,  TCommandId::aGroupRootAdd,      TCommandId::aGroupEdit,
    TCommandId::aRecordEdit,   TCommandId::aRecordEditConfirm, TCommandId::aRecordEditCancel};

// Only title, login and password are set; AddRecord returns the record's index so callers can fill
// in more fields.
QModelIndex AddRecord(TDirectoryModel &Model, const QModelIndex &Group, const QString &Title,
                      const QString &Login = {}, const QString &Password = {}) {
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = Title;
    Record->Login = Login;
    Record->Password = Password;
    return Model.AddRecord(Group, std::move(Record));
}
} // namespace

TEditingHarness::TEditingHarness() {
    Window.resize(400, 500);
    auto *Column = new QVBoxLayout(&Window);
    tbMain = new QWidget(&Window);
    tbGroup = new QWidget(&Window);
    tvMain = new QTreeView(&Window);
    tvMain->setObjectName("tvMain");
    tvMain->setHeaderHidden(true);
    pnlInfo = new QWidget(&Window);
    pnlInfo->setObjectName("pnlInfo");
    for (QWidget *Part : {tbMain, tbGroup, static_cast<QWidget *>(tvMain), pnlInfo})
        Column->addWidget(Part);

    // Every command joins the "tree" category and is enabled only if EnabledAtStart lists it.
    for (TCommandId Name : EnabledAtStart + DisabledAtStart)
        alMain.Add(Name, "tree")->setEnabled(EnabledAtStart.contains(Name));
    alMain[TCommandId::aSave]->OnExecute = [this] {
        SaveDirectory(FileName(), MasterPassword, Model, TWindowGeometry{});
        ++Saves;
    };

    // The sample tree keeps an empty root group (Zeta) and a four-level chain Work/Servers/Db/Deep
    // for depth cases.
    const QModelIndex Mail = Model.AddGroup({}, "Mail");
    const QModelIndex Box = AddRecord(Model, Mail, "Box", "me@box", "pa$$");
    Model.Record(Box)->Link = "https://box.example";
    Model.Record(Box)->Comment = "line 1\nline 2";
    AddRecord(Model, Mail, "Shop");
    const QModelIndex Work = Model.AddGroup({}, "Work");
    const QModelIndex Servers = Model.AddGroup(Work, "Servers");
    Model.AddGroup(Model.AddGroup(Servers, "Db"), "Deep");
    AddRecord(Model, Work, "Vpn", "admin");
    Model.AddGroup({}, "Zeta");

    pmTree = new QMenu(&Window);
    for (TCommandId Name :
         {TCommandId::aRecordAdd, TCommandId::aRecordDelete, TCommandId::aGroupAdd})
        pmTree->addAction(alMain[Name]);
    Tree = new TTreeCommands(alMain, tvMain, Model, Dialogs, pmTree);
    // The record panel is given both toolbars and a callback that records opened links in
    // OpenedLinks instead of opening them.
    Panel = new TRecordPanel(alMain, pnlInfo, tvMain, Model, QList<QWidget *>{tbMain, tbGroup},
                             [this](const QString &Link) { OpenedLinks << Link; });
    Tree->SetRecordPanel(Panel);
    // As an open file leaves them.
    alMain[TCommandId::aGroupRootAdd]->setEnabled(true);
    tvMain->setEnabled(true);
    // The first save creates the file ReadBack needs, and resetting Saves keeps that save out of
    // every test's count.
    alMain.Execute(TCommandId::aSave);
    Saves = 0;
}

// Q_ASSERT checks the path only in debug builds. Scrolling first brings the row into view before
// SelectNode selects it.
void TEditingHarness::Select(const QString &Path) {
    const QModelIndex Node = Find(Path);
    Q_ASSERT(Node.isValid());
    tvMain->scrollTo(Node);
    SelectNode(tvMain, Node);
}

QString TEditingHarness::Selected() const {
    const QModelIndex Node = SelectedNode(tvMain);
    return Node.isValid() ? Model.Node(Node)->Text : QString("(none)");
}

// Any outcome other than Loaded ends the whole test run through qFatal.
std::unique_ptr<TDirectoryModel> TEditingHarness::ReadBack() const {
    TLoaded Saved = LoadFile(FileName(), MasterPassword);
    if (Saved.Outcome != TLoadOutcome::Loaded)
        qFatal("the saved file does not load");
    return std::move(Saved.Model);
}

QString TEditingHarness::SavedPicture() const {
    return Picture(*ReadBack());
}

// A path that is missing or names a group gives "(no record)".
QString TEditingHarness::SavedRecord(const QString &Path) const {
    auto Saved = ReadBack();
    const QModelIndex At = FindPath(*Saved, Path);
    return At.isValid() && Saved->IsRecord(At) ? Fields(*Saved->Record(At)) : "(no record)";
}

// Records add their text and groups add Text{children} by recursion, so an empty group gives
// "Zeta{}".
QString Picture(const TDirectoryModel &Model, const QModelIndex &Parent) {
    QStringList Parts;
    for (int Row = 0; Row < Model.rowCount(Parent); ++Row) {
        const QModelIndex Node = Model.index(Row, 0, Parent);
        const QString Text = Model.Node(Node)->Text;
        Parts << (Model.IsRecord(Node) ? Text : Text + "{" + Picture(Model, Node) + "}");
    }
    return Parts.join(' ');
}

// The fields are joined by '|' in a fixed order: Title, Link, Login, Password, Comment.
QString Fields(const TPasswordRecord &Record) {
    return QStringList{Record.Title, Record.Link, Record.Login, Record.Password, Record.Comment}
        .join('|');
}
