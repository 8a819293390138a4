/*
 * The password check dialog, driven by FRunner's signals. Progress moves the bar and the status
 * line, Cancelled greys Stop, and Finished keeps the snapshot the runner hands back and lists each
 * finding, storing the record's index in that snapshot under Qt::UserRole. Choose maps the current
 * item back through the same snapshot to a node and its names, then accepts. ChosenRecord lets the
 * caller turn that answer into a model index only if the node is still in the tree, is a record
 * and has the same path.
 */
#include "editing/widgets/password_check_dlg.h"
#include "directory/directory_model.h"
#include "directory/node_path.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TdlgPasswordCheck::TdlgPasswordCheck(TCheckSnapshot Snapshot, QWidget *Owner)
    : QDialog(Owner), pbCheck(new QProgressBar(this)), lblStatus(new QLabel(this)),
      lbFindings(new QListWidget(this)),
      btnStop(new QPushButton(QStringLiteral("Остановить"), this)),
      btnShow(new QPushButton(QStringLiteral("Показать запись"), this)),
      btnClose(new QPushButton(QStringLiteral("Закрыть"), this)) {
    setObjectName(QStringLiteral("dlgPasswordCheck"));
    setWindowTitle(QStringLiteral("Проверка паролей"));
    pbCheck->setObjectName(QStringLiteral("pbCheck"));
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lbFindings->setObjectName(QStringLiteral("lbFindings"));
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnShow->setObjectName(QStringLiteral("btnShow"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *Buttons = new QHBoxLayout;
    Buttons->addWidget(btnStop);
    Buttons->addStretch();
    Buttons->addWidget(btnShow);
    Buttons->addWidget(btnClose);
    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(pbCheck);
    Layout->addWidget(lblStatus);
    Layout->addWidget(lbFindings, 1);
    Layout->addLayout(Buttons);
    resize(560, 380);

    // Counted before Snapshot is moved into the runner at the end. qMax keeps the range non-empty,
    // so an empty snapshot gives 0 to 1 rather than a busy bar.
    const int Total = int(Snapshot.Records.size());
    pbCheck->setRange(0, qMax(1, Total));
    pbCheck->setValue(0);
    lblStatus->setText(QStringLiteral("Проверка…"));
    btnShow->setEnabled(false);
    // Show and the list stay unusable until Finished has filled the list.
    lbFindings->setEnabled(false);

    connect(&FRunner, &TCheckRunner::Progress, this, [this](int Done, int All) {
        pbCheck->setValue(Done);
        lblStatus->setText(QStringLiteral("Проверено записей: %1 из %2").arg(Done).arg(All));
    });
    connect(&FRunner, &TCheckRunner::Finished, this, &TdlgPasswordCheck::Finished);
    connect(&FRunner, &TCheckRunner::Cancelled, this, [this] {
        lblStatus->setText(QStringLiteral("Проверка остановлена"));
        btnStop->setEnabled(false);
    });
    connect(btnStop, &QPushButton::clicked, &FRunner, &TCheckRunner::Cancel);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnShow, &QPushButton::clicked, this, &TdlgPasswordCheck::Choose);
    connect(lbFindings, &QListWidget::itemActivated, this, &TdlgPasswordCheck::Choose);
    // Show is enabled only while a row is current; the row is -1 when there is none.
    connect(lbFindings, &QListWidget::currentRowChanged, this,
            [this](int Row) { btnShow->setEnabled(Row >= 0); });
    btnClose->setDefault(true);
    // Started last, after every connection is made, so no signal from the runner goes unheard.
    // Snapshot is not used after this move.
    FRunner.Start(std::move(Snapshot));
}

void TdlgPasswordCheck::Finished(const std::shared_ptr<const TCheckSnapshot> &Snapshot,
                                 const TCheckReport &Report) {
    // Kept so that Choose reads records from the same snapshot whose indexes the report uses.
    FSnapshot = Snapshot;
    pbCheck->setValue(pbCheck->maximum());
    btnStop->setEnabled(false);
    lblStatus->setText(
        Report.Findings.empty()
            ? QStringLiteral("Проверено записей: %1. Замечаний нет.").arg(Report.Checked)
            : QStringLiteral("Проверено записей: %1, с замечаниями: %2")
                  .arg(Report.Checked)
                  .arg(Report.Findings.size()));
    for (const TCheckFinding &F : Report.Findings) {
        const auto &Record = Snapshot->Records[std::size_t(F.Record)];
        auto *Item =
            new QListWidgetItem(DisplayPath(Record.Names) + QStringLiteral(" — ") + F.Reasons());
        // The snapshot index is stored for Choose to read back.
        Item->setData(Qt::UserRole, F.Record);
        lbFindings->addItem(Item);
    }
    lbFindings->setEnabled(true);
    if (lbFindings->count() > 0)
        lbFindings->setFocus();
}

void TdlgPasswordCheck::Choose() {
    const QListWidgetItem *Item = lbFindings->currentItem();
    // Does nothing with no current item, or before Finished has stored a snapshot.
    if (!Item || !FSnapshot)
        return;
    const auto &Record = FSnapshot->Records[std::size_t(Item->data(Qt::UserRole).toInt())];
    FChosen = Record.Node;
    FChosenNames = Record.Names;
    accept();
}

// Visits the whole subtree and compares addresses only; Node is never dereferenced, so a dangling
// pointer is only compared.
bool InTree(const TDirNode &Root, const TDirNode *Node) {
    bool Found = false;
    VisitSubtree(Root, [&](const TDirNode &Each) { Found = Found || &Each == Node; });
    return Found;
}

QModelIndex ChosenRecord(const TDirectoryModel &Model, const TdlgPasswordCheck &Dialog) {
    // The tree check comes first, so IndexOf is only ever given a node still in the tree.
    if (!Dialog.Chosen() || !InTree(Model.Root(), Dialog.Chosen()))
        return {};
    const QModelIndex Node = Model.IndexOf(Dialog.Chosen());
    // The path comparison rejects a different record that now sits at the same address, and a
    // record renamed or moved since the check.
    return Model.IsRecord(Node) && NodePath(Model, Node) == Dialog.ChosenNames() ? Node
                                                                                 : QModelIndex();
}
