// The main window's frame and command table: layout, the 26 commands, toolbars and menus,
// pictures, shortcuts that win over the focused control, the hint mirror and the default
// error route.
#include "app_font.h"
#include "editing/editing_keys.h"
#include "shell/status_panel.h"
#include "shell/tree_icons.h"
#include "shell_helpers.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>
#include <limits>
#include <stdexcept>

// Each slot tests one part of the window on its own. Most build a fresh TWindowFixture, so a
// command handler replaced in one slot never reaches another. The picture and progress slots need
// no window and build only a TImageList or TStatusPanel.
class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // Turns a toolbar's or menu's actions into their object names, with "-" for each separator, so
    // one list comparison checks both the order of commands and where the separators fall.
    static QStringList Names(const QList<QAction *> &Actions) {
        QStringList Result;
        for (const QAction *Action : Actions)
            Result << (Action->isSeparator() ? QStringLiteral("-") : Action->objectName());
        return Result;
    }

    // Whether Screen shows Picture somewhere at 16 x 16 (its opaque pixels, exactly).
    static bool Shows(const QImage &Screen, const QIcon &Picture) {
        // Both images are converted to ARGB32 so pixel() gives values that compare directly,
        // whatever format the icon or the grab came in.
        const QImage P = Picture.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage S = Screen.convertToFormat(QImage::Format_ARGB32);
        // Tries every 16 x 16 window of the screen image. A screen less than 16 pixels high or
        // wide has no window to try, so the result is false.
        for (int Top = 0; Top + 16 <= S.height(); ++Top)
            for (int Left = 0; Left + 16 <= S.width(); ++Left) {
                // Only the picture's fully opaque pixels are compared. Forcing the screen pixel's
                // alpha to 255 makes the match depend on colour alone. A picture with no opaque
                // pixel matches at the first position tried.
                bool Same = true;
                for (int Y = 0; Same && Y < 16; ++Y)
                    for (int X = 0; Same && X < 16; ++X)
                        if (qAlpha(P.pixel(X, Y)) == 255)
                            Same = (S.pixel(Left + X, Top + Y) | 0xff000000) == P.pixel(X, Y);
                if (Same)
                    return true;
            }
        return false;
    }

