// The tree commands on a real tree view: adding, renaming and deleting groups, adding and
// deleting records, selection rules, pointer and context menu. Each saving step is checked
// by reading the file back.
#include "editing/editing_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_commands.h"
#include "editing/widgets/tree_selection.h"
#include "editing_helpers.h"
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

namespace {
// The fixture as Picture prints it: one level per brace pair, groups with their children in
// braces, records bare; Deep and Zeta are empty groups.
const QString Fixture = "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn} Zeta{}";
} // namespace

class TestTreeCommands : public QObject {
    Q_OBJECT
private slots:
    // A new root group is added at the end unsorted and its in-place editor opens; only accepting
    // the rename saves and sorts, here moving Archive before Mail.
    void RootGroupRenameAcceptedSavesAndSorts() {
        TEditingHarness H;
        Show(H);
        QVERIFY(H.Run(TCommandId::aGroupRootAdd));
        QCOMPARE(Picture(H.Model), Fixture + " Новая группа{}");
        QCOMPARE(H.Selected(), QString("Новая группа"));
        QCOMPARE(H.Saves, 0); // the rename that follows saves
        // The editor must already be open on the new group, showing its default name.
        QLineEdit *Editor = InPlaceEditor(H);
        QVERIFY(Editor);
        QCOMPARE(Editor->text(), QString("Новая группа"));
        RetypeText(Editor, "Archive");
        EndEdit(Editor, Qt::Key_Return);
        QCOMPARE(Picture(H.Model), "Archive{} " + Fixture);
        QCOMPARE(H.Saves, 1);
        QCOMPARE(H.SavedPicture(), Picture(H.Model));
        QCOMPARE(H.Selected(), QString("Archive"));
    }

    void UnchangedNameSavesWithoutSortingAndEscapeSavesNothing() {
        TEditingHarness H;
        Show(H);
        H.Run(TCommandId::aGroupRootAdd);
        // Escape keeps the new group in the model but saves nothing: the file still holds the bare
        // fixture.
        EndEdit(InPlaceEditor(H), Qt::Key_Escape);
        QCOMPARE(H.Saves, 0);
        QCOMPARE(H.SavedPicture(), Fixture);
        QCOMPARE(Picture(H.Model), Fixture + " Новая группа{}");

        H.Run(TCommandId::aGroupRootAdd); // a second one, accepted as it stands
        // Return with the name unchanged still saves, and the save now takes both new groups,
        // including the one left unsaved above.
        EndEdit(InPlaceEditor(H), Qt::Key_Return);
        QCOMPARE(H.Saves, 1);
        // Two groups may share a name, and neither is moved.
        QCOMPARE(Picture(H.Model), Fixture + " Новая группа{} Новая группа{}");
        QCOMPARE(H.SavedPicture(), Picture(H.Model));
    }

    void GroupAddedUnderSelectedGroupSortsOnlyItsLevel() {
        TEditingHarness H;
        Show(H);
        H.Select("Zeta");
        // With a group selected, aGroupRootAdd still adds at the top level, and it stays last
        // there after its rename is accepted.
        H.Run(TCommandId::aGroupRootAdd);
        EndEdit(InPlaceEditor(H), Qt::Key_Return); // "Новая группа" stays last at the top
        H.Select("Work");
        QVERIFY(H.Run(TCommandId::aGroupAdd));
        // The parent is expanded so the new group and its editor are visible.
        QVERIFY(H.tvMain->isExpanded(H.Find("Work")));
        QCOMPARE(H.Selected(), QString("Новая группа"));
        QLineEdit *Editor = InPlaceEditor(H);
        RetypeText(Editor, "Архив");
        EndEdit(Editor, Qt::Key_Return);
        // Only Work's level is sorted: the Cyrillic "Архив" goes after the Latin Vpn, while the
        // root-level new group keeps its place at the end.
        QCOMPARE(Picture(H.Model), "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn Архив{}} Zeta{} "
                                   "Новая группа{}");
        // Two saves, one per accepted rename.
        QCOMPARE(H.Saves, 2);
        QCOMPARE(H.SavedPicture(), Picture(H.Model));
    }

