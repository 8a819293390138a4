// The record detail panel on real widgets: what it shows, its enable rules, edit mode with
// confirm and cancel, the clipboard, the link, the password mask and the layout.
#include "app_font.h"
#include "directory/widgets/masked_edit.h"
#include "editing/editing_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing_helpers.h"
#include "hostile_values.h"
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {
// Joins the five shown values in field order with '|', so an empty panel reads as four bars and a
// comment's own line breaks stay visible in the expected strings.
QString Shown(const TRecordPanel &P) {
    return QStringList{P.leTitle->text(), P.leLink->text(), P.leLogin->text(), P.lePassword->text(),
                       P.mComment->toPlainText()}
        .join('|');
}
} // namespace

// Each test builds its own TEditingHarness, so model, selection, saves and dialog answers start
// from the same fixture in every test; TAppFont is set where pixel geometry or font metrics are
// compared.
class TestRecordPanel : public QObject {
    Q_OBJECT
private slots:
    // Checks the show-then-clear cycle: a record fills the panel and enables every direct child of
    // pnlInfo, and moving to a group disables all of them and empties the fields.
    void GroupAfterRecordGreysThePanelAndShowsNoValues() {
        // The caption geometry checked at the end depends on font metrics, so the 8-point font is
        // set before the harness builds the panel.
        const TAppFont Font(8);
        TEditingHarness H;
        TRecordPanel &P = *H.Panel;
        QVERIFY(!P.leTitle->isEnabled()); // as the window starts
        H.Select("Mail/Box");
        const QString Box = "Box|https://box.example|me@box|pa$$|line 1\nline 2";
        QCOMPARE(Shown(P), Box);
        // FindDirectChildrenOnly keeps nested widgets, such as the buttons inside the toolbars,
        // out of the list, so the count of 13 covers only the panel's own children.
        const QList<QWidget *> Controls =
            P.pnlInfo->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Five fields, four captions, three toolbars and the password's strength meter.
        QCOMPARE(Controls.size(), 13);
        for (QWidget *Control : Controls)
            QVERIFY2(Control->isEnabled(), qPrintable(Control->objectName()));
        // Unmasking first means the group below clears a password that is shown in clear, not only
        // masked.
        QTest::mouseClick(P.tbbShowPassword, Qt::LeftButton); // the password in clear
        H.Select("Mail");
        for (QWidget *Control : Controls)
            QVERIFY2(!Control->isEnabled(), qPrintable(Control->objectName()));
        QCOMPARE(Shown(P), "||||");
        // An undo step here would let the previous record's password come back into the empty
        // field.
        QVERIFY(!P.lePassword->isUndoAvailable());
        QStringList Captions;
        // The expected order at the end assumes findChildren lists the labels in the order of
        // their rows: title, link, login, password.
        for (QLabel *Caption : P.pnlInfo->findChildren<QLabel *>()) {
            Captions << Caption->text();
            // Whole on the panel, ending 2 pixels left of its edit.
            QVERIFY(Caption->x() >= 0);
            // Captions end at x 61: the edits start at x 64 (see ResizeKeepsTheLayout), less the
            // 2-pixel gap, less one more because QRect::right() is left + width - 1.
            QCOMPARE(Caption->geometry().right(), 64 - 2 - 1);
            // A text advance no wider than the label means the caption is not clipped at this
            // font.
            QVERIFY(Caption->fontMetrics().horizontalAdvance(Caption->text()) <= Caption->width());
        }
        QCOMPARE(Captions, QStringList({"Название:", "Ссылка:", "Логин:", "Пароль:"}));
    }

    // A record that leaves the tree leaves nothing of itself on show.
    void DeletedRecordLeavesNoValues() {
        TEditingHarness H;
        // The comment on this line names what comes after Vpn; deleting Vpn moves the selection
        // there.
        H.Select("Work/Vpn"); // the group Servers comes next to the selection
        // One true answer accepts the single confirmation question the delete asks.
        H.Dialogs.Answers = {true};
        QVERIFY(H.Run(TCommandId::aRecordDelete));
        QVERIFY(!H.Find("Work/Vpn").isValid());
        // The selection lands on a group, not on nothing, so the panel is emptied by the group
        // rule.
        QCOMPARE(H.Selected(), "Servers");
        QVERIFY(!H.Panel->leTitle->isEnabled());
        QCOMPARE(Shown(*H.Panel), "||||");
    }