private slots:
    // Qt Test calls this once before the first test slot, so the isolation covers every fixture
    // built below.
    void initTestCase() { IsolateSettings(); }

    void Layout() {
        // The exact pixel sizes checked below hold only at this font; the object stays alive to
        // the end of the slot.
        const TAppFont Font(8); // the font the window was drawn for
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        QCOMPARE(W.objectName(), QStringLiteral("frmKeyfold"));
        QCOMPARE(W.windowTitle(), QStringLiteral("Хранилище паролей"));
        // A fresh window opens 58 pixels taller than its least height.
        QCOMPARE(W.size(), QSize(350, 438));
        QCOMPARE(W.minimumSize(), QSize(350, 380));
        // pmTree and pmTray are menus, and a QMenu is a QWidget, so the same lookup finds them.
        for (const char *Name : {"tbMain", "Panel1", "tbGroup", "tbRecord", "tvMain", "Splitter1",
                                 "pnlInfo", "pnlStatus", "pbStatus", "pmTree", "pmTray"})
            QVERIFY2(W.findChild<QWidget *>(QLatin1String(Name)), Name);
        QCOMPARE(W.InfoPanel()->objectName(), QStringLiteral("pnlInfo"));
        // With no file open the tree is disabled, but every toolbar stays enabled so New and Open
        // can be reached.
        QVERIFY(!W.Tree()->isEnabled());
        QVERIFY(W.MainToolBar()->isEnabled() && W.GroupToolBar()->isEnabled() &&
                W.RecordToolBar()->isEnabled());
        QCOMPARE(W.StatusText(), QStringLiteral("Откройте файл или создайте новый"));
        auto *Progress = W.findChild<QProgressBar *>(QStringLiteral("pbStatus"));
        // The window is never shown here, so isHidden is used: it reports an explicit hide, which
        // isVisible could not tell from an unshown parent.
        QVERIFY(Progress->isHidden());
        QCOMPARE(Progress->width(), 106);
        QStringList Captions;
        for (const QLabel *Label :
             W.findChild<QWidget *>(QStringLiteral("Panel1"))->findChildren<QLabel *>())
            Captions << Label->text();
        // The captions are compared with their padding spaces, exactly as the label texts hold
        // them.
        QCOMPARE(Captions, QStringList({"   Группы ", "   Записи "}));
        QCOMPARE(W.Tree()->height(), 150);
    }

    // A stored geometry far beyond the screen (a hostile file) gives a window on the screen
    // and no larger than it.
    void HugeStoredGeometryStaysOnTheScreen() {
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        W.show();
        // Taken after show() so the screen is the one the window actually sits on.
        const QRect Screen = W.screen()->availableGeometry();
        const QString File = F.Path(QStringLiteral("huge.psw"));
        TDirectoryModel Model;
        Model.AddGroup({}, QStringLiteral("g"));
        // Every stored value lies far outside any screen, two of them at the largest 32-bit int,
        // so any overflow in placing the window would show up here.
        SaveDirectory(File, QStringLiteral("abcd"), Model,
                      {INT32_MAX, INT32_MAX, 30000, 30000, 30000});
        F.OpenFile(File, QStringLiteral("abcd"));
        QVERIFY(F.Session().FileOpen());
        // frameGeometry includes the title bar and borders, so the whole frame must fit in the
        // available area, not just the client part.
        QVERIFY(Screen.contains(W.frameGeometry()));
        // The window may not shrink below its least width, so on a screen narrower than 350 pixels
        // that least width is the bound.
        QVERIFY(W.width() <= qMax(Screen.width(), W.minimumWidth()));
    }

    // One row per command. The row tag is the command's object name and Position is its index in
    // the command list. An empty Hint means no status tip, and an empty Shortcut means no key.
    // Every row here expects a picture. Commands that need an open file expect to be disabled.
    void Commands_data() {
        QTest::addColumn<int>("Position");
        QTest::addColumn<QString>("Category");
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QString>("Hint");
        QTest::addColumn<QString>("Shortcut");
        QTest::addColumn<bool>("HasImage");
        QTest::addColumn<bool>("Enabled");
        // clang-format off
        QTest::newRow("aExit") << 0 << "file" << "Выйти из программы" << "Выйти из программы" << "Ctrl+X" << true << true;
        QTest::newRow("aNew") << 1 << "file" << "Новый файл" << "Новый файл" << "Ctrl+N" << true << true;
        QTest::newRow("aOpen") << 2 << "file" << "Открыть файл" << "Открыть файл" << "Ctrl+O" << true << true;
        QTest::newRow("aClose") << 3 << "file" << "Закрыть файл" << "Закрыть файл" << "Ctrl+Q" << true << false;
        QTest::newRow("aAbout") << 4 << "file" << "О программе" << "О программе" << "Ctrl+A" << true << true;
        QTest::newRow("aRecordDelete") << 5 << "tree" << "Удалить запись" << "Удалить запись" << "" << true << false;
        QTest::newRow("aRecordAdd") << 6 << "tree" << "Добавить запись" << "Добавить запись" << "" << true << false;
        QTest::newRow("aSave") << 7 << "file" << "Сохранить файл" << "Сохранить файл" << "Ctrl+S" << true << true;
        QTest::newRow("aGroupAdd") << 8 << "tree" << "Добавить группу" << "Добавить группу" << "" << true << false;
        QTest::newRow("aGroupDelete") << 9 << "tree" << "Удалить группу" << "Удалить группу" << "" << true << false;
        QTest::newRow("aGroupRootAdd") << 10 << "tree" << "Добавить группу в корень" << "Добавить группу в корень" << "" << true << false;
        QTest::newRow("aMaximize") << 11 << "file" << "Развернуть" << "" << "" << true << true;
        QTest::newRow("aChangePassword") << 12 << "file" << "Сменить пароль файла" << "Сменить пароль файла" << "Ctrl+P" << true << false;
        QTest::newRow("aOpenLink") << 13 << "info" << "aOpenLink" << "Открыть ссылку в браузере" << "" << true << true;
        QTest::newRow("aLoginCopy") << 14 << "info" << "Скопировать логин в буфер обмена" << "Скопировать логин в буфер обмена" << "" << true << true;
        QTest::newRow("aPasswordCopy") << 15 << "info" << "Скопировать пароль в буфер обмена" << "Скопировать пароль в буфер обмена" << "" << true << true;
        QTest::newRow("aPasswordGenerate") << 16 << "info" << "aPasswordGenerate" << "Сгенерировать новый пароль" << "Ctrl+G" << true << true;
        QTest::newRow("aMinimize") << 17 << "file" << "Свернуть в трей" << "Свернуть в трей" << "" << true << true;
        QTest::newRow("aGroupEdit") << 18 << "tree" << "Переименовать группу" << "Переименовать группу" << "" << true << false;
        QTest::newRow("aRecordEdit") << 19 << "tree" << "Редактировать запись" << "Редактировать запись" << "" << true << false;
        QTest::newRow("aRecordEditConfirm") << 20 << "tree" << "Сохранить изменения" << "Сохранить изменения" << "" << true << false;
        QTest::newRow("aRecordEditCancel") << 21 << "tree" << "Отмена изменений" << "Отмена изменений" << "" << true << false;
        QTest::newRow("aSettings") << 22 << "file" << "Настройки" << "Настройки" << "" << true << true;
        QTest::newRow("aPasswordCheck") << 23 << "file" << "Проверка паролей" << "Проверка паролей: слабые и повторяющиеся" << "" << true << false;
        QTest::newRow("aImport") << 24 << "file" << "Импорт…" << "Импортировать пароли из KeePassXC, браузера, CSV или другого файла Keyfold" << "" << true << true;
        QTest::newRow("aExport") << 25 << "file" << "Экспорт…" << "Выгрузить все пароли в файл для другой программы" << "" << true << false;
        // clang-format on
    }

    // Each command in its place in alMain, as a fresh window has it.
    void Commands() {
        QFETCH(int, Position);
        QFETCH(QString, Category);
        QFETCH(QString, Caption);
        QFETCH(QString, Hint);
        QFETCH(QString, Shortcut);
        QFETCH(bool, HasImage);
        QFETCH(bool, Enabled);
        TWindowFixture F;
        // The row tag doubles as the expected object name, so renaming a row breaks the match.
        const QString Name = QString::fromLatin1(QTest::currentDataTag());
        const QList<TCommand *> &All = F.Window->Commands().Commands();
        // Checked in every row, so adding or removing a command fails every position at once.
        QCOMPARE(All.size(), 26);
        const TCommand *C = All[Position];
        QCOMPARE(C->objectName(), Name);
        QCOMPARE(C->Category, Category);
        QCOMPARE(C->text(), Caption);
        QCOMPARE(C->statusTip(), Hint);
        // QKeySequence of an empty string is the empty sequence, which is what a command with no
        // shortcut must hold.
        QCOMPARE(C->shortcut(), QKeySequence(Shortcut));
        QCOMPARE(!C->icon().isNull(), HasImage);
        QCOMPARE(C->isEnabled(), Enabled);
    }

    void ToolBarsAndMenus() {
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        QCOMPARE(
            Names(W.MainToolBar()->actions()),
            QStringList({"aExit", "-", "aNew", "aOpen", "aClose", "-", "aImport", "aExport", "-",
                         "aChangePassword", "aPasswordCheck", "aAbout", "aMinimize", "aSettings"}));
        QStringList Group = Names(W.GroupToolBar()->actions());
        // The first action of the group and record toolbars holds the caption, not a command, so
        // it is dropped before comparing.
        Group.removeFirst(); // the caption
        QCOMPARE(Group, QStringList({"aGroupRootAdd", "aGroupAdd", "aGroupEdit", "aGroupDelete"}));
        QStringList Record = Names(W.RecordToolBar()->actions());
        Record.removeFirst();
        QCOMPARE(Record, QStringList({"aRecordAdd", "aRecordDelete", "aRecordEdit",
                                      "aRecordEditConfirm", "aRecordEditCancel"}));
        QCOMPARE(Names(W.TreeMenu()->actions()),
                 QStringList({"aRecordAdd", "aRecordDelete", "-", "aGroupAdd", "aGroupDelete",
                              "aGroupRootAdd"}));
        QCOMPARE(Names(W.TrayMenu()->actions()),
                 QStringList({"aAbout", "aMaximize", "aSettings", "aExit"}));
        auto *Button = qobject_cast<QToolButton *>(
            W.MainToolBar()->widgetForAction(W.Command(TCommandId::aNew)));
        // The tool button's tooltip is its command's caption.
        QCOMPARE(Button->toolTip(), QStringLiteral("Новый файл"));
    }

    // 24 pictures, each drawn and each different from every other at 16 x 16.
    void PicturesAreDistinct() {
        TImageList Images;
        QList<QImage> Drawn;
        for (int Index = 0; Index < TImageList::Count; ++Index) {
            // pixmap may return a smaller image for a smaller icon; the size check right after
            // catches that.
            const QImage Image = Images.Icon(Index).pixmap(16, 16).toImage();
            QCOMPARE(Image.size(), QSize(16, 16));
            int Opaque = 0;
            for (int Y = 0; Y < 16; ++Y)
                for (int X = 0; X < 16; ++X)
                    Opaque += qAlpha(Image.pixel(X, Y)) > 128;
            // At least 20 of the 256 pixels must be more than half opaque, so a blank or nearly
            // blank picture fails.
            QVERIFY2(Opaque >= 20, qPrintable(QString::number(Index)));
            // Each new image is compared with every one before it: with 24 pictures that makes 276
            // comparisons.
            for (int Other = 0; Other < Drawn.size(); ++Other)
                QVERIFY2(Drawn[Other] != Image,
                         qPrintable(QStringLiteral("%1 = %2").arg(Other).arg(Index)));
            Drawn << Image;
        }
        // One past the last index gives a null icon instead of a picture.
        QVERIFY(Images.Icon(TImageList::Count).isNull());
        QVERIFY(!ApplicationIcon().isNull());
    }

    void DisabledCommandFromCodeDoesNothing() {
        TWindowFixture F;
        TCommand *Close = F.Window->Command(TCommandId::aClose);
        int Runs = 0;
        Close->OnExecute = [&] { ++Runs; };
        // The command list refuses a disabled command and says so by returning false. The
        // command's own Execute does the same, and trigger() on the disabled action runs nothing.
        QVERIFY(!F.Window->Commands().Execute(TCommandId::aClose));
        QVERIFY(!Close->Execute());
        Close->trigger();
        QCOMPARE(Runs, 0);
        Close->setEnabled(true);
        QVERIFY(Close->Execute());
        QCOMPARE(Runs, 1);
        // A command the list does not hold is a wiring fault, never a quiet false.
        TCommandList Partial;
        Partial.Add(TCommandId::aSave, QStringLiteral("file"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Partial.Execute(TCommandId::aClose));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 Partial.Add(TCommandId::aSave, QStringLiteral("file")));
    }

    // Before a file: Ctrl+S runs Save, which writes nothing; Ctrl+Q and Ctrl+P do nothing;
    // in a focused line edit Ctrl+A runs About instead of selecting all.
    void ShortcutsBeforeAFile() {
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        auto *Field = new QLineEdit(QStringLiteral("text"), W.InfoPanel());
        QStringList Ran;
        for (TCommandId Id : {TCommandId::aSave, TCommandId::aClose, TCommandId::aChangePassword,
                              TCommandId::aAbout}) {
            TCommand *C = W.Command(Id);
            // The old handler is copied before it is replaced, so the wrapper can still call it.
            // About's handler is skipped so no About box opens during the key clicks.
            auto Handler = C->OnExecute;
            C->OnExecute = [&Ran, Id, Handler] {
                Ran << CommandName(Id);
                if (Handler && Id != TCommandId::aAbout)
                    Handler();
            };
        }
        W.show();
        W.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&W));
        Field->setFocus();
        // With nothing selected, a Ctrl+A that selected all would leave selected text, which the
        // check below would catch.
        Field->deselect();
        for (Qt::Key Key : {Qt::Key_S, Qt::Key_Q, Qt::Key_P, Qt::Key_A})
            QTest::keyClick(Field, Key, Qt::ControlModifier);
        // Close and Change password are disabled before a file, so Ctrl+Q and Ctrl+P run nothing
        // and are left out of the list.
        QCOMPARE(Ran, QStringList({"aSave", "aAbout"}));
        QVERIFY(!Field->hasSelectedText());
        QCOMPARE(Field->text(), QStringLiteral("text"));
        // Save ran, yet the test folder holds no file, and Log shows no dialog was asked.
        QVERIFY(F.Folder.isValid() && QDir(F.Folder.path()).isEmpty());
        QCOMPARE(F.Dialogs.Log, QStringList());
    }

    // An unsaved change, then the window is left: Ctrl+X in a focused record field saves the
    // open file and closes the window instead of cutting the text; the frame's close button
    // ends the program without saving.
    void UnsavedChangeThenLeave_data() {
        QTest::addColumn<bool>("CtrlX");
        QTest::addColumn<QStringList>("Reopened");
        // Only the Ctrl+X route saves, so only there does the reopened file show the added group.
        QTest::newRow("Ctrl+X in a field") << true << QStringList({"Новая группа", "Added"});
        QTest::newRow("the frame's close button") << false << QStringList({"Новая группа"});
    }

    void UnsavedChangeThenLeave() {
        QFETCH(bool, CtrlX);
        QFETCH(QStringList, Reopened);
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        const QString File = F.Path(QStringLiteral("leave.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        // A plain line edit in the info panel, to hold the focus while Ctrl+X is pressed.
        auto *Field = new QLineEdit(QStringLiteral("text"), W.InfoPanel());
        QVERIFY(ShowActive(&W));
        if (QLineEdit *Editor = InPlaceEditor(W.Tree()))
            EndEdit(Editor, Qt::Key_Return); // the new file's group keeps its name (and saves)
        // Changed straight in the model, so the file on disk does not yet hold this group.
        W.Model().AddGroup({}, QStringLiteral("Added"));
        // Set up before leaving, so the one Closed emission is counted.
        QSignalSpy Closed(&W, &TfrmKeyfold::Closed);
        if (CtrlX) {
            Field->setFocus();
            Field->selectAll();
            QTest::keyClick(Field, Qt::Key_X, Qt::ControlModifier);
        } else {
            W.close();
        }
        QCOMPARE(Closed.size(), 1);
        QVERIFY(!W.isVisible());
        // The text is still there, so Ctrl+X ran Exit and did not cut.
        QCOMPARE(Field->text(), QStringLiteral("text"));
        // Read back from disk, so it shows what leaving actually saved.
        QCOMPARE(ReopenedTopLevel(File, QStringLiteral("abcd")), Reopened);
    }

    // An exception escaping a command shows the error box (with the period rule) and the
    // program goes on: the next command runs as usual.
    void ExceptionReachesTheErrorBox() {
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        TCommand *About = W.Command(TCommandId::aAbout);
        int Runs = 0;
        // Only the first run throws; the second run, from trigger() below, must pass through the
        // same route without error.
        About->OnExecute = [&] {
            if (++Runs == 1)
                throw std::runtime_error("Stream read error");
        };
        W.show();
        W.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&W));
        QTest::keyClick(&W, Qt::Key_A, Qt::ControlModifier);
        About->trigger();
        QCOMPARE(Runs, 2);
        // The error route added the final period to the message and asked exactly one dialog.
        QCOMPARE(F.Dialogs.Log, QStringList({"Exception|Stream read error."}));
        QVERIFY(W.isVisible());
    }

    // The status panel follows the application's hint, the empty hint included.
    void StatusMirrorsTheHint() {
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        W.show();
        QWidget *Button = W.MainToolBar()->widgetForAction(W.Command(TCommandId::aOpen));
        // Entering the Open button raises its status tip, which the panel must show.
        QEnterEvent Enter(QPointF(2, 2), QPointF(2, 2), Button->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(Button, &Enter);
        QCOMPARE(W.StatusText(), QStringLiteral("Открыть файл"));
        QEvent Leave(QEvent::Leave);
        QApplication::sendEvent(Button, &Leave);
        // Leaving raises an empty tip, and the panel shows it too and clears.
        QCOMPARE(W.StatusText(), QString());
        QMenu *Menu = W.TreeMenu();
        // A tip raised inside the tree menu reaches the status panel as well.
        QStatusTipEvent Tip(W.Command(TCommandId::aRecordAdd)->statusTip());
        QApplication::sendEvent(Menu, &Tip);
        QCOMPARE(W.StatusText(), QStringLiteral("Добавить запись"));
    }

    // Groups show a closed folder, the selected group an open one, records a key; the
    // expanded groups of the view are the model's.
    void TreeIconsAndExpandedState() {
        TWindowFixture F;
        TfrmKeyfold &W = *F.Window;
        TDirectoryModel &M = W.Model();
        const QModelIndex Group = M.AddGroup({}, QStringLiteral("Mail"));
        const QModelIndex Inner = M.AddGroup(Group, QStringLiteral("Inner"));
        const QModelIndex Record = M.AddRecord(Inner, std::make_unique<TPasswordRecord>());
        // No file is open, and a fresh window keeps the tree disabled, so it is enabled by hand
        // here.
        W.Tree()->setEnabled(true);
        W.show();
        auto *Delegate = qobject_cast<TTreeIconDelegate *>(W.Tree()->itemDelegate());
        QVERIFY(Delegate);
        // The second argument is whether the node is selected: a group goes from 11 to 5 when
        // selected, while a record gets 10 either way.
        QCOMPARE(Delegate->ImageIndex(Group, false), 11);
        QCOMPARE(Delegate->ImageIndex(Group, true), 5);
        QCOMPARE(Delegate->ImageIndex(Record, false), 10);
        QCOMPARE(Delegate->ImageIndex(Record, true), 10);
        // What the view draws for a selected group is the open folder.
        W.Tree()->setCurrentIndex(Group);
        // The row is grabbed from the viewport as the view drew it, so this checks the drawing,
        // not just what the delegate reports.
        const QImage Row = W.Tree()->viewport()->grab(W.Tree()->visualRect(Group)).toImage();
        QVERIFY(Shows(Row, W.Images().Icon(5)));
        QVERIFY(!Shows(Row, W.Images().Icon(11)));

        W.Tree()->expand(Group);
        W.Tree()->expand(Inner);
        // Expanding in the view is written through to the model, and collapsing the inner group
        // leaves its parent open.
        QVERIFY(M.IsExpanded(Group) && M.IsExpanded(Inner));
        W.Tree()->collapse(Inner);
        QVERIFY(M.IsExpanded(Group) && !M.IsExpanded(Inner));
    }

    // A save steps the progress once per node: the bar follows, but is drawn again only once
    // an interval has passed since it was last drawn (never at every step).
    void ProgressDrawnAtIntervals() {
        QWidget Parent;
        // The second argument is the least time between draws in milliseconds: 0 for Always, one
        // hour for Never.
        TStatusPanel Always(&Parent, 0), Never(&Parent, 3600 * 1000);
        for (TStatusPanel *Panel : {&Always, &Never}) {
            Panel->Begin(1000);
            QVERIFY(Panel->ProgressBar()->isVisibleTo(&Parent));
            for (int I = 0; I < 1000; ++I)
                Panel->Step();
            // Position counts every step whether or not the bar was drawn.
            QCOMPARE(Panel->Position(), 1000);
        }
        // Drawn close behind the position, never ahead of it.
        QVERIFY(Always.ProgressBar()->value() > 900 && Always.ProgressBar()->value() <= 1000);
        // Within the hour, Never's bar is never drawn past its start.
        QCOMPARE(Never.ProgressBar()->value(), 0);
        for (int I = 0; I < 100; ++I)
            Always.Step();
        // Steps past the maximum set by Begin are dropped.
        QCOMPARE(Always.Position(), 1000); // never past the end
        QCOMPARE(Always.ProgressBar()->value(), 1000);
        // A negative position is drawn as 0. Never's bar is not redrawn, though its Position still
        // takes the new value.
        Always.SetPosition(-5);
        Never.SetPosition(700);
        QCOMPARE(Always.ProgressBar()->value(), 0);
        QCOMPARE(Never.ProgressBar()->value(), 0);
        QCOMPARE(Never.Position(), 700);
        Always.End();
        QVERIFY(Always.ProgressBar()->isHidden());
    }

    // With the program's interval the bar is drawn at most once per 50 ms however fast the
    // steps come, and still follows a long save.
    void ProgressDrawnAtMostEvery50Ms() {
        QWidget Parent;
        TStatusPanel Panel(&Parent);
        // With the maximum at the largest int, the loop never reaches the end, so only the timing
        // limits the draws.
        Panel.Begin(std::numeric_limits<int>::max());
        int Draws = 0;
        connect(Panel.ProgressBar(), &QProgressBar::valueChanged, [&] { ++Draws; });
        QElapsedTimer Clock;
        Clock.start();
        // The loop stops after four draws, or after ten seconds if the bar never follows.
        while (Draws < 4 && Clock.elapsed() < 10000)
            Panel.Step();
        const qint64 Elapsed = Clock.elapsed();
        QVERIFY2(Draws >= 4, "the bar never followed");
        // One draw is allowed at the start plus one per full 50 ms. After 160 ms, for example, 4
        // draws pass and a fifth fails.
        QVERIFY2(Draws <= Elapsed / 50 + 1,
                 qPrintable(QStringLiteral("%1 draws in %2 ms").arg(Draws).arg(Elapsed)));
    }
};

// Builds the main that creates the application object and runs the slots above in order.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