    void RecordRenamedInPlaceChangesItsTitle() {
        TEditingHarness H;
        Show(H);
        H.Select("Mail/Shop");
        H.tvMain->edit(H.Find("Mail/Shop"));
        QLineEdit *Editor = InPlaceEditor(H);
        RetypeText(Editor, "Amazon");
        EndEdit(Editor, Qt::Key_Return);
        // Renaming Shop to Amazon sorts Mail's level again: Amazon comes before Box.
        QCOMPARE(Picture(H.Model), QString(Fixture).replace("Box Shop", "Amazon Box"));
        QCOMPARE(H.SavedRecord("Mail/Amazon"), QString("Amazon|http://|||"));
        QCOMPARE(H.Panel->leTitle->text(), QString("Amazon"));
        QCOMPARE(H.Selected(), QString("Amazon"));
    }

    // Typing a title renames the record live; when that moves it to the far end of a long
    // level, the view follows it.
    void RenamedNodeStaysInView() {
        TEditingHarness H;
        const QModelIndex Zeta = H.Find("Zeta");
        // Sixty records R00 to R59; the zero padding makes text order match number order.
        for (int I = 0; I < 60; ++I) {
            auto Record = std::make_unique<TPasswordRecord>();
            Record->Title = QString("R%1").arg(I, 2, 10, QChar('0'));
            H.Model.AddRecord(Zeta, std::move(Record));
        }
        // A small window shows only a few rows, so renaming R00 to ZZ moves it from the top of the
        // level to its far end.
        H.Window.resize(300, 200);
        Show(H);
        H.tvMain->expand(Zeta);
        H.Select("Zeta/R00");
        H.tvMain->scrollTo(H.Find("Zeta/R00"));
        const QModelIndex Moved = H.Find("Zeta/R00");
        QVERIFY(H.tvMain->viewport()->rect().intersects(H.tvMain->visualRect(Moved)));
        // The node is renamed through the model, and the selection and the view both follow it to
        // its new row.
        H.Model.SetNodeText(Moved, "ZZ");
        QCOMPARE(H.Selected(), QString("ZZ"));
        QVERIFY(H.tvMain->viewport()->rect().contains(H.tvMain->visualRect(H.Find("Zeta/ZZ"))));
    }

    void GroupDeleteRefusesChildrenAndAsksFirst() {
        TEditingHarness H;
        // Servers holds only empty groups, yet any child refuses the delete.
        H.Select("Work/Servers"); // holds only empty groups
        QVERIFY(H.Run(TCommandId::aGroupDelete));
        QCOMPARE(H.Dialogs.Errors,
                 QStringList{"Внимание|Данная группа содержит дочерние элементы. Вам необходимо "
                             "сначала удалить их."});
        // The refusal comes before the confirmation question, which is never asked.
        QVERIFY(H.Dialogs.Asked("Confirm").isEmpty());

        H.Select("Zeta");
        // The first answer refuses and the second accepts; each delete attempt asks once.
        H.Dialogs.Answers = {false, true};
        H.Run(TCommandId::aGroupDelete);
        QCOMPARE(Picture(H.Model), Fixture);
        QCOMPARE(H.Saves, 0);
        H.Run(TCommandId::aGroupDelete);
        QCOMPARE(H.Dialogs.Asked("Confirm"), QStringList(2, "Внимание!!!|Удалить группу Zeta"));
        QCOMPARE(Picture(H.Model), "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn}");
        QCOMPARE(H.Saves, 1);
        QCOMPARE(H.SavedPicture(), Picture(H.Model));
        // The tree moves the selection on by itself; the commands follow the new node.
        QCOMPARE(H.Selected(), QString("Work"));
        // Work is a group, so the group commands apply and record delete stays off.
        QVERIFY(H[TCommandId::aGroupDelete].isEnabled() &&
                !H[TCommandId::aRecordDelete].isEnabled());
    }

    void RecordDeleteAsksFirst() {
        TEditingHarness H;
        H.Select("Mail/Shop");
        // The first answer refuses and the second accepts the delete.
        H.Dialogs.Answers = {false, true};
        H.Run(TCommandId::aRecordDelete);
        QCOMPARE(Picture(H.Model), Fixture);
        H.Run(TCommandId::aRecordDelete);
        QCOMPARE(H.Dialogs.Asked("Confirm"), QStringList(2, "Внимание!|Удалить запись Shop"));
        QCOMPARE(H.Saves, 1);
        // Only Shop leaves the file; Box is saved with all its fields as before.
        QCOMPARE(H.SavedPicture(), QString(Fixture).replace(" Shop", ""));
        QCOMPARE(H.SavedRecord("Mail/Box"),
                 QString("Box|https://box.example|me@box|pa$$|line 1\nline 2"));
    }