    // Confirm with nothing typed leaves every field exactly as stored, whatever the fields
    // make of it; a changed field is taken as typed and the others stay as they were.
    void ConfirmKeepsTheFieldsThatWereNotTyped() {
        // Each hostile value goes into four fields at once; the title stays as in the fixture so
        // the record is still found by the path "Mail/Box".
        for (const QString &Value : HostileValues()) {
            TEditingHarness H;
            TPasswordRecord &Box = *H.Model.Record(H.Find("Mail/Box"));
            Box.Link = Box.Login = Box.Password = Box.Comment = Value;
            // Copied before the panel shows the record, so whatever the widgets do to a value on
            // display cannot change the expected fields.
            const TPasswordRecord Stored = Box;
            H.Select("Mail/Box");
            H.Run(TCommandId::aRecordEdit);
            // EditedRecord combines the panel's fields with Stored; with nothing typed it must
            // return Stored unchanged, even for values a field would alter on display.
            QCOMPARE(Fields(H.Panel->EditedRecord(Stored)), Fields(Stored));
            QVERIFY(H.Run(TCommandId::aRecordEditConfirm));
            QCOMPARE(Fields(*H.Model.Record(H.Find("Mail/Box"))), Fields(Stored));
            H.Run(TCommandId::aRecordEdit);
            // Only the title changes here, so the checks below prove the other four hostile values
            // pass through confirm as stored.
            H.Panel->leTitle->setText("Renamed");
            QVERIFY(H.Run(TCommandId::aRecordEditConfirm));
            TPasswordRecord Renamed = Stored;
            Renamed.Title = "Renamed";
            // The record is now found under its new title, so confirm also renamed its tree node.
            QCOMPARE(Fields(*H.Model.Record(H.Find("Mail/Renamed"))), Fields(Renamed));
            // SavedRecord reads the record back from the saved file, so the hostile values also
            // survive the save.
            QCOMPARE(H.SavedRecord("Mail/Renamed"), Fields(Renamed));
        }
    }

    // A comment the user changes keeps the line breaks it was stored with.
    void ChangedCommentKeepsItsLineBreaks_data() {
        // Stored is the comment as kept in the record; Saved is what it must be after Return and
        // "end" are typed at its end.
        QTest::addColumn<QString>("Stored");
        QTest::addColumn<QString>("Saved");
        // The added line uses the break already in the comment: CR LF stays CR LF.
        QTest::newRow("CR LF") << "one\r\ntwo"
                               << "one\r\ntwo\r\nend";
        QTest::newRow("LF") << "one\ntwo"
                            << "one\ntwo\nend";
        // A comment with no break of its own gets LF for the new line.
        QTest::newRow("one line") << "one"
                                  << "one\nend";
        // A lone CR is not taken as the style: the saved text uses LF throughout, the old CR
        // included.
        QTest::newRow("lone CR") << "one\rtwo"
                                 << "one\ntwo\nend";
    }
    void ChangedCommentKeepsItsLineBreaks() {
        QFETCH(QString, Stored);
        QFETCH(QString, Saved);
        TEditingHarness H;
        Show(H);
        H.Model.Record(H.Find("Mail/Box"))->Comment = Stored;
        H.Select("Mail/Box");
        H.Run(TCommandId::aRecordEdit);
        H.Panel->mComment->setFocus();
        // Moving to the end first makes Return add a line after the existing text instead of
        // splitting it.
        H.Panel->mComment->moveCursor(QTextCursor::End);
        QTest::keyClick(H.Panel->mComment, Qt::Key_Return);
        TypeText(H.Panel->mComment, "end");
        QVERIFY(H.Run(TCommandId::aRecordEditConfirm));
        QCOMPARE(H.Model.Record(H.Find("Mail/Box"))->Comment, Saved);
    }

