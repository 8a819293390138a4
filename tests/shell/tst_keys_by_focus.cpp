// The text keys in the real window, by the control that has the focus: in an editable text
// field (record fields in edit mode, search field, in-place rename) Ctrl+X, Ctrl+A and Ctrl+Z
// cut, select all and undo the field's text; in the tree they exit, open the About box and
// undo the last change. Then the keyboard paths: Ctrl+Z after a confirmed delete, Shift+F10
// and the Menu key, the record's menu.
#include "editing/editing_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/tree_selection.h"
#include "shell_helpers.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace {
const QString Password = QStringLiteral("abcd");

struct TKeyWindow : TWindowFixture {
    QString File = Path(QStringLiteral("keys.psw"));
    TRecordPanel *Panel = nullptr;
    QStringList Ran; // the commands the keys ran

    // Logged: Exit, About and Undo only log that they ran.
    explicit TKeyWindow(bool Logged = true) {
        CreateFile(File, Password);
        QVERIFY(ShowActive(Window.get()));
        if (QLineEdit *Editor = InPlaceEditor(Window->Tree()))
            EndEdit(Editor, Qt::Key_Return);
        Panel = Window->findChild<TRecordPanel *>();
        SelectNode(Window->Tree(), Window->Model().index(0, 0));
        Window->Command(TCommandId::aRecordAdd)->Execute();
        Panel->leTitle->setText(QStringLiteral("Яндекс"));
        Window->Command(TCommandId::aRecordEditConfirm)->Execute();
        for (TCommandId Id : {TCommandId::aExit, TCommandId::aAbout, TCommandId::aUndo})
            if (Logged)
                Window->Command(Id)->OnExecute = [this, Id] { Ran << CommandName(Id); };
    }
    // The control named Place with the focus; a text field holds "abc" with the cursor at
    // its end.
    QWidget *Focus(const QString &Place) {
        QTreeView *Tree = Window->Tree();
        const QModelIndex Record = Window->Model().index(0, 0, Window->Model().index(0, 0));
        QWidget *Target = Tree;
        if (Place == "tree") {
            SelectNode(Tree, Record);
        } else if (Place == "rename editor") {
            SelectNode(Tree, Record);
            Tree->edit(Record);
            Target = InPlaceEditor(Tree);
        } else if (Place == "search field") {
            QTest::keyClick(Tree, Qt::Key_F, Qt::ControlModifier);
            Target = Window->findChild<QLineEdit *>(QStringLiteral("edSearch"));
        } else {
            SelectNode(Tree, Record);
            Window->Command(TCommandId::aRecordEdit)->Execute();
            Target = Place == "title field" ? Panel->leTitle : Panel->leLogin;
        }
        Target->setFocus();
        if (auto *Field = qobject_cast<QLineEdit *>(Target)) {
            Field->setText(QStringLiteral("abc"));
            Field->end(false);
        }
        return Target;
    }
};
} // namespace

class TestKeysByFocus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void TextKeys_data() {
        QTest::addColumn<QString>("Place");
        QTest::addColumn<int>("Key");
        // For a field: its text and selection after the key; for the tree: the command run.
        QTest::addColumn<QString>("Expected");
        for (const char *Field : {"title field", "login field", "search field", "rename editor"}) {
            QTest::addRow("%s, Ctrl+A", Field) << Field << int(Qt::Key_A) << "abc [abc]";
            QTest::addRow("%s, Ctrl+X", Field) << Field << int(Qt::Key_X) << " [] cut abc";
            QTest::addRow("%s, Ctrl+Z", Field) << Field << int(Qt::Key_Z) << "abc []";
        }
        QTest::newRow("tree, Ctrl+A") << "tree" << int(Qt::Key_A) << "aAbout";
        QTest::newRow("tree, Ctrl+X") << "tree" << int(Qt::Key_X) << "aExit";
        QTest::newRow("tree, Ctrl+Z") << "tree" << int(Qt::Key_Z) << "aUndo";
    }
    void TextKeys() {
        QFETCH(QString, Place);
        QFETCH(int, Key);
        QFETCH(QString, Expected);
        TKeyWindow W;
        QApplication::clipboard()->clear();
        QWidget *Target = W.Focus(Place);
        auto *Field = qobject_cast<QLineEdit *>(Target);
        if (Key == Qt::Key_X)
            Field ? Field->selectAll() : void();
        if (Key == Qt::Key_Z && Field) // something typed to take back
            QTest::keyClick(Field, Qt::Key_D);
        QTest::keyClick(Target, Qt::Key(Key), Qt::ControlModifier);
        if (!Field) {
            QCOMPARE(W.Ran, QStringList{Expected});
            return;
        }
        QCOMPARE(W.Ran, QStringList());
        QString Seen = Field->text() + " [" + Field->selectedText() + "]";
        if (!QApplication::clipboard()->text().isEmpty())
            Seen += " cut " + QApplication::clipboard()->text();
        QCOMPARE(Seen, Expected);
        QVERIFY(W.Window->isVisible());
    }

    // Ctrl+Z in the tree after a confirmed delete brings the record back into the file; the
    // status line names it; Ctrl+Shift+Z and Ctrl+Y redo, Shift+F10 and the Menu key open
    // the record's menu.
    void CtrlZAfterDeleteAndTheMenus() {
        TKeyWindow W(false);
        QTreeView *Tree = W.Window->Tree();
        auto Records = [&] {
            TLoaded Saved = LoadFile(W.File, Password);
            return Saved.Model->rowCount(Saved.Model->index(0, 0));
        };
        SelectNode(Tree, W.Window->Model().index(0, 0, W.Window->Model().index(0, 0)));
        Tree->setFocus();
        W.Dialogs.Confirms.push_back(true);
        QTest::keyClick(Tree, Qt::Key_Delete);
        QCOMPARE(Records(), 0);
        QTest::keyClick(Tree, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Records(), 1);
        QCOMPARE(W.Window->StatusText(), QStringLiteral("Отменено: удаление записи «Яндекс»"));
        QTest::keyClick(Tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Records(), 0);
        QTest::keyClick(Tree, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Records(), 1);
        QTest::keyClick(Tree, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Records(), 0);
        QTest::keyClick(Tree, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Records(), 1);

        for (bool ShiftF10 : {true, false}) {
            QMenu *Menu = W.Window->RecordMenu();
            QVERIFY(!Menu->isVisible());
            Tree->setFocus();
            if (ShiftF10)
                QTest::keyClick(Tree, Qt::Key_F10, Qt::ShiftModifier);
            else
                QTest::keyClick(Tree, Qt::Key_Menu);
            QTRY_VERIFY(Menu->isVisible());
            QStringList Items;
            for (QAction *Item : Menu->actions())
                Items << (Item->isSeparator() ? QStringLiteral("-") : Item->text());
            QCOMPARE(Items,
                     QStringList({"Редактировать запись", "Скопировать логин в буфер обмена",
                                  "Скопировать пароль в буфер обмена", "Открыть ссылку в браузере",
                                  "Переименовать запись", "Копия записи", "Удалить запись", "-",
                                  "Отменить", "Повторить"}));
            Menu->hide();
        }
    }
};

QTEST_MAIN(TestKeysByFocus)
#include "tst_keys_by_focus.moc"
