// The file session through the real main window: New, Open, Load, Save, Close and Change
// password, with the questions answered by script.
#include "container/errors.h"
#include "shell_helpers.h"
#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QTest>

namespace {
// The title that the error messages below begin with, as in "Ошибка!|…".
const QString Error = QStringLiteral("Ошибка!");
const QString WrongPassword = QStringLiteral("Ошибка!|Неверный пароль!");
// A sealed document whose second group stops the read with a conversion error.
const std::string DamagedDocument =
    "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<Keyfold>\r\n"
    "\t<Form Left=\"10\" Top=\"10\" Width=\"350\" Height=\"438\" TreeHeight=\"150\" />\r\n"
    "\t<PasswordGroup Name=\"Read\" Expanded=\"-1\">\r\n\t</PasswordGroup>\r\n"
    "\t<PasswordGroup Name=\"Broken\" Expanded=\"\">\r\n\t</PasswordGroup>\r\n</Keyfold>\r\n";
} // namespace

class TestFileSession : public QObject {
    Q_OBJECT
private:
    static bool IsEnabled(TWindowFixture &F, TCommandId Id) {
        return F.Window->Command(Id)->isEnabled();
    }
    // No file: nothing open, an empty disabled tree, the node toolbars off.
    static void VerifyNoFile(TWindowFixture &F) {
        QVERIFY(!F.Session().FileOpen());
        QCOMPARE(F.Session().FileName(), QString());
        // With no file there is no master password, so not even an empty string matches.
        QVERIFY(!F.Session().PasswordMatches(QString()));
        QCOMPARE(F.Window->Model().rowCount(), 0);
        QVERIFY(!F.Window->Tree()->isEnabled());
        QVERIFY(!IsEnabled(F, TCommandId::aChangePassword));
    }

private slots:
    void initTestCase() { IsolateSettings(); }

