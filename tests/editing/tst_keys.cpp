// The keyboard on the real widgets: the tree's keys (each through its command, with its
// questions) and the keys of record edit mode in the panel's fields.
#include "editing/editing_keys.h"
#include "editing/widgets/record_edit_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_keys.h"
#include "editing_helpers.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The starting tree as Picture writes it: a name with its children in braces, where "Zeta{}" is an
// empty group and a bare name such as Box is a record.
const QString Fixture = "Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn} Zeta{}";
// Box's fields as Fields prints them, joined by '|': title, link, login, password, comment. Rows
// that retype the title expect "Changed" + mid(3), and mid(3) drops "Box".
const QString BoxFields = "Box|https://box.example|me@box|pa$$|line 1\nline 2";

// What a key may have changed, as "name=value" parts.
QMap<QString, QString> State(TEditingHarness &H, const TPasswordRecord *Box) {
    // Focus is reported by object name. The in-place rename editor is a child of the tree's
    // viewport and is reported as "editor" whatever its name.
    QWidget *Focus = QApplication::focusWidget();
    QString FocusName = Focus ? Focus->objectName() : "(none)";
    if (Focus && Focus->parentWidget() == H.tvMain->viewport())
        FocusName = "editor";
    // Confirm questions and error messages, each cut to the part before its first '|'.
    QStringList Asked;
    for (const QString &Question : H.Dialogs.Asked("Confirm") + H.Dialogs.Errors)
        Asked << Question.section('|', 0, 0);
    // Only top-level nodes are checked for being expanded.
    QStringList Open;
    for (int Row = 0; Row < H.Model.rowCount(); ++Row)
        if (H.tvMain->isExpanded(H.Model.index(Row, 0)))
            Open << H.Model.Node(H.Model.index(Row, 0))->Text;
    // Every part is always filled so that a row may name any of them; Keys compares only the names
    // a row lists.
    return {{"sel", H.Selected()},
            {"mode", H.Panel->EditMode() ? "edit" : "view"},
            {"focus", FocusName},
            {"clip", QApplication::clipboard()->text()},
            {"link", H.OpenedLinks.join(',')},
            {"asked", Asked.join(',')},
            {"tree", Picture(H.Model)},
            {"open", Open.join(',')},
            {"box", Fields(*Box)},
            {"saves", QString::number(H.Saves)}};
}
} // namespace

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    // Each row selects Path, optionally enters record edit mode, sends one key with modifiers to
    // the focused widget, and lists the State parts that must then hold as name=value pairs joined
    // by ';'. A clip of "-" means the marker set before the key is still there, so nothing was
    // copied.
    void Keys_data() {
        QTest::addColumn<QString>("Path");  // the node selected first
        QTest::addColumn<QString>("Field"); // "tvMain", or a field of Box in edit mode
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<QString>("Expected"); // the parts of State that must hold after
        const int None = Qt::NoModifier, Ctrl = Qt::ControlModifier, Shift = Qt::ShiftModifier;
        // clang-format off
        // The tree's keys.
        QTest::newRow("Enter edits a record") << "Mail/Box" << "tvMain" << int(Qt::Key_Return) << None << "mode=edit;focus=leTitle;sel=Box";
        QTest::newRow("keypad Enter too") << "Mail/Box" << "tvMain" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "mode=edit;focus=leTitle";
        QTest::newRow("Enter opens a group") << "Mail" << "tvMain" << int(Qt::Key_Return) << None << "open=Mail;mode=view;focus=tvMain;saves=0";
        QTest::newRow("Delete asks, then deletes a record") << "Mail/Shop" << "tvMain" << int(Qt::Key_Delete) << None << "asked=Внимание!;tree=Mail{Box} Work{Servers{Db{Deep{}}} Vpn} Zeta{};saves=1";
        QTest::newRow("Delete asks, then deletes an empty group") << "Zeta" << "tvMain" << int(Qt::Key_Delete) << None << "asked=Внимание!!!;tree=Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn};saves=1";
        // Work has children, so it is refused: the tree stays as the fixture and nothing is saved.
        QTest::newRow("Delete refuses a group with children") << "Work" << "tvMain" << int(Qt::Key_Delete) << None << "asked=Внимание;tree=" + Fixture + ";saves=0";
        QTest::newRow("Insert adds a record to a group") << "Mail" << "tvMain" << int(Qt::Key_Insert) << None << "tree=Mail{Box Shop Новая запись} Work{Servers{Db{Deep{}}} Vpn} Zeta{};sel=Новая запись;mode=edit;focus=leTitle;saves=1";
        QTest::newRow("Insert beside a record") << "Work/Vpn" << "tvMain" << int(Qt::Key_Insert) << None << "tree=Mail{Box Shop} Work{Servers{Db{Deep{}}} Vpn Новая запись} Zeta{};sel=Новая запись;mode=edit";
        QTest::newRow("Ctrl+C copies the password") << "Mail/Box" << "tvMain" << int(Qt::Key_C) << Ctrl << "clip=pa$$;mode=view";
        QTest::newRow("Ctrl+B copies the login") << "Mail/Box" << "tvMain" << int(Qt::Key_B) << Ctrl << "clip=me@box";
        QTest::newRow("Ctrl+U opens the link") << "Mail/Box" << "tvMain" << int(Qt::Key_U) << Ctrl << "link=https://box.example;clip=-";
        QTest::newRow("Ctrl+U leaves http:// alone") << "Mail/Shop" << "tvMain" << int(Qt::Key_U) << Ctrl << "link=";
        QTest::newRow("Ctrl+C without a password copies nothing") << "Mail/Shop" << "tvMain" << int(Qt::Key_C) << Ctrl << "clip=-";
        QTest::newRow("Ctrl+C on a group copies nothing") << "Mail" << "tvMain" << int(Qt::Key_C) << Ctrl << "clip=-";
        QTest::newRow("F2 renames in place") << "Mail" << "tvMain" << int(Qt::Key_F2) << None << "focus=editor;tree=" + Fixture;
        // Record edit mode, with "Changed" typed over Box's title.
        QTest::newRow("Enter in a field confirms") << "Mail/Box" << "leLogin" << int(Qt::Key_Return) << None << "mode=view;focus=tvMain;box=Changed" + BoxFields.mid(3) + ";saves=1";
        QTest::newRow("Enter in the password confirms") << "Mail/Box" << "lePassword" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "mode=view;box=Changed" + BoxFields.mid(3);
        QTest::newRow("Escape cancels") << "Mail/Box" << "leTitle" << int(Qt::Key_Escape) << None << "mode=view;focus=tvMain;box=" + BoxFields + ";tree=" + Fixture + ";saves=0";
        QTest::newRow("Escape in the memo cancels") << "Mail/Box" << "mComment" << int(Qt::Key_Escape) << None << "mode=view;box=" + BoxFields;
        QTest::newRow("Enter in the memo is a new line") << "Mail/Box" << "mComment" << int(Qt::Key_Return) << None << "mode=edit;focus=mComment;box=" + BoxFields;
        QTest::newRow("Ctrl+Enter in the memo confirms") << "Mail/Box" << "mComment" << int(Qt::Key_Return) << Ctrl << "mode=view;box=Changed" + BoxFields.mid(3);
        QTest::newRow("Shift+Tab leaves the memo") << "Mail/Box" << "mComment" << int(Qt::Key_Backtab) << Shift << "mode=edit;focus=lePassword;box=" + BoxFields;
        QTest::newRow("Tab leaves the memo") << "Mail/Box" << "mComment" << int(Qt::Key_Tab) << None << "mode=edit;focus=tbbOpenLink";
        // clang-format on
    }
    void Keys() {
        QFETCH(QString, Path);
        QFETCH(QString, Field);
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(QString, Expected);
        TEditingHarness H;
        // Each row builds a fresh harness with its own key handlers, so no key handling or tree
        // change carries over into the next row.
        new TTreeKeys(H.alMain, H.tvMain, H.Model);
        new TRecordEditKeys(H.alMain, *H.Panel, H.tvMain);
        // The first question asked is answered yes, so Delete goes ahead wherever it is allowed.
        H.Dialogs.Answers = {true};
        Show(H);
        const TPasswordRecord *Box = H.Model.Record(H.Find("Mail/Box"));
        // The clipboard marker that rows compare with "clip=-".
        QApplication::clipboard()->setText("-");
        H.Select(Path);
        H.tvMain->setFocus();
        if (Field != "tvMain") {
            // Field rows enter edit mode through its command and retype the title before focusing
            // Field. Confirming keys can then show that the change was saved, and Escape that it
            // was thrown away.
            QVERIFY(H.Run(TCommandId::aRecordEdit));
            RetypeText(H.Panel->leTitle, "Changed");
            H.Window.findChild<QWidget *>(Field)->setFocus();
        }
        // The key goes to whatever holds focus now: the tree, or the chosen field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Key),
                        Qt::KeyboardModifiers(Modifiers));
        const QMap<QString, QString> Now = State(H, Box);
        for (const QString &Part : Expected.split(';')) {
            const QString Name = Part.section('=', 0, 0);
            QVERIFY2(Now.contains(Name), qPrintable(Name));
            // section('=', 1) keeps everything after the first '=', so an expected value may
            // itself contain '='.
            QCOMPARE(Now[Name], Part.section('=', 1));
        }
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