    // The copy commands follow the text in the fields, not the stored record: in edit mode one
    // typed character in an empty login enables copy, and Backspace disables it again.
    void CopyCommandsFollowTheFields() {
        TEditingHarness H;
        Show(H);
        H.Select("Mail/Box");
        QVERIFY(H[TCommandId::aLoginCopy].isEnabled() && H[TCommandId::aPasswordCopy].isEnabled());
        // Shop has an empty login and password in the fixture, so both copy commands go off.
        H.Select("Mail/Shop"); // empty login and password
        QVERIFY(!H[TCommandId::aLoginCopy].isEnabled() &&
                !H[TCommandId::aPasswordCopy].isEnabled());
        H.Run(TCommandId::aRecordEdit);
        H.Panel->leLogin->setFocus();
        // A Cyrillic letter checks that non-ASCII input counts as text.
        TypeText(H.Panel->leLogin, "я");
        QVERIFY(H[TCommandId::aLoginCopy].isEnabled());
        QTest::keyClick(H.Panel->leLogin, Qt::Key_Backspace);
        QVERIFY(!H[TCommandId::aLoginCopy].isEnabled());
    }

    // The clipboard receives the plain text plus an x-kde-passwordManagerHint entry of "secret",
    // the type KDE clipboard tools read to keep an entry out of their history.
    void CopiesPlainTextMarkedSecret() {
        TEditingHarness H;
        Show(H);
        H.Select("Mail/Box");
        QVERIFY(H.Run(TCommandId::aPasswordCopy));
        const QMimeData *Data = QApplication::clipboard()->mimeData();
        QCOMPARE(Data->text(), QString("pa$$"));
        QCOMPARE(Data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        // The login is marked secret too, not only the password.
        QVERIFY(H.Run(TCommandId::aLoginCopy));
        QCOMPARE(QApplication::clipboard()->text(), QString("me@box"));
        QCOMPARE(QApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"),
                 QByteArray("secret"));
        // In edit mode the text copied is what the field shows, confirmed or not.
        H.Run(TCommandId::aRecordEdit);
        H.Panel->lePassword->setFocus();
        // The expected "pa$$!" shows the typed character lands after the stored text and is copied
        // before any confirm.
        TypeText(H.Panel->lePassword, "!");
        H.Run(TCommandId::aPasswordCopy);
        QCOMPARE(QApplication::clipboard()->text(), QString("pa$$!"));
    }

    void LinkButtonFollowsTheLinkText_data() {
        QTest::addColumn<QString>("Link");
        QTest::addColumn<bool>("Enabled");
        // Only the exact lower-case default and the empty text turn the button off; a different
        // case or a trailing blank makes another text, so the button goes on.
        QTest::newRow("the default") << "http://" << false;
        QTest::newRow("upper case") << "HTTP://" << true;
        QTest::newRow("trailing blank") << "http:// " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("an address") << "https://box.example" << true;
    }
    // The toolbar button and the aOpenLink command differ: the command stays enabled for every
    // row, the button follows the rule above.
    void LinkButtonFollowsTheLinkText() {
        QFETCH(QString, Link);
        QFETCH(bool, Enabled);
        TEditingHarness H;
        H.Select("Mail/Box");
        H.Run(TCommandId::aRecordEdit);
        H.Panel->leLink->setText(Link);
        QCOMPARE(H.Panel->tbbOpenLink->isEnabled(), Enabled);
        QVERIFY(H[TCommandId::aOpenLink].isEnabled());
        // A click on a disabled button does nothing, so the click adds an opened link only in the
        // enabled rows, and the command run below adds one in every row.
        QTest::mouseClick(H.Panel->tbbOpenLink, Qt::LeftButton);
        QVERIFY(H.Run(TCommandId::aOpenLink));
        // Each opened link equals the field text exactly as typed, so neither case nor a trailing
        // blank is changed before opening.
        QCOMPARE(H.OpenedLinks, QStringList(Enabled ? 2 : 1, Link)); // unchanged, untrimmed
    }

    // The group in between empties the panel, so the button state must come out right again when
    // Vpn's identical default link is shown.
    void LinkButtonStaysOffForTheDefaultAcrossAGroup() {
        TEditingHarness H;
        H.Select("Mail/Shop"); // "http://"
        QVERIFY(!H.Panel->tbbOpenLink->isEnabled());
        H.Select("Mail");
        H.Select("Work/Vpn"); // "http://" as well: the field does not change
        QVERIFY(!H.Panel->tbbOpenLink->isEnabled());
        H.Select("Mail/Box");
        QVERIFY(H.Panel->tbbOpenLink->isEnabled());
    }

    // Generate depends on the password field being empty; the expectations show that with nothing
    // selected the empty field enables it, while a shown record needs edit mode.
    void GenerateOnlyInEditModeWhileThePasswordIsEmpty() {
        TEditingHarness H;
        Show(H);
        // Nothing is selected yet and the password field is empty, which alone enables the
        // command.
        QVERIFY(H[TCommandId::aPasswordGenerate].isEnabled()); // as the window starts
        H.Select("Mail/Box");                                  // the password field changes
        QVERIFY(!H[TCommandId::aPasswordGenerate].isEnabled());
        H.Select("Mail/Shop");
        QVERIFY(!H[TCommandId::aPasswordGenerate].isEnabled());
        H.Run(TCommandId::aRecordEdit);
        QVERIFY(H[TCommandId::aPasswordGenerate].isEnabled());
        H.Panel->lePassword->setFocus();
        TypeText(H.Panel->lePassword, "ж");
        // One typed character makes the field non-empty and turns generate off; Backspace turns it
        // back on.
        QVERIFY(!H[TCommandId::aPasswordGenerate].isEnabled());
        QTest::keyClick(H.Panel->lePassword, Qt::Key_Backspace);
        QVERIFY(H[TCommandId::aPasswordGenerate].isEnabled());
        H.Run(TCommandId::aRecordEditCancel);
        // Cancel ends edit mode, so Shop's empty password no longer enables generate.
        QVERIFY(!H[TCommandId::aPasswordGenerate].isEnabled());
        H.Select("Mail/Box");
        H.Run(TCommandId::aRecordEdit);
        // Box has a password, so generate stays off even in edit mode.
        QVERIFY(!H[TCommandId::aPasswordGenerate].isEnabled());
    }

    // The show/hide state belongs to the panel, not to a record: it survives a group, another
    // record's edit and confirm, and applies again to Box.
    void ShowPasswordTogglePersistsAcrossRecords() {
        TEditingHarness H;
        Show(H);
        TRecordPanel &P = *H.Panel;
        H.Select("Mail/Box");
        // The mask shows one '#' per character, four for "pa$$".
        QCOMPARE(P.lePassword->displayText(), QString("####"));
        QCOMPARE(P.tbbShowPassword->toolTip(), QString("Показать/скрыть пароль"));
        QTest::mouseClick(P.tbbShowPassword, Qt::LeftButton);
        QCOMPARE(P.lePassword->displayText(), QString("pa$$"));
        H.Select("Mail");
        H.Select("Work/Vpn");
        H.Run(TCommandId::aRecordEdit);
        // Editing and confirming another record must not reset the toggle either.
        RetypeText(P.lePassword, "vpn");
        H.Run(TCommandId::aRecordEditConfirm);
        H.Select("Mail/Box");
        QCOMPARE(P.lePassword->displayText(), QString("pa$$"));
        QTest::mouseClick(P.tbbShowPassword, Qt::LeftButton);
        QCOMPARE(P.lePassword->displayText(), QString("####"));
    }

    void EditModeLocksTheTreeAndConfirmSavesEveryField() {
        TEditingHarness H;
        Show(H);
        TRecordPanel &P = *H.Panel;
        H.Select("Mail/Shop");
        // Base colour in view mode; edit mode must change it and confirm must restore exactly this
        // value.
        const QColor Tip = P.leTitle->palette().color(QPalette::Base);
        QVERIFY(P.leTitle->isReadOnly() && P.mComment->isReadOnly());
        QVERIFY(H.Run(TCommandId::aRecordEdit));
        QVERIFY(P.EditMode());
        // The tree and both toolbars are disabled in edit mode, so the selection cannot move away
        // from the record being edited.
        QVERIFY(!H.tvMain->isEnabled() && !H.tbMain->isEnabled() && !H.tbGroup->isEnabled());
        QVERIFY(!P.leTitle->isReadOnly() && !P.mComment->isReadOnly());
        QVERIFY(P.leTitle->palette().color(QPalette::Base) != Tip);
        QVERIFY(!H[TCommandId::aRecordDelete].isEnabled() &&
                !H[TCommandId::aRecordEdit].isEnabled());
        QVERIFY(H[TCommandId::aRecordEditConfirm].isEnabled() &&
                H[TCommandId::aRecordEditCancel].isEnabled());

        // Title and link are replaced, while login, password and comment are typed into Shop's
        // empty fields, with a real Return between the two comment words.
        RetypeText(P.leTitle, "Магазин");
        P.leLink->setFocus();
        RetypeText(P.leLink, "https://shop");
        P.leLogin->setFocus();
        TypeText(P.leLogin, "покупатель");
        P.lePassword->setFocus();
        TypeText(P.lePassword, "секрет");
        P.mComment->setFocus();
        TypeText(P.mComment, "две");
        QTest::keyClick(P.mComment, Qt::Key_Return);
        TypeText(P.mComment, "строки");
        QVERIFY(H.Run(TCommandId::aRecordEditConfirm));
        // One confirm gives exactly one save.
        QCOMPARE(H.Saves, 1);
        // The Return typed in the comment is stored as LF, since Shop's empty comment has no break
        // of its own to follow.
        const QString Expected = "Магазин|https://shop|покупатель|секрет|две\nстроки";
        QCOMPARE(H.SavedRecord("Mail/Магазин"), Expected);
        QCOMPARE(Fields(*H.Model.Record(H.Find("Mail/Магазин"))), Expected);
        QVERIFY(!P.EditMode() && H.tvMain->isEnabled() && H.tbMain->isEnabled());
        QVERIFY(P.leTitle->isReadOnly());
        QCOMPARE(P.leTitle->palette().color(QPalette::Base), Tip);
        QVERIFY(H[TCommandId::aRecordDelete].isEnabled() && H[TCommandId::aRecordEdit].isEnabled());
        QVERIFY(!H[TCommandId::aRecordEditConfirm].isEnabled() &&
                !H[TCommandId::aRecordEditCancel].isEnabled());
    }

    void CancelRestoresTheRecordAndSavesNothing() {
        TEditingHarness H;
        Show(H);
        TRecordPanel &P = *H.Panel;
        H.Select("Mail/Box");
        H.Run(TCommandId::aRecordEdit);
        RetypeText(P.leTitle, "Aaa");
        P.mComment->setPlainText("changed");
        // The tree node already shows "Aaa" while the edit is still open, before any confirm.
        QCOMPARE(Picture(H.Model), "Mail{Aaa Shop} Work{Servers{Db{Deep{}}} Vpn} Zeta{}");
        QVERIFY(H.Run(TCommandId::aRecordEditCancel));
        // Cancel restores every field, including the comment changed directly through
        // setPlainText.
        QCOMPARE(Shown(P), "Box|https://box.example|me@box|pa$$|line 1\nline 2");
        QCOMPARE(Picture(H.Model), "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn} Zeta{}");
        // Neither the live rename nor cancel writes the file.
        QCOMPARE(H.Saves, 0);
    }

    void ClosingTheDirectoryEndsEditMode() {
        // What the window's Close does (cancel first, then clear) and a bare clear both end
        // edit mode: confirm and cancel never reach a record that has left the tree.
        for (bool CancelFirst : {true, false}) {
            TEditingHarness H;
            Show(H);
            H.Select("Mail/Box");
            H.Run(TCommandId::aRecordEdit);
            RetypeText(H.Panel->leTitle, "Unsaved");
            if (CancelFirst)
                H.Run(TCommandId::aRecordEditCancel);
            // The model is cleared directly, not through a command, so edit mode has to end from
            // the model side.
            H.Model.Clear();
            QVERIFY(!H.Panel->EditMode());
            QVERIFY(!H[TCommandId::aRecordEditConfirm].isEnabled() &&
                    !H[TCommandId::aRecordEditCancel].isEnabled());
            QVERIFY(!H[TCommandId::aRecordEdit].isEnabled() &&
                    !H[TCommandId::aRecordDelete].isEnabled());
            // Run returns false: the disabled confirm does not act.
            QVERIFY(!H.Run(TCommandId::aRecordEditConfirm));
            QCOMPARE(Shown(*H.Panel), "||||"); // nothing of a closed file stays on show
            QVERIFY(!H.Panel->leTitle->isEnabled());
            // In both orders nothing is saved, so the typed "Unsaved" never reaches a file.
            QCOMPARE(H.Saves, 0);
        }
    }

    // At both sizes the title edit leaves 76 pixels of fixed room (400 - 324, 500 - 424) and the
    // comment 20 (400 - 380), so extra width goes to these edits.
    void ResizeKeepsTheLayout() {
        const TAppFont Font(8); // the font the layout was drawn for
        TEditingHarness H;
        Show(H);
        TRecordPanel &P = *H.Panel;
        // 137 pixels is the height the rows need at the 8-point font.
        QCOMPARE(P.pnlInfo->minimumHeight(), 137);
        P.pnlInfo->setFixedSize(400, 200);
        // QTRY_ waits for the layout to catch up with the size change before the geometry is read.
        QTRY_COMPARE(P.leTitle->width(), 324);
        QCOMPARE(P.leLink->width(), 300);
        QCOMPARE(P.tbLink->x(), 368);
        // Login and password keep a fixed width of 153 and rows 22 pixels apart (y 52 and 74);
        // their toolbars start at x 218, one pixel clear of the edit's right edge at 64 + 153 - 1
        // = 216, and 2 pixels higher.
        QCOMPARE(P.leLogin->geometry(), QRect(64, 52, 153, 19));
        QCOMPARE(P.lePassword->geometry(), QRect(64, 74, 153, 19));
        QCOMPARE(P.tbLogin->pos(), QPoint(218, 50));
        QCOMPARE(P.tbPassword->pos(), QPoint(218, 72));
        // The comment leaves 8 pixels on the left, 12 on the right (400 - 8 - 380) and 8 below
        // (200 - 96 - 96).
        QCOMPARE(P.mComment->geometry(), QRect(8, 96, 380, 96));
        P.pnlInfo->setFixedSize(500, 300);
        QTRY_COMPARE(P.leTitle->width(), 424);
        // Only the comment grows in height: 100 more pixels of panel give 196 instead of 96, with
        // the same 8-pixel bottom margin.
        QCOMPARE(P.mComment->geometry(), QRect(8, 96, 480, 196));
    }

    void LargerFontsGrowTheRows_data() {
        QTest::addColumn<int>("Points");
        for (int Points : {9, 11, 14})
            QTest::addRow("%d pt", Points) << Points;
    }

    // Captions read whole, edits are tall enough for their text, rows and the small toolbars
    // keep out of each other's way, and the panel asks for the room they take.
    void LargerFontsGrowTheRows() {
        QFETCH(int, Points);
        const TAppFont Font(Points);
        TEditingHarness H;
        Show(H);
        TRecordPanel &P = *H.Panel;
        // The panel is held at its own minimum size, so the checks show that the minimum it asks
        // for is enough at each font.
        P.pnlInfo->setFixedSize(P.pnlInfo->minimumSize());
        // The comment tracks the panel width less 20 pixels, as in ResizeKeepsTheLayout; waiting
        // for it means the layout has run.
        QTRY_COMPARE(P.mComment->width(), P.pnlInfo->width() - 20);
        const QFontMetrics Metrics(P.pnlInfo->font());
        const QList<QLineEdit *> Edits{P.leTitle, P.leLink, P.leLogin, P.lePassword};
        const QList<QLabel *> Captions = P.pnlInfo->findChildren<QLabel *>();
        QCOMPARE(Captions.size(), 4);
        for (int Row = 0; Row < 4; ++Row) {
            const QRect Edit = Edits[Row]->geometry(), Caption = Captions[Row]->geometry();
            // Each edit is at least the text height plus 4 pixels, room for its frame.
            QVERIFY(Edit.height() >= Metrics.height() + 4);
            QVERIFY(Metrics.horizontalAdvance(Captions[Row]->text()) <= Caption.width());
            // The caption starts on the panel and ends before its edit begins.
            QVERIFY(Caption.left() >= 0 && Caption.right() < Edit.left());
            // Caption and edit share a vertical centre, so each caption lines up with its field.
            QCOMPARE(Caption.center().y(), Edit.center().y());
            if (Row > 0)
                QVERIFY(Edit.top() > Edits[Row - 1]->geometry().bottom());
        }
        QVERIFY(P.mComment->y() > P.lePassword->geometry().bottom());
        QVERIFY(P.mComment->height() >= 33);
        for (QWidget *Bar : {P.tbLink, P.tbLogin, P.tbPassword})
            QVERIFY2(P.pnlInfo->rect().contains(Bar->geometry()), qPrintable(Bar->objectName()));
        QVERIFY(P.tbLink->x() > P.leLink->geometry().right());
        QVERIFY(P.tbPassword->x() > P.lePassword->geometry().right());
        // A one-pixel tolerance allows for toolbar and edit heights of different parity, whose
        // centres round apart.
        QVERIFY(qAbs(P.tbPassword->geometry().center().y() -
                     P.lePassword->geometry().center().y()) <= 1); // centred on its row
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(TestRecordPanel)
#include "tst_record_panel.moc"
