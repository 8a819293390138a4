// The user's options through the real main window: the settings dialog, clipboard clearing at
// Close, lock and exit, and the idle lock (its wait shortened by the test, never waited out).
#include "directory/widgets/masked_edit.h"
#include "editing/editing_keys.h"
#include "editing/widgets/record_panel.h"
#include "editing/widgets/secret_clipboard.h"
#include "shell/desktop_lock.h"
#include "shell/idle_lock.h"
#include "shell/settings_dlg.h"
#include "shell/tray.h"
#include "shell_helpers.h"
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeView>

namespace {
const QString Countdown30 = QStringLiteral("Буфер обмена будет очищен через 30 с");

// Answers the next modal dialog of type T once it is open (a polling timer started before the
// blocking call, which finds it inside the dialog's own loop).
template <class T> void WhenModal(std::function<void(T &)> Answer) {
    auto *Poll = new QTimer;
    Poll->setInterval(10);
    QObject::connect(Poll, &QTimer::timeout, [Poll, Answer] {
        if (auto *Dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            Poll->stop();
            Poll->deleteLater();
            Answer(*Dialog);
        }
    });
    Poll->start();
}

// A shown main window with a file open (its first group named) and the given options.
struct TOpenWindow : TWindowFixture {
    QString File = Path(QStringLiteral("options.psw"));
    TRecordPanel &Panel = *Window->findChild<TRecordPanel *>();

    explicit TOpenWindow(const TOptions &Options) : TWindowFixture(false) {
        Window->ApplyOptions(Options);
        Window->show();
        Window->activateWindow();
        if (!QTest::qWaitForWindowActive(Window.get()))
            qWarning("the window did not become active");
        CreateFile(File, QStringLiteral("abcd"));
        if (QWidget *Editor = InPlaceEditor(Window->Tree()))
            EndEdit(Editor, Qt::Key_Return);
        Dialogs.Log.clear();
    }
    bool Locked() const { return !Window->isVisible() && Window->FInTray && Window->FLockDue; }
    void Restore(const std::optional<QString> &Typed) {
        Dialogs.Passwords.push_back(Typed);
        Window->Command(TCommandId::aMaximize)->Execute();
    }
};
} // namespace

