// Clearing a copied secret from the clipboard: the countdown is driven by the test, one tick a
// second, never waited for.
#include "editing/widgets/secret_clipboard.h"
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {
// The status text for a countdown, with the seconds still left at that moment.
QString Countdown(int Seconds) {
    return QStringLiteral("Буфер обмена будет очищен через %1 с").arg(Seconds);
}
const QString Cleared = QStringLiteral("Буфер обмена очищен");

QString ClipboardText() {
    return QApplication::clipboard()->text();
}
} // namespace

class TestSecretClipboard : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so a secret left by an earlier test cannot make a later check pass.
    void init() { QApplication::clipboard()->clear(); }

    // With 3 seconds the copy announces 3, each tick lowers the count, and the third tick clears
    // the text and stops the timer, giving four status messages in all.
    void CountsDownThenClears() {
        TSecretClipboard Clipboard;
        QSignalSpy Status(&Clipboard, &TSecretClipboard::Status);
        Clipboard.SetClearSeconds(3);
        CopySecret(QStringLiteral("pa$$"));
        QVERIFY(Clipboard.HoldsSecret());
        QVERIFY(Clipboard.Timer()->isActive());
        QCOMPARE(Clipboard.Timer()->interval(), 1000);
        Clipboard.Tick();
        Clipboard.Tick();
        QCOMPARE(ClipboardText(), QStringLiteral("pa$$"));
        Clipboard.Tick();
        QCOMPARE(ClipboardText(), QString());
        QVERIFY(!Clipboard.Timer()->isActive());
        QStringList Said;
        for (const QList<QVariant> &Signal : Status)
            Said << Signal.first().toString();
        QCOMPARE(Said, QStringList({Countdown(3), Countdown(2), Countdown(1), Cleared}));
        // The real timer drives the same ticks.
        Clipboard.SetClearSeconds(1);
        CopySecret(QStringLiteral("again"));
        // With 1 second one real 1000 ms tick clears the text; 3000 ms gives the event loop room
        // for it.
        QTRY_COMPARE_WITH_TIMEOUT(ClipboardText(), QString(), 3000);
    }

    // What happens to the clipboard between a secret copy and the end of its time.
    void WhatIsCleared_data() {
        QTest::addColumn<int>("Seconds");
        QTest::addColumn<QString>("Then");
        QTest::addColumn<QString>("Left");
        // Then names what happens after the secret copy, Left the clipboard text expected at the
        // end.
        QTest::newRow("nothing") << 2 << ""
                                 << "";
        QTest::newRow("user copies other text") << 2 << "other"
                                                << "other";
        // Copying the same text again makes it the user's copy, so the secret is no longer cleared
        // even though its text is still there.
        QTest::newRow("user copies the same text") << 2 << "same"
                                                   << "pw";
        // The image replaces the text, so no text is left, and the image itself must survive.
        QTest::newRow("user copies an image") << 2 << "image"
                                              << "";
        QTest::newRow("clearing switched off") << 2 << "off"
                                               << "pw";
        // 0 seconds means no countdown: the secret stays.
        QTest::newRow("never clears at 0") << 0 << ""
                                           << "pw";
    }

    void WhatIsCleared() {
        QFETCH(int, Seconds);
        QFETCH(QString, Then);
        QFETCH(QString, Left);
        TSecretClipboard Clipboard;
        Clipboard.SetClearSeconds(Seconds);
        CopySecret(QStringLiteral("pw"));
        QClipboard *System = QApplication::clipboard();
        if (Then == "other")
            System->setText(QStringLiteral("other"));
        else if (Then == "same")
            System->setText(QStringLiteral("pw"));
        else if (Then == "image")
            System->setImage(QImage(4, 4, QImage::Format_RGB32));
        else if (Then == "off")
            Clipboard.SetClearSeconds(0);
        // Five ticks are more than the two seconds of any row, so each row has reached its end
        // before the checks.
        for (int Tick = 0; Tick < 5; ++Tick)
            Clipboard.Tick();
        Clipboard.ClearNow(); // exit, Close and lock clear only Keyfold's own copy
        QCOMPARE(ClipboardText(), Left);
        QVERIFY(!Clipboard.Timer()->isActive());
        if (Then == "image")
            QVERIFY(System->mimeData()->hasImage());
    }

    // A second copy starts the time again; the user's copy stops the countdown and empties
    // the status line.
    void NewCopyRestartsUsersCopyStops() {
        TSecretClipboard Clipboard;
        QSignalSpy Status(&Clipboard, &TSecretClipboard::Status);
        Clipboard.SetClearSeconds(2);
        CopySecret(QStringLiteral("one"));
        Clipboard.Tick();
        CopySecret(QStringLiteral("two"));
        // The second copy resets the count to the full 2 seconds, so the one tick after it leaves
        // "two" in place.
        QCOMPARE(Clipboard.SecondsLeft(), 2);
        Clipboard.Tick();
        QCOMPARE(ClipboardText(), QStringLiteral("two"));
        // Text set outside TSecretClipboard counts as the user's own copy and ends the countdown.
        QApplication::clipboard()->setText(QStringLiteral("mine"));
        QVERIFY(!Clipboard.Timer()->isActive());
        // The last status is an empty string, which empties the status line.
        QCOMPARE(Status.last().first().toString(), QString());
        QVERIFY(!Clipboard.HoldsSecret());
    }

    void ClearNowWhenOn() {
        TSecretClipboard Clipboard;
        Clipboard.SetClearSeconds(30);
        CopySecret(QStringLiteral("login"));
        // ClearNow empties the clipboard at once, without waiting for the 30 seconds.
        Clipboard.ClearNow();
        QCOMPARE(ClipboardText(), QString());
        QVERIFY(!Clipboard.Timer()->isActive());
        // Switched on after the copy: the copy is still Keyfold's and goes at once.
        Clipboard.SetClearSeconds(0);
        CopySecret(QStringLiteral("login"));
        Clipboard.SetClearSeconds(5);
        Clipboard.ClearNow();
        QCOMPARE(ClipboardText(), QString());
    }
};

QTEST_MAIN(TestSecretClipboard)
#include "tst_secret_clipboard.moc"
