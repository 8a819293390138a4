// Undo and redo of every kind of change: each undo and each redo leaves the file (read back
// from disk, not the model) as it was at the state returned to; the history's bound, its
// status texts, and Escape in a record edit with and without typing.
#include "directory/directory_file.h"
#include "directory/widgets/masked_edit.h"
#include "editing/editing_keys.h"
#include "editing/widgets/record_edit_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_commands.h"
#include "editing/widgets/tree_drag_drop.h"
#include "editing/widgets/tree_history.h"
#include "editing/widgets/tree_selection.h"
#include "editing_helpers.h"
#include <QLineEdit>
#include <functional>

namespace {
// The document text on disk: geometry, every group's expanded state and every record's texts.
std::string SavedText(const TEditingHarness &H) {
    // Reads the file at H.FileName() with the key PasswordBytes makes from this fixed password, so
    // the comparisons see what reached the disk rather than the model's state.
    return StoredText(H.FileName(), PasswordBytes(QStringLiteral("мастер")));
}

// Make performs the change. Prepare, when set, runs before the Before snapshot, so what it does is
// part of the state that undo must return to.
struct TChange {
    const char *Name;
    std::function<void(TEditingHarness &)> Make;
    std::function<void(TEditingHarness &)> Prepare = {}; // before the state returned to
};

// A failing QVERIFY here returns only from this helper; QTest still records the failure for the
// running test.
void Drop(TEditingHarness &H, const QString &Node, const QString &Group) {
    H.Select(Node);
    QVERIFY(H.Tree->DragDrop()->Drop(H.tvMain->visualRect(H.Find(Group)).center()));
}
} // namespace

class TestTreeHistory : public QObject {
    Q_OBJECT
private slots:
    // Undo after each change gives back the file as it was; redo gives the changed file.
    void UndoAndRedoEachChangeKind() {
        const std::vector<TChange> Changes = {
            {"add record",
             [](TEditingHarness &H) {
                 H.Select("Work");
                 H.Run(TCommandId::aRecordAdd);
                 // Cancelling the editor keeps the added record, so this step still changes the
                 // file (the After != Before check requires it).
                 H.Run(TCommandId::aRecordEditCancel);
             }},
            {"add group, renamed",
             [](TEditingHarness &H) {
                 H.Select("Mail");
                 // Adding the group and renaming it in place must undo as one step, since a single
                 // aUndo has to restore Before.
                 H.Run(TCommandId::aGroupAdd);
                 RetypeText(InPlaceEditor(H), "Archive");
                 EndEdit(InPlaceEditor(H), Qt::Key_Return);
             }},
            {"delete record",
             [](TEditingHarness &H) {
                 H.Select("Mail/Box");
                 // The queued true answers the delete confirmation with Yes.
                 H.Dialogs.Confirms.push_back(true);
                 H.Run(TCommandId::aRecordDelete);
             }},
            {"delete group",
             [](TEditingHarness &H) {
                 H.Select("Work/Servers/Db/Deep");
                 H.Dialogs.Confirms.push_back(true);
                 H.Run(TCommandId::aGroupDelete);
             }},
            {"rename record in place",
             [](TEditingHarness &H) {
                 H.Select("Mail/Shop");
                 H.tvMain->edit(H.Find("Mail/Shop"));
                 RetypeText(InPlaceEditor(H), "Aaa");
                 EndEdit(InPlaceEditor(H), Qt::Key_Return);
             }},
            {"move an open group", [](TEditingHarness &H) { Drop(H, "Work/Servers", "Zeta"); },
             [](TEditingHarness &H) {
                 // Servers is expanded in both view and model, then saved, so Before records it
                 // open. The move brings it in collapsed, so undo must also restore the expanded
                 // state that the file stores.
                 H.tvMain->expand(H.Find("Work/Servers"));
                 H.Model.SetExpanded(H.Find("Work/Servers"), true);
                 H.Run(TCommandId::aSave);
             }},
            {"record edit confirmed",
             [](TEditingHarness &H) {
                 H.Select("Mail/Box");
                 H.Run(TCommandId::aRecordEdit);
                 H.Panel->leTitle->setText("Zzz");
                 H.Panel->lePassword->setText("new secret");
                 H.Run(TCommandId::aRecordEditConfirm);
             }},
            {"duplicate",
             [](TEditingHarness &H) {
                 H.Select("Mail/Box");
                 H.Run(TCommandId::aRecordDuplicate);
             }},
        };
        // Each change gets a fresh harness. The sequence undo, redo, undo checks that redo
        // restores After exactly and that the second undo again gives Before.
        for (const TChange &Change : Changes) {
            TEditingHarness H;
            Show(H);
            if (Change.Prepare)
                Change.Prepare(H);
            const std::string Before = SavedText(H);
            Change.Make(H);
            const std::string After = SavedText(H);
            // Without this check, a change that never reached the file would let every later
            // comparison pass trivially.
            QVERIFY2(After != Before, Change.Name);
            QVERIFY2(H.Run(TCommandId::aUndo), Change.Name);
            QVERIFY2(SavedText(H) == Before, Change.Name);
            QVERIFY2(H.Run(TCommandId::aRedo), Change.Name);
            QVERIFY2(SavedText(H) == After, Change.Name);
            QVERIFY2(H.Run(TCommandId::aUndo), Change.Name);
            QVERIFY2(SavedText(H) == Before, Change.Name);
        }
    }