class TestOptions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }
    void init() {
        WriteOptions({});
        QApplication::clipboard()->clear();
    }

    // The window puts the ini's options into force when it is created.
    void ReadAtStart() {
        WriteOptions({7, 3, 2});
        TWindowFixture F;
        QCOMPARE(F.Window->Options().ClipboardClearSeconds, 7);
        QCOMPARE(F.Window->Options().IdleLockMinutes, 3);
        QCOMPARE(F.Window->Options().FileFormat, 2);
        QCOMPARE(F.Window->Clipboard().ClearSeconds(), 7);
        QCOMPARE(F.Window->IdleLock().Interval(), 3 * 60000);
        QVERIFY(F.Window->IdleLock().Timer()->isActive());
    }

    // OK writes the three values to the ini and puts them into force; Cancel changes nothing.
    void DialogOkWritesCancelDoesNot() {
        WriteOptions({0, 5, 1});
        TWindowFixture F;
        QSignalSpy Changed(F.Window.get(), &TfrmKeyfold::OptionsChanged);
        QStringList Shown;
        WhenModal<TdlgSettings>([&](TdlgSettings &D) {
            Shown << D.windowTitle() << D.seClipboardClear->text() << D.seIdleLock->text()
                  << D.cbFileFormat->currentText();
            for (int Item = 0; Item < D.cbFileFormat->count(); ++Item)
                Shown << D.cbFileFormat->itemText(Item);
            D.seClipboardClear->setValue(15);
            D.seIdleLock->setValue(0);
            D.cbFileFormat->setCurrentIndex(1);
            D.OKBtn->click();
        });
        F.Window->Command(TCommandId::aSettings)->trigger();
        QCOMPARE(Shown,
                 QStringList({"Настройки", "никогда", "5 мин", "совместимая защита (версия 1)",
                              "совместимая защита (версия 1)", "усиленная защита (версия 2)"}));
        TOptions Read = ReadOptions();
        QCOMPARE(Read.ClipboardClearSeconds, 15);
        QCOMPARE(Read.IdleLockMinutes, 0);
        QCOMPARE(Read.FileFormat, 2);
        QCOMPARE(Changed.size(), 1);
        QCOMPARE(Changed.first().first().value<TOptions>().FileFormat, 2);
        QCOMPARE(F.Window->Clipboard().ClearSeconds(), 15);
        QVERIFY(!F.Window->IdleLock().Timer()->isActive());

        const QByteArray Before = FileBytes(SettingsFileName());
        WhenModal<TdlgSettings>([](TdlgSettings &D) {
            QCOMPARE(D.seClipboardClear->text(), QStringLiteral("15 с"));
            D.seClipboardClear->setValue(99);
            D.cbFileFormat->setCurrentIndex(0);
            D.CancelBtn->click();
        });
        F.Window->Command(TCommandId::aSettings)->trigger();
        QCOMPARE(FileBytes(SettingsFileName()), Before);
        QCOMPARE(Changed.size(), 1);
        QCOMPARE(F.Window->Options().ClipboardClearSeconds, 15);
        QVERIFY(F.Dialogs.Log.isEmpty());
    }

    // The dialog tells the protection of the open file, in words, whatever the choice for
    // new files.
    void OpenFileProtectionShown() {
        WriteOptions({0, 0, 2});
        TWindowFixture F;
        QStringList Shown;
        const auto Show = [&] {
            WhenModal<TdlgSettings>([&](TdlgSettings &D) {
                Shown << D.lblOpenFileFormat->text();
                D.CancelBtn->click();
            });
            F.Window->Command(TCommandId::aSettings)->trigger();
        };
        Show();
        F.CreateFile(F.Path(QStringLiteral("strong.psw")), QStringLiteral("abcd"));
        Show();
        F.Window->ApplyOptions({0, 0, 1});
        F.CreateFile(F.Path(QStringLiteral("compatible.psw")), QStringLiteral("abcd"));
        Show();
        QCOMPARE(Shown, QStringList({"файл не открыт", "усиленная защита (версия 2)",
                                     "совместимая защита (версия 1)"}));
    }

    // A secret copied on the status line, and gone at once at Close, at the lock and at exit
    // when clearing is on; kept by all three when it is off.
    void ClipboardClearedAtCloseLockAndExit_data() {
        QTest::addColumn<int>("Seconds");
        QTest::newRow("on") << 30;
        QTest::newRow("off") << 0;
    }

    void ClipboardClearedAtCloseLockAndExit() {
        QFETCH(int, Seconds);
        TOpenWindow W({Seconds, 0, 1});
        QClipboard *Clipboard = QApplication::clipboard();
        const QString Kept = Seconds ? QString() : QStringLiteral("pw");
        auto Copy = [&] { CopySecret(QStringLiteral("pw")); };

        Copy();
        QCOMPARE(W.Window->StatusText() == Countdown30, Seconds > 0);
        W.Window->Command(TCommandId::aClose)->trigger();
        QVERIFY(!W.Session().FileOpen());
        QCOMPARE(Clipboard->text(), Kept);

        W.OpenFile(W.File, QStringLiteral("abcd"));
        Copy();
        W.Window->Command(TCommandId::aMinimize)->trigger();
        QCOMPARE(Clipboard->text(), QStringLiteral("pw")); // hidden, not locked yet
        W.Window->Tray().TimerTimer();
        QCOMPARE(Clipboard->text(), Kept);
        W.Restore(QStringLiteral("abcd"));

        Copy();
        W.Window->Command(TCommandId::aExit)->trigger();
        QCOMPARE(Clipboard->text(), Kept);
    }

    // A copy through the record panel's button is Keyfold's own and is cleared; a later copy
    // by the user (here from the comment field) is not.
    void PanelCopyClearedUserCopyKept() {
        TOpenWindow W({30, 0, 1});
        W.Window->Command(TCommandId::aRecordAdd)->trigger();
        RetypeText(W.Panel.leTitle, QStringLiteral("Box"));
        W.Panel.lePassword->setText(QStringLiteral("s3cret"));
        W.Window->Command(TCommandId::aRecordEditConfirm)->trigger();
        W.Window->Command(TCommandId::aPasswordCopy)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("s3cret"));
        QCOMPARE(W.Window->StatusText(), Countdown30);
        for (int Tick = 0; Tick < 30; ++Tick)
            W.Window->Clipboard().Tick();
        QCOMPARE(QApplication::clipboard()->text(), QString());
        QCOMPARE(W.Window->StatusText(), QStringLiteral("Буфер обмена очищен"));

        W.Window->Command(TCommandId::aPasswordCopy)->trigger();
        QApplication::clipboard()->setText(QStringLiteral("mine"));
        W.Window->Command(TCommandId::aClose)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("mine"));
    }

    // No input for the whole wait locks as the tray lock does; the edit in progress survives
    // a wrong password, a Cancel and the unlock, and is then confirmed and saved.
    void IdleLockKeepsTheEdit() {
        TOpenWindow W({0, 1, 1});
        TIdleLock &Idle = W.Window->IdleLock();
        W.Window->Command(TCommandId::aRecordAdd)->trigger();
        RetypeText(W.Panel.leTitle, QStringLiteral("Box"));
        W.Panel.leLogin->setFocus();
        TypeText(W.Panel.leLogin, QStringLiteral("me"));
        QVERIFY(W.Panel.EditMode());

        Idle.TimerTimer(); // the input just typed restarts the wait
        QVERIFY(W.Window->isVisible());
        QVERIFY(Idle.Timer()->isActive());
        QVERIFY(Idle.Timer()->remainingTime() > 50000);

        Idle.SetInterval(1);
        QTRY_VERIFY(W.Locked());
        QVERIFY(!Idle.Timer()->isActive());
        QVERIFY(W.Window->Tray().Icon()->isVisible());
        QVERIFY(W.Panel.EditMode());

        W.Restore(QStringLiteral("ABCD"));
        QVERIFY(W.Locked());
        QCOMPARE(W.Dialogs.Asked(QStringLiteral("Error")),
                 QStringList({"Ошибка!|Неверный пароль!"}));
        W.Restore(std::nullopt);
        QVERIFY(W.Locked());
        W.Restore(QStringLiteral("abcd"));
        QVERIFY(W.Window->isVisible() && !W.Window->FInTray);
        QCOMPARE(W.Dialogs.Asked(QStringLiteral("Password")),
                 QStringList({"Введите пароль:", "Введите пароль:", "Введите пароль:"}));
        QVERIFY(W.Panel.EditMode());
        QCOMPARE(W.Panel.leLogin->text(), QStringLiteral("me"));
        W.Window->Command(TCommandId::aRecordEditConfirm)->trigger();

        TWindowFixture G;
        G.OpenFile(W.File, QStringLiteral("abcd"));
        const QModelIndex Group = G.Window->Model().index(0, 0);
        QCOMPARE(G.Window->Model().rowCount(Group), 1);
        QCOMPARE(G.Window->Model().index(0, 0, Group).data().toString(), QStringLiteral("Box"));
    }

    // Nothing to lock without a file or with the lock off; the desktop session's lock counts
    // only when it is on, and an open modal dialog is cancelled first.
    void WhenTheLockActs() {
        TWindowFixture NoFile;
        NoFile.Window->ApplyOptions({0, 1, 1});
        NoFile.Window->show();
        NoFile.Window->IdleLock().SetInterval(1);
        QTest::qWait(30);
        QVERIFY(NoFile.Window->isVisible() && !NoFile.Window->FInTray);

        TOpenWindow Off({0, 0, 1});
        QVERIFY(!Off.Window->IdleLock().Timer()->isActive());
        Off.Window->IdleLock().RequestLock();
        QVERIFY(Off.Window->isVisible());

        TOpenWindow On({0, 1, 1});
        auto *Desktop = On.Window->findChild<TDesktopLock *>();
        QVERIFY(Desktop);
        Desktop->ScreenSaverActiveChanged(false);
        QVERIFY(On.Window->isVisible());
        bool WasOpen = false;
        WhenModal<QDialog>([&](QDialog &) {
            WasOpen = true;
            Desktop->SessionLock();
        });
        On.Window->Command(TCommandId::aAbout)->trigger(); // returns once cancelled
        QVERIFY(WasOpen);
        QTRY_VERIFY(On.Locked());
        On.Restore(QStringLiteral("abcd"));
        Desktop->ScreenSaverActiveChanged(true);
        QVERIFY(On.Locked());
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