    void RecordAddSavesDefaultsAndEntersEditMode() {
        TEditingHarness H;
        Show(H);
        H.Select("Work");
        QVERIFY(H.Run(TCommandId::aRecordAdd));
        // Adding saves the record at once, before any edit.
        QCOMPARE(H.Saves, 1);
        QCOMPARE(H.SavedRecord("Work/Новая запись"), QString("Новая запись|http://|||"));
        QVERIFY(H.Panel->EditMode());
        // Focus goes straight to the title so the name can be typed at once.
        QCOMPARE(QApplication::focusWidget(), H.Panel->leTitle);
        QCOMPARE(H.Panel->leTitle->text(), QString("Новая запись"));
        QVERIFY(!H.tvMain->isEnabled());

        // The title typed shows in the tree at once, sorted; cancel puts the old one back.
        RetypeText(H.Panel->leTitle, "Alpha");
        QCOMPARE(Picture(H.Model), "Mail{Box Shop} Work{Alpha Servers{Db{Deep{}}} Vpn} Zeta{}");
        // The record itself keeps the default title until confirm; only the tree node shows the
        // typed one.
        QCOMPARE(H.Model.Record(H.Find("Work/Alpha"))->Title, QString("Новая запись"));
        QVERIFY(H.Run(TCommandId::aRecordEditCancel));
        QCOMPARE(Picture(H.Model),
                 "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn Новая запись} Zeta{}");
        // Cancel saves nothing; the count stays at the one save from the add.
        QCOMPARE(H.Saves, 1);

        // Confirm with an empty title keeps it empty, in the tree and in the file.
        H.Run(TCommandId::aRecordEdit);
        RetypeText(H.Panel->leTitle, "");
        QVERIFY(H.Run(TCommandId::aRecordEditConfirm));
        QCOMPARE(H.Selected(), QString(""));
        // An empty title sorts first at its level, shown as "Work{ Servers" with the empty name
        // before the space.
        QCOMPARE(H.SavedPicture(), "Mail{Box Shop} Work{ Servers{Db{Deep{}}} Vpn} Zeta{}");
        QCOMPARE(H.SavedRecord("Work/"), QString("|http://|||"));
    }

    void SelectionFlipsTheNodeCommandsAsABlock() {
        TEditingHarness H;
        const QList<TCommandId> GroupCommands = {TCommandId::aRecordAdd, TCommandId::aGroupAdd,
                                                 TCommandId::aGroupDelete, TCommandId::aGroupEdit};
        const QList<TCommandId> RecordCommands = {TCommandId::aRecordDelete,
                                                  TCommandId::aRecordEdit};
        auto Enabled = [&](const QList<TCommandId> &Names) {
            QList<bool> States;
            for (TCommandId Name : Names)
                States << H[Name].isEnabled();
            return States;
        };
        // Expected states: four group commands and two record commands, each block all on or all
        // off.
        const QList<bool> On4(4, true), Off4(4, false), On2(2, true), Off2(2, false);
        QCOMPARE(Enabled(GroupCommands), Off4); // nothing selected yet
        QCOMPARE(Enabled(RecordCommands), Off2);
        // A record, groups at two depths and a record in the same group mix the cases.
        for (const QString Path : {"Mail/Box", "Work", "Work/Vpn", "Work/Servers/Db"}) {
            H.Select(Path);
            const bool Record = H.Model.IsRecord(H.Find(Path));
            QCOMPARE(Enabled(GroupCommands), Record ? Off4 : On4);
            QCOMPARE(Enabled(RecordCommands), Record ? On2 : Off2);
            QCOMPARE(H.Panel->leTitle->isEnabled(), Record);
        }
        // Adding a root group does not depend on the selection.
        QVERIFY(H[TCommandId::aGroupRootAdd].isEnabled());
    }