    void NewCreatesTheFileAtOnce() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("new %2%1.psw")); // placeholders as text
        F.CreateFile(File, QStringLiteral("abcd"));
        QVERIFY(F.Dialogs.AllAnswered());
        // New asks for the password twice, entry and then confirmation, in this order.
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Password")),
                 QStringList({"Введите мастер пароль для файла:", "Подтвердите пароль:"}));
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.Session().FileName(), File);
        QVERIFY(F.Session().PasswordMatches(QStringLiteral("abcd")));
        QVERIFY(F.Window->Tree()->isEnabled());
        QVERIFY(IsEnabled(F, TCommandId::aClose) && IsEnabled(F, TCommandId::aChangePassword) &&
                IsEnabled(F, TCommandId::aGroupRootAdd));
        QVERIFY(F.Window->GroupToolBar()->isEnabled() && F.Window->RecordToolBar()->isEnabled());
        // The status bar shows the size read from disk, so the file already exists right after
        // New.
        QCOMPARE(F.Window->StatusText(),
                 "Файл " + File + ", размер " + QString::number(QFileInfo(File).size()));
        QCOMPARE(LastFile(), File);

        // A second window opens the file and finds the group New created.
        TWindowFixture G;
        G.OpenFile(File, QStringLiteral("abcd"));
        QCOMPARE(G.TopLevel(), QStringList({"Новая группа"}));
    }

    // Second stays empty when First is refused on its own, because the confirmation is then never
    // asked.
    void NewRefusals_data() {
        QTest::addColumn<QString>("First");
        QTest::addColumn<QString>("Second");
        QTest::addColumn<QString>("Message");
        QTest::newRow("3 characters") << "abc"
                                      << ""
                                      << "Слишком короткий пароль!";
        // Three Cyrillic letters are refused just like three Latin ones, so the length is not
        // counted in UTF-8 bytes, where they would take six.
        QTest::newRow("3 Cyrillic letters") << "абв"
                                            << ""
                                            << "Слишком короткий пароль!";
        // The two entries are compared with case, so abcd and abcD do not match.
        QTest::newRow("case differs") << "abcd"
                                      << "abcD"
                                      << "Введённые пароли не совпали!";
        // A character outside Windows-1251 is refused, and the message is matched only by its
        // start.
        QTest::newRow("not Windows-1251") << QStringLiteral("пароль\u4e2d") << ""
                                          << "Пароль содержит символы";
    }

    // A refused master password opens no file; the file open before is closed already.
    void NewRefusals() {
        QFETCH(QString, First);
        QFETCH(QString, Second);
        QFETCH(QString, Message);
        TWindowFixture F;
        const QString Old = F.Path(QStringLiteral("old.psw"));
        F.CreateFile(Old, QStringLiteral("abcd"));
        const QString File = F.Path(QStringLiteral("refused.psw"));
        // The log is cleared so that only this New's questions are checked.
        F.Dialogs.Log.clear();
        F.Dialogs.Confirms.push_back(true);
        F.Dialogs.SaveNames.push_back(File);
        F.Dialogs.Passwords.push_back(First);
        // The confirmation is queued only when the first entry would be accepted, so AllAnswered
        // holds in every row.
        if (!Second.isEmpty())
            F.Dialogs.Passwords.push_back(Second);
        F.Window->Command(TCommandId::aNew)->Execute();
        QVERIFY(F.Dialogs.AllAnswered());
        const QStringList Errors = F.Dialogs.Asked(QStringLiteral("Error"));
        QCOMPARE(Errors.size(), 1);
        QVERIFY2(Errors[0].startsWith(Error + QLatin1Char('|') + Message), qPrintable(Errors[0]));
        // A refused password leaves no file behind, and the old file is already closed.
        QVERIFY(!QFileInfo::exists(File));
        VerifyNoFile(F);
    }

    // Four characters is the shortest password accepted, one more than the refused three.
    void NewAcceptsFourCharacters() {
        TWindowFixture F;
        F.CreateFile(F.Path(QStringLiteral("four.psw")), QStringLiteral("abcd"));
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Error")), QStringList());
    }

    void NewCancelled() {
        TWindowFixture F;
        const QString Old = F.Path(QStringLiteral("old.psw"));
        F.CreateFile(Old, QStringLiteral("abcd"));
        // No at the question: the open file stays open.
        F.Dialogs.Confirms.push_back(false);
        F.Window->Command(TCommandId::aNew)->Execute();
        QCOMPARE(F.Dialogs.Log.last(),
                 QStringLiteral("Confirm|Внимание!|Создать новый файл для хранения паролей?"));
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.Session().FileName(), Old);
        // Cancel at the save dialog: the open file was closed before it.
        F.Dialogs.Confirms.push_back(true);
        F.Dialogs.SaveNames.push_back(std::nullopt);
        F.Window->Command(TCommandId::aNew)->Execute();
        VerifyNoFile(F);
        QVERIFY(!F.Window->GroupToolBar()->isEnabled());
        // A New cancelled at the save dialog keeps the previously remembered file as the last one.
        QCOMPARE(LastFile(), Old);
    }

    // The save dialog takes only a file in an existing folder: a missing one is refused and
    // the dialog shown again, while the open file stays open.
    void NewAsksAgainForAMissingFolder() {
        TWindowFixture F;
        const QString Old = F.Path(QStringLiteral("old.psw"));
        F.CreateFile(Old, QStringLiteral("abcd"));
        F.Dialogs.Log.clear();
        const QString Missing = F.Path(QStringLiteral("missing/new.psw"));
        F.Dialogs.Confirms.push_back(true);
        F.Dialogs.SaveNames.push_back(Missing);
        F.Dialogs.SaveNames.push_back(std::nullopt);
        F.Window->Command(TCommandId::aNew)->Execute();
        // The confirmation at index 0 is skipped; then comes the save dialog, the error about the
        // missing folder, and the save dialog again.
        QCOMPARE(F.Dialogs.Log.mid(1, 3),
                 QStringList({"Save",
                              "Error|Ошибка!|Папка " + F.Path(QStringLiteral("missing")) +
                                  " не существует. Выберите файл в существующей папке.",
                              "Save"}));
        QVERIFY(!QFileInfo::exists(Missing));
        VerifyNoFile(F); // Cancel at the dialog, as always

        F.Dialogs.SaveNames.push_back(Missing); // then the name CreateFile gives
        // The queued missing-folder name is refused again, so the dialog is shown a second time
        // and takes the name CreateFile supplies.
        F.CreateFile(F.Path(QStringLiteral("new.psw")), QStringLiteral("efgh"));
        QVERIFY(F.Dialogs.AllAnswered());
        QCOMPARE(F.Session().FileName(), F.Path(QStringLiteral("new.psw")));
    }

    // A new file that cannot be written: the error route says so, and the window stays as it
    // was before New, the open file open.
    void NewThatCannotBeWrittenKeepsTheOpenFile() {
        TWindowFixture F;
        const QString Old = F.Path(QStringLiteral("old.psw"));
        F.CreateFile(Old, QStringLiteral("abcd"));
        const QString Folder = F.Path(QStringLiteral("folder.psw"));
        // A folder with a file's name, which New cannot write to.
        QVERIFY(QDir().mkdir(Folder));
        F.Dialogs.Confirms.push_back(true);
        F.Dialogs.SaveNames.push_back(Folder);
        F.Dialogs.Passwords = {QStringLiteral("efgh"), QStringLiteral("efgh")};
        // Execute lets the write error reach the test, whereas trigger, used in other tests, shows
        // it in the Exception box.
        QVERIFY_THROWS_EXCEPTION(EInOutError, F.Window->Command(TCommandId::aNew)->Execute());
        QVERIFY(F.Dialogs.AllAnswered());
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.Session().FileName(), Old);
        QVERIFY(F.Session().PasswordMatches(QStringLiteral("abcd")));
        QCOMPARE(F.TopLevel(), QStringList({"Новая группа"}));
        // The failed New leaves the folder in place.
        QVERIFY(QFileInfo(Folder).isDir());
    }

    void OpenCancelled() {
        TWindowFixture G;
        const QString File = G.Path(QStringLiteral("open.psw"));
        G.CreateFile(File, QStringLiteral("abcd"));
        // Cancel at the open dialog keeps the current file open.
        G.Dialogs.OpenNames.push_back(std::nullopt);
        G.Window->Command(TCommandId::aOpen)->Execute();
        QVERIFY(G.Session().FileOpen());
        QCOMPARE(G.Session().FileName(), File);
        G.OpenFile(File, std::nullopt); // cancel at the prompt
        VerifyNoFile(G);
    }

    void OpenWrongPasswordOrForeignFile_data() {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QStringList>("Errors");
        // Empty bytes leave the file as written with "right", so only the password is wrong.
        QTest::newRow("wrong password")
            << QByteArray() << QStringList({"Ошибка!|Неверный пароль!"});
        // Bytes that are not a sealed file are reported as a wrong password.
        QTest::newRow("not a sealed file") << QByteArray("plain text, not a sealed file")
                                           << QStringList({"Ошибка!|Неверный пароль!"});
        // The format error comes first and the wrong-password error after it.
        QTest::newRow("version 3")
            << QByteArray("v3")
            << QStringList({"Ошибка|Неизвестный формат файла!", "Ошибка!|Неверный пароль!"});
    }

    // Each opens nothing, and Open enables no toolbar.
    void OpenWrongPasswordOrForeignFile() {
        QFETCH(QByteArray, Bytes);
        QFETCH(QStringList, Errors);
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("file.psw"));
        F.CreateFile(File, QStringLiteral("right"));
        F.Window->Command(TCommandId::aClose)->Execute();
        QFile Disk(File);
        // The marker is replaced by the real sealed file with the byte at index 4 set to 3.
        if (Bytes == "v3") {
            QByteArray Sealed = FileBytes(File);
            Sealed[4] = 3;
            Bytes = Sealed;
        }
        // Only the non-empty rows overwrite the file.
        if (!Bytes.isEmpty()) {
            QVERIFY(Disk.open(QIODevice::WriteOnly | QIODevice::Truncate));
            Disk.write(Bytes);
            Disk.close();
        }
        F.Dialogs.Log.clear();
        F.OpenFile(File, QStringLiteral("wrong"));
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Error")), Errors);
        VerifyNoFile(F);
        QVERIFY(!F.Window->GroupToolBar()->isEnabled() && !F.Window->RecordToolBar()->isEnabled());
    }

    void OpenUnreadableFile_data() {
        QTest::addColumn<QString>("Name");
        QTest::newRow("deleted before reading") << "gone.psw";
        QTest::newRow("a folder") << "folder.psw";
    }

    void OpenUnreadableFile() {
        QFETCH(QString, Name);
        TWindowFixture F;
        // The folder is made in every row, but only the «a folder» row opens it; «gone.psw» never
        // exists.
        QDir(F.Folder.path()).mkdir(QStringLiteral("folder.psw"));
        const QString File = F.Path(Name);
        F.OpenFile(File, QStringLiteral("abcd"));
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Error")),
                 QStringList({QStringLiteral("Ошибка!|Не удалось прочитать файл %1").arg(File)}));
        VerifyNoFile(F);
    }

    // A damaged file: the error box of the default route, nothing opened and nothing saved
    // afterwards; Close (and New) clear what the read left in the tree.
    void OpenDamagedFile() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("damaged.psw"));
        // The damaged document is sealed under a real password, so reading starts and stops at the
        // broken group.
        WriteSealedFile(File, QStringLiteral("abcd"), DamagedDocument);
        const QByteArray Before = FileBytes(File);
        const QString Remembered = LastFile();
        F.Dialogs.OpenNames.push_back(File);
        F.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
        // trigger sends the conversion error to the Exception box rather than to the test.
        F.Window->Command(TCommandId::aOpen)->trigger();
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Exception")),
                 QStringList({"'' is not a valid boolean value."}));
        QVERIFY(!F.Session().FileOpen());
        QVERIFY(!F.Window->Tree()->isEnabled());
        // The progress bar is hidden again after the failed read.
        QVERIFY(F.Window->findChild<QWidget *>(QStringLiteral("pbStatus"))->isHidden());
        F.Window->Command(TCommandId::aSave)->trigger();
        F.Window->Command(TCommandId::aExit)->trigger();
        // Neither Save nor Exit writes the damaged file after the failed open.
        QCOMPARE(FileBytes(File), Before);
        // The failed open does not change the remembered last file.
        QCOMPARE(LastFile(), Remembered);

        // New after it starts from an empty tree.
        F.Window->Model().AddGroup({}, QStringLiteral("Left from the damaged read"));
        const QString Fresh = F.Path(QStringLiteral("fresh.psw"));
        F.CreateFile(Fresh, QStringLiteral("abcd"));
        QCOMPARE(F.TopLevel(), QStringList({"Новая группа"}));
    }

    void CloseEndsTheSession() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("close.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        const QString Status = F.Window->StatusText();
        int Cancels = 0;
        TCommand *Cancel = F.Window->Command(TCommandId::aRecordEditCancel);
        // Counts the runs of the edit-cancel command and checks that Close runs it while the file
        // is still open.
        Cancel->OnExecute = [&] {
            ++Cancels;
            QVERIFY(F.Session().FileOpen()); // edit mode ends while the record still exists
        };
        // Enabled so Close has an edit to cancel, and disabled again afterwards so the command is
        // left as it was.
        Cancel->setEnabled(true);
        F.Window->Command(TCommandId::aClose)->Execute();
        QCOMPARE(Cancels, 1);
        Cancel->setEnabled(false);
        VerifyNoFile(F);
        // Close stays enabled even with no file open, so it can be run again below.
        QVERIFY(IsEnabled(F, TCommandId::aClose));
        QVERIFY(!F.Window->GroupToolBar()->isEnabled() && !F.Window->RecordToolBar()->isEnabled());
        // Closing does not change the status text.
        QCOMPARE(F.Window->StatusText(), Status);
        QCOMPARE(LastFile(), File);
        // Again: nothing to close.
        F.Window->Command(TCommandId::aClose)->Execute();
        VerifyNoFile(F);
    }

    // Expanded groups and the window's geometry travel in the file.
    void SavedStateComesBack() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("state.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        TDirectoryModel &M = F.Window->Model();
        // The group that New created.
        const QModelIndex Outer = M.index(0, 0);
        const QModelIndex Inner = M.AddGroup(Outer, QStringLiteral("Inner"));
        M.AddGroup(Inner, QStringLiteral("Deepest"));
        F.Window->show();
        F.Window->Tree()->expand(Outer);
        F.Window->Tree()->expand(Inner);
        F.Window->resize(420, 520);
        auto *Splitter = F.Window->findChild<QSplitter *>(QStringLiteral("Splitter1"));
        // The tree pane is set to 200 pixels and the rest of the splitter goes to the other pane.
        Splitter->setSizes({200, Splitter->height() - 200});
        // The save writes which groups are expanded and the window's geometry along with the tree.
        F.Window->Command(TCommandId::aSave)->Execute();

        TWindowFixture G;
        G.OpenFile(File, QStringLiteral("abcd"));
        const QModelIndex Outer2 = G.Window->Model().index(0, 0);
        const QModelIndex Inner2 = G.Window->Model().index(0, 0, Outer2);
        QVERIFY(G.Window->Tree()->isExpanded(Outer2) && G.Window->Tree()->isExpanded(Inner2));
        // Deepest was never expanded, so it comes back collapsed.
        QVERIFY(!G.Window->Tree()->isExpanded(G.Window->Model().index(0, 0, Inner2)));
        QCOMPARE(G.Window->size(), QSize(420, 520));
        QCOMPARE(TreePlace(*G.Window), 200);
        // Stored sizes under the minimums come back raised to them.
        WriteSealedFile(File, QStringLiteral("abcd"),
                        "<Keyfold>\r\n\t<Form Left=\"5\" Top=\"5\" Width=\"100\" Height=\"90\" "
                        "TreeHeight=\"20\" />\r\n</Keyfold>\r\n");
        // Geometry below the minimums is stored directly in the file, then the file is reopened.
        G.OpenFile(File, QStringLiteral("abcd"));
        QVERIFY(G.Session().FileOpen());
        // Width 100 rises to 350, Height 90 to 380, and TreeHeight 20 to 100.
        QCOMPARE(G.Window->size(), QSize(350, 380));
        QCOMPARE(TreePlace(*G.Window), 100);
    }

    void SaveFailureKeepsFileAndSession() {
        TWindowFixture F;
        QDir(F.Folder.path()).mkdir(QStringLiteral("sub"));
        const QString File = F.Path(QStringLiteral("sub/kept.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        const QByteArray Before = FileBytes(File);
        const QString Status = F.Window->StatusText();
        F.Window->Model().AddGroup({}, QStringLiteral("Not written"));
        // The folder is moved away so that the save finds no path to write to.
        QVERIFY(QDir(F.Folder.path()).rename(QStringLiteral("sub"), QStringLiteral("away")));
        F.Window->Command(TCommandId::aSave)->trigger();
        QVERIFY(QDir(F.Folder.path()).rename(QStringLiteral("away"), QStringLiteral("sub")));
        // trigger shows the failed save as a single Exception box.
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Exception")).size(), 1);
        QCOMPARE(FileBytes(File), Before);
        QVERIFY(F.Session().FileOpen());
        // The failed save leaves the status text as it was.
        QCOMPARE(F.Window->StatusText(), Status);
        // Once the folder is back, the next save writes the change, taking the file for no
        // other program's change.
        F.Session().CheckOutsideChange();
        F.Window->Command(TCommandId::aSave)->Execute();
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Confirm")).size(), 1); // New's only
        QCOMPARE(ReopenedTopLevel(File, QStringLiteral("abcd")),
                 QStringList({"Новая группа", "Not written"}));
    }

    // Settings that cannot be written are reported, and the loaded directory stays open.
    void LoadWithUnwritableSettings() {
        // The settings are blocked only inside the braces, while Open runs.
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("settings.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        {
            TBlockedSettings Blocked(F.Path(QStringLiteral("blocked")));
            F.Dialogs.OpenNames.push_back(File);
            F.Dialogs.Passwords.push_back(QStringLiteral("abcd"));
            F.Window->Command(TCommandId::aOpen)->trigger();
        }
        const QStringList Shown = F.Dialogs.Asked(QStringLiteral("Exception"));
        QCOMPARE(Shown.size(), 1);
        // The message is matched only by its start, because the rest depends on the blocked path.
        QVERIFY2(Shown[0].startsWith(QStringLiteral("Unable to write to ")), qPrintable(Shown[0]));
        QVERIFY(F.Session().FileOpen());
        QVERIFY(F.Window->Tree()->isEnabled());
        // The error does not undo the open: the tree and both toolbars stay enabled.
        QVERIFY(F.Window->GroupToolBar()->isEnabled() && F.Window->RecordToolBar()->isEnabled());
    }

    void ChangePasswordRefusals_data() {
        QTest::addColumn<QStringList>("Typed");
        QTest::addColumn<QString>("Message");
        // The old password typed with the wrong case ends the change at the first prompt.
        QTest::newRow("wrong old") << QStringList({"ABCD"}) << "Оштбка!|Неверный пароль!";
        // The old password is right, but the two new entries differ.
        QTest::newRow("confirmation differs")
            << QStringList({"abcd", "new1", "new2"}) << "Ошибка!|Введённые пароли не совпали!";
        // New's rules: an empty or 3-character password would leave the file open to anyone
        // (version 1 makes an all-zero key of an empty one).
        QTest::newRow("empty") << QStringList({"abcd", ""}) << "Ошибка!|Слишком короткий пароль!";
        QTest::newRow("3 characters")
            << QStringList({"abcd", "abc"}) << "Ошибка!|Слишком короткий пароль!";
        // Characters outside Windows-1251 are refused as a new password too.
        QTest::newRow("not Windows-1251")
            << QStringList({"abcd", QStringLiteral("\u4e2d\u6587")}) << "Ошибка!|Пароль содержит";
    }

    void ChangePasswordRefusals() {
        QFETCH(QStringList, Typed);
        QFETCH(QString, Message);
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("change.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        const QByteArray Before = FileBytes(File);
        for (const QString &Text : Typed)
            F.Dialogs.Passwords.push_back(Text);
        F.Window->Command(TCommandId::aChangePassword)->Execute();
        // The prompts stop at the first refusal, so every queued answer is used and no more are
        // asked for.
        QVERIFY(F.Dialogs.AllAnswered());
        const QStringList Errors = F.Dialogs.Asked(QStringLiteral("Error"));
        QCOMPARE(Errors.size(), 1);
        QVERIFY2(Errors[0].startsWith(Message), qPrintable(Errors[0]));
        // A refused change leaves both the file and the session password as they were.
        QCOMPARE(FileBytes(File), Before);
        QVERIFY(F.Session().PasswordMatches(QStringLiteral("abcd")));
    }

    // Only 16 bytes make the key: a longer typed password that agrees in them opens the
    // file and becomes the master password that Change password then expects.
    void KeyTakesSixteenBytes() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("long.psw"));
        F.Dialogs.Confirms.push_back(true); // Да to the note that only 16 characters count
        F.CreateFile(File, QStringLiteral("0123456789abcdefXYZ"));
        // Two confirmations: New's own question and the note about the 16 characters.
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Confirm")).size(), 2);
        QVERIFY(F.Session().FileOpen());
        TWindowFixture G;
        // A different tail after the first sixteen characters still opens the file.
        G.OpenFile(File, QStringLiteral("0123456789abcdefQQ"));
        QVERIFY(G.Session().FileOpen());
        // The session keeps the whole text typed at Open as its master password.
        QVERIFY(G.Session().PasswordMatches(QStringLiteral("0123456789abcdefQQ")));
        G.Dialogs.Passwords.push_back(QStringLiteral("0123456789abcdefXYZ"));
        G.Window->Command(TCommandId::aChangePassword)->Execute();
        // The 19-character password used at New no longer matches, because the whole typed text is
        // compared.
        QCOMPARE(G.Dialogs.Asked(QStringLiteral("Error")),
                 QStringList({"Оштбка!|Неверный пароль!"}));
        // The password typed at Open, followed by the new password twice.
        for (const char *Text : {"0123456789abcdefQQ", "fresh", "fresh"})
            G.Dialogs.Passwords.push_back(QString::fromLatin1(Text));
        G.Window->Command(TCommandId::aChangePassword)->Execute();
        QVERIFY(G.Session().PasswordMatches(QStringLiteral("fresh")));
    }

    // A New whose first save cannot write the file (here a folder stands in its place) leaves
    // nothing open on a file that is not there: the next save would otherwise report a file
    // that never existed.
    void NewWhoseFirstSaveFails() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("new.psw"));
        // A folder takes the file's path, so New's first save cannot write.
        QVERIFY(QDir().mkdir(File));
        const QString Remembered = LastFile();
        F.Dialogs.Confirms.push_back(true);
        F.Dialogs.SaveNames.push_back(File);
        F.Dialogs.Passwords = {QStringLiteral("abcd"), QStringLiteral("abcd")};
        F.Window->Command(TCommandId::aNew)->trigger();
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Exception")).size(), 1);
        QVERIFY(!QFileInfo(File).isFile());
        VerifyNoFile(F);
        // After the failed first save, nothing remains in the save cache.
        QVERIFY(F.Session().SaveCache().Empty());
        // The failed New does not become the remembered last file.
        QCOMPARE(LastFile(), Remembered);
    }

    // Change password whose save fails keeps the old password: the file still opens with it,
    // and the next save seals with it.
    void ChangePasswordWhoseSaveFails() {
        TWindowFixture F;
        QDir(F.Folder.path()).mkdir(QStringLiteral("sub"));
        const QString File = F.Path(QStringLiteral("sub/change.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        QVERIFY(QDir(F.Folder.path()).rename(QStringLiteral("sub"), QStringLiteral("away")));
        // The old password, then the new one twice.
        F.Dialogs.Passwords = {QStringLiteral("abcd"), QStringLiteral("new1"),
                               QStringLiteral("new1")};
        F.Window->Command(TCommandId::aChangePassword)->trigger();
        QVERIFY(QDir(F.Folder.path()).rename(QStringLiteral("away"), QStringLiteral("sub")));
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Exception")).size(), 1);
        // The failed save leaves the old password in force.
        QVERIFY(F.Session().PasswordMatches(QStringLiteral("abcd")));
        F.Window->Model().AddGroup({}, QStringLiteral("Saved later"));
        F.Window->Command(TCommandId::aSave)->Execute();
        // The later save sealed the file with the old password, since it reopens with "abcd".
        QCOMPARE(ReopenedTopLevel(File, QStringLiteral("abcd")),
                 QStringList({"Новая группа", "Saved later"}));
    }

    // The save cache holds the directory's plain text: nothing of it outlives the file. A
    // load seeds it with what was read, so the first save reuses every node.
    void SaveCacheFollowsTheFile() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("cache.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        // New's save fills the cache; Close empties it.
        QVERIFY(!F.Session().SaveCache().Empty());
        F.Window->Command(TCommandId::aClose)->Execute();
        QVERIFY(F.Session().SaveCache().Empty());

        F.OpenFile(File, QStringLiteral("abcd"));
        // Open fills the cache with what it read.
        QVERIFY(!F.Session().SaveCache().Empty());
        F.Window->Command(TCommandId::aSave)->Execute();
        // Every node is reused on the first save after a load.
        QCOMPARE(F.Session().SaveCache().LastReusedNodes(),
                 std::size_t(F.Window->Model().NodeCount()));
        QCOMPARE(ReopenedTopLevel(File, QStringLiteral("abcd")), QStringList({"Новая группа"}));
        F.Window->Command(TCommandId::aClose)->Execute();
        F.OpenFile(File, QStringLiteral("wrong"));
        // A wrong password opens nothing and leaves the cache empty.
        QVERIFY(F.Session().SaveCache().Empty());
    }

    // A save that wrote the file, then a settings file that cannot be written: the error is
    // shown, the file holds the change, and the directory stays open.
    void SavedThenSettingsWriteFails_data() {
        QTest::addColumn<bool>("New");
        QTest::newRow("save") << false;
        QTest::newRow("the first save of New") << true;
    }

    void SavedThenSettingsWriteFails() {
        QFETCH(bool, New);
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("saved.psw"));
        // Only the plain save row needs an existing file; the other row makes one with New while
        // the settings are blocked.
        if (!New)
            F.CreateFile(File, QStringLiteral("abcd"));
        {
            // Settings stay unwritable until the end of the braces, covering the save and the
            // settings write that follows it.
            TBlockedSettings Blocked(F.Path(QStringLiteral("blocked")));
            if (New) {
                F.Dialogs.Confirms.push_back(true);
                F.Dialogs.SaveNames.push_back(File);
                F.Dialogs.Passwords = {QStringLiteral("abcd"), QStringLiteral("abcd")};
                F.Window->Command(TCommandId::aNew)->trigger();
            } else {
                F.Window->Model().AddGroup({}, QStringLiteral("Written"));
                F.Window->Command(TCommandId::aSave)->trigger();
            }
        }
        const QStringList Shown = F.Dialogs.Asked(QStringLiteral("Exception"));
        QCOMPARE(Shown.size(), 1);
        QVERIFY2(Shown[0].startsWith(QStringLiteral("Unable to write to ")), qPrintable(Shown[0]));
        QVERIFY(F.Session().FileOpen());
        QCOMPARE(F.Session().FileName(), File);
        // The file holds the change: only New's group in the New row, plus «Written» in the save
        // row.
        QCOMPARE(ReopenedTopLevel(File, QStringLiteral("abcd")),
                 New ? QStringList({"Новая группа"}) : QStringList({"Новая группа", "Written"}));
    }
};

// QTEST_MAIN generates the main function that creates the application and runs every test slot of
// TestFileSession.
QTEST_MAIN(TestFileSession)
#include "tst_file_session.moc"