    // The copy takes the original's title plus " (копия)", sits directly after the original in
    // Mail, carries every field over, and becomes the selected node.
    void DuplicateIsACopyBesideTheRecord() {
        TEditingHarness H;
        H.Select("Mail/Box");
        H.Run(TCommandId::aRecordDuplicate);
        QCOMPARE(H.Selected(), QString("Box (копия)"));
        QCOMPARE(H.SavedRecord("Mail/Box (копия)"),
                 "Box (копия)|https://box.example|me@box|pa$$|line 1\nline 2");
        QCOMPARE(H.SavedPicture(),
                 "Mail{Box Box (копия) Shop} Work{Servers{Db{Deep{}}} Vpn} Zeta{}");
    }

    // The record comes back into the file, selected, and the status line names the step.
    void UndoneDeleteNamesItselfAndSelectsTheRecord() {
        TEditingHarness H;
        QString Status;
        QObject::connect(H.Tree, &TTreeCommands::StatusText, [&](const QString &T) { Status = T; });
        H.Select("Mail/Shop");
        H.Dialogs.Confirms.push_back(true);
        H.Run(TCommandId::aRecordDelete);
        // "(no record)" is what SavedRecord reports when the path has no record in the file.
        QCOMPARE(H.SavedRecord("Mail/Shop"), QString("(no record)"));
        H.Run(TCommandId::aUndo);
        // Undo reports "Отменено: " and redo "Повторено: ", each followed by the step's name.
        // After the one redo there is nothing left to redo.
        QCOMPARE(Status, QString("Отменено: удаление записи «Shop»"));
        QCOMPARE(H.Selected(), QString("Shop"));
        QCOMPARE(H.SavedRecord("Mail/Shop"), QString("Shop|http://|||"));
        H.Run(TCommandId::aRedo);
        QCOMPARE(Status, QString("Повторено: удаление записи «Shop»"));
        QVERIFY(!H[TCommandId::aRedo].isEnabled());
    }

    // At least a hundred steps; the oldest go beyond that. No step while a record is edited.
    void BoundAndEditMode() {
        TEditingHarness H;
        Show(H);
        // With N = StepLimit, N + 1 renames run Zeta → Z0 → Z1 → … → ZN. Only N are kept, so the
        // first rename is dropped and undoing everything stops at Z0, not Zeta.
        for (int I = 0; I <= TTreeHistory::StepLimit; ++I) {
            H.Select(I == 0 ? QString("Zeta") : QString("Z%1").arg(I - 1));
            H.Run(TCommandId::aGroupEdit);
            RetypeText(InPlaceEditor(H), QString("Z%1").arg(I));
            EndEdit(InPlaceEditor(H), Qt::Key_Return);
        }
        QCOMPARE(H.Tree->History()->Count(), TTreeHistory::StepLimit);
        H.Select("Mail/Box");
        H.Run(TCommandId::aRecordEdit);
        // While a record is being edited, undo is disabled; the edit is cancelled before the undo
        // loop.
        QVERIFY(!H[TCommandId::aUndo].isEnabled());
        H.Run(TCommandId::aRecordEditCancel);
        int Undone = 0;
        // Run returns false once there is no step left to undo, which ends the count.
        while (H.Run(TCommandId::aUndo))
            ++Undone;
        QCOMPARE(Undone, TTreeHistory::StepLimit);
        QCOMPARE(H.SavedPicture(), "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn} Z0{}");
    }

    // Escape in a record edit: nothing typed leaves at once; typed changes are dropped only
    // after "Отменить изменения записи?" is answered Yes.
    void EscapeAsksOnlyAfterTyping_data() {
        QTest::addColumn<bool>("Typed");
        QTest::addColumn<bool>("Answer"); // to the question, when it comes
        QTest::addColumn<bool>("StillEditing");
        QTest::newRow("nothing typed") << false << true << false;
        QTest::newRow("typed, Yes") << true << true << false;
        QTest::newRow("typed, No") << true << false << true;
    }
    void EscapeAsksOnlyAfterTyping() {
        QFETCH(bool, Typed);
        QFETCH(bool, Answer);
        QFETCH(bool, StillEditing);
        TEditingHarness H;
        // Escape in the record panel is handled by TRecordEditKeys, so the test builds one over
        // the harness's action list, panel, tree and dialogs.
        new TRecordEditKeys(H.alMain, *H.Panel, H.tvMain, &H.Dialogs);
        Show(H);
        H.Select("Mail/Box");
        H.Run(TCommandId::aRecordEdit);
        if (Typed)
            H.Panel->leLogin->setText("typed");
        // An answer is queued only when a question is expected; with nothing typed, Asked must
        // stay empty.
        if (Typed)
            H.Dialogs.Confirms.push_back(Answer);
        QTest::keyClick(H.Panel->leLogin, Qt::Key_Escape);
        QCOMPARE(H.Dialogs.Asked("Confirm"),
                 Typed ? QStringList{"Внимание!|Отменить изменения записи?"} : QStringList{});
        QCOMPARE(H.Panel->EditMode(), StillEditing);
        // A cancelled edit puts the record's login "me@box" back; answering No leaves the typed
        // text. No row saves.
        QCOMPARE(H.Panel->leLogin->text(), QString(StillEditing ? "typed" : "me@box"));
        QCOMPARE(H.Saves, 0);
    }
};

QTEST_MAIN(TestTreeHistory)
#include "tst_tree_history.moc"