    void NothingSelectedDisablesTheNodeCommandsAndThePanel() {
        TEditingHarness H;
        H.Select("Mail/Box");
        // Clearing the selection model leaves no node selected, which Selected() reports as
        // "(none)".
        H.tvMain->selectionModel()->clear();
        QCOMPARE(H.Selected(), QString("(none)"));
        for (TCommandId Name :
             {TCommandId::aRecordAdd, TCommandId::aRecordDelete, TCommandId::aRecordEdit,
              TCommandId::aGroupAdd, TCommandId::aGroupDelete, TCommandId::aGroupEdit})
            QVERIFY2(!H[Name].isEnabled(), CommandName(Name).data());
        QVERIFY(!H.Panel->leTitle->isEnabled());
        // Even forced, no command acts without a selected node.
        for (TCommandId Name :
             {TCommandId::aRecordAdd, TCommandId::aRecordDelete, TCommandId::aRecordEdit,
              TCommandId::aGroupAdd, TCommandId::aGroupDelete, TCommandId::aGroupEdit}) {
            // Each command is forced on and run, so the checks below show that each one, and not
            // only its enabled state, refuses to act without a node.
            H[Name].setEnabled(true);
            H.Run(Name);
        }
        QCOMPARE(Picture(H.Model), Fixture);
        QVERIFY(H.Dialogs.Asked("Confirm").isEmpty() && H.Dialogs.Errors.isEmpty());
        QVERIFY(!H.Panel->EditMode());
        QCOMPARE(H.Saves, 0);
    }

    void PointerSelectsTheRowUnderIt() {
        TEditingHarness H;
        Show(H);
        H.tvMain->expandAll();
        H.Select("Zeta");
        QWidget *Viewport = H.tvMain->viewport();
        const QRect Vpn = H.tvMain->visualRect(H.Find("Work/Vpn"));
        // The whole row counts: the indentation left of the text and the space right of it.
        QTest::mousePress(Viewport, Qt::MiddleButton, {}, QPoint(2, Vpn.center().y()));
        QCOMPARE(H.Selected(), QString("Vpn"));
        QTest::mouseRelease(Viewport, Qt::MiddleButton, {}, QPoint(2, Vpn.center().y()));
        const QRect Mail = H.tvMain->visualRect(H.Find("Mail"));
        // A right click near the viewport's right edge, past the text, still selects Mail.
        QTest::mouseClick(Viewport, Qt::RightButton, {},
                          QPoint(Viewport->width() - 3, Mail.center().y()));
        QCOMPARE(H.Selected(), QString("Mail"));
        // Below the last row there is no node: no button changes anything.
        for (Qt::MouseButton Button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
            // Two pixels above the viewport's bottom edge lies below the last row of the fixture.
            QTest::mouseClick(Viewport, Button, {}, QPoint(5, Viewport->height() - 2));
            QCOMPARE(H.Selected(), QString("Mail"));
        }
    }

    void ContextMenuSelectsTheNodeFirst() {
        TEditingHarness H;
        Show(H);
        H.Select("Zeta");
        QWidget *Viewport = H.tvMain->viewport();
        auto Request = [&](const QPoint &Pos) {
            // The event is sent with the Mouse reason at a position inside the viewport, as a
            // right click would give.
            QContextMenuEvent Event(QContextMenuEvent::Mouse, Pos, Viewport->mapToGlobal(Pos));
            QApplication::sendEvent(Viewport, &Event);
        };
        Request(H.tvMain->visualRect(H.Find("Work")).center());
        QCOMPARE(H.Selected(), QString("Work"));
        // The same menu object is shown on each request, so its visibility can be checked again
        // after closing.
        QMenu *Menu = H.pmTree;
        QVERIFY(Menu->isVisible());
        Menu->close();
        // A request in empty space keeps the current selection, and the menu still opens for that
        // node.
        Request(QPoint(5, Viewport->height() - 2)); // empty space
        QCOMPARE(H.Selected(), QString("Work"));
        QVERIFY(Menu->isVisible());
        Menu->close();
    }
};

// QTEST_MAIN creates the QApplication the tree view needs and runs each private slot as a test.
QTEST_MAIN(TestTreeCommands)
#include "tst_tree_commands.moc"
