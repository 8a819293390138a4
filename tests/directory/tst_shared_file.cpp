// TSharedFile's states: each row is a story of what happens to the file, and after every step
// the state (and what React or a write answers) that the story must reach.
#include "container/errors.h"
#include "directory/shared_file.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using TState = TSharedFile::TState;
using TReaction = TSharedFile::TReaction;
using TWrite = TSharedFile::TWrite;

// A failed QVERIFY returns from Put only, so the calling test goes on but is already marked
// failed.
void Put(const QString &Path, const QByteArray &Bytes) {
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
}

// ReportMissing falls out of the switch to the shared return, and so does any value no case names.
const char *ReactionName(TReaction Reaction) {
    switch (Reaction) {
    case TReaction::Nothing:
        return "Nothing";
    case TReaction::Read:
        return "Read";
    case TReaction::AskThenRead:
        return "AskThenRead";
    case TReaction::ReportMissing:
        break;
    }
    return "ReportMissing";
}

// As in ReactionName, ReadOnly and any unnamed value reach the final return.
const char *WriteName(TWrite Write) {
    switch (Write) {
    case TWrite::Written:
        return "Written";
    case TWrite::Changed:
        return "Changed";
    case TWrite::Missing:
        return "Missing";
    case TWrite::Damaged:
        return "Damaged";
    case TWrite::ReadOnly:
        break;
    }
    return "ReadOnly";
}
} // namespace

class TestSharedFile : public QObject {
    Q_OBJECT
private slots:
    // Steps: "open", "theirs" (another program writes), "delete", "read-failed" (the file
    // as it is now does not read), "overwrite", "keep", "mark", "close", "ask" (a question
    // is open while React is asked), "write" (ours), "write-fails" (ours, throwing half-way);
    // each followed by "=State" and, for React and writes, "/Answer".
    void Transitions_data() {
        // Each row is one string of space-separated "action=expected" steps. Any action
        // Transitions does not know fails the row with "unknown step".
        QTest::addColumn<QString>("Story");
        QTest::newRow("quiet") << "open=Open react=Open/Nothing write=Open/Written "
                                  "react=Open/Nothing close=Closed react=Closed/Nothing";
        // Another program's write makes React answer Read, or AskThenRead when asked while
        // editing. Our write is then refused as Changed until Overwrite accepts the disk, after
        // which it goes through.
        QTest::newRow("another program writes")
            << "open=Open theirs=Open react=Open/Read edit=Open/AskThenRead "
               "write=Open/Changed overwrite=Open write=Open/Written";
        // After a deletion React reports it, MarkChanged moves to ChangedOutside, and a write
        // answers Missing until Overwrite.
        QTest::newRow("deleted") << "open=Open delete=Open react=Open/ReportMissing "
                                    "mark=ChangedOutside write=ChangedOutside/Missing "
                                    "overwrite=Open write=Open/Written react=Open/Nothing";
        QTest::newRow("damaged, then written over")
            << "open=Open theirs=Open read-failed=Damaged react=Damaged/Nothing "
               "write=Damaged/Damaged overwrite=Open write=Open/Written react=Open/Nothing";
        // KeepDamaged makes the state ReadOnly, where writes are refused. Only a later outside
        // change followed by a successful Read returns it to Open.
        QTest::newRow("damaged, kept, then readable")
            << "open=Open theirs=Open read-failed=Damaged keep=ReadOnly "
               "write=ReadOnly/ReadOnly react=ReadOnly/Nothing theirs=ReadOnly "
               "react=ReadOnly/Read read=Open write=Open/Written";
        QTest::newRow("damaged, changed again before the save")
            << "open=Open theirs=Open read-failed=Damaged theirs=Damaged "
               "write=Damaged/Changed read-failed=Damaged write=Damaged/Damaged";
        // A write that throws half-way has still changed the file by our own hand, and React must
        // answer Nothing afterward rather than taking it for another program's change.
        QTest::newRow("own failed write is no outside change")
            << "open=Open write-fails=Open react=Open/Nothing write=Open/Written";
        // Inside Ask the state is Asking and React answers Nothing despite the outside change;
        // once the question is over it answers Read.
        QTest::newRow("asking holds the watch")
            << "open=Open theirs=Open ask=Open/Nothing react=Open/Read close=Closed";
    }
    void Transitions() {
        QFETCH(QString, Story);
        // Each row gets its own temporary folder and a file holding "first" before any step runs.
        QTemporaryDir Dir;
        const QString Path = Dir.filePath(QStringLiteral("f.psw"));
        Put(Path, "first");
        TSharedFile Shared;
        // Round grows on every write, ours or theirs, so no two writes leave the same content.
        int Round = 0;
        for (const QString &Step : Story.split(QLatin1Char(' '))) {
            const QString Action = Step.section(QLatin1Char('='), 0, 0);
            // Both parts split at the first '=': "write=Open/Written" gives Action "write" and
            // Expected "Open/Written".
            const QString Expected = Step.section(QLatin1Char('='), 1);
            QString Answer;
            // With Fails set, the callback throws EInOutError after the bytes are written, which
            // models a save that broke half-way; the second argument is passed empty.
            const auto Write = [&](bool Fails) {
                return WriteName(Shared.WriteUnlessChanged(
                    [&] {
                        Put(Path, "ours " + QByteArray::number(++Round));
                        if (Fails)
                            throw EInOutError("half written");
                    },
                    {}));
            };
            if (Action == "open") {
                Shared.BecomeOpen(Path, TFileIdentity::Of(Path));
            } else if (Action == "theirs") {
                Put(Path, "theirs " + QByteArray::number(++Round));
            } else if (Action == "delete") {
                QVERIFY(QFile::remove(Path));
            } else if (Action == "read-failed") {
                // OnDisk() gives the file's identity as it is now, which ReadFailed, Read and
                // Overwrite then take as the state they saw.
                Shared.ReadFailed(Shared.OnDisk());
            } else if (Action == "read") {
                Shared.Read(Shared.OnDisk());
            } else if (Action == "overwrite") {
                Shared.Overwrite(Shared.OnDisk());
            } else if (Action == "keep") {
                Shared.KeepDamaged();
            } else if (Action == "mark") {
                Shared.MarkChanged();
            } else if (Action == "close") {
                Shared.Close();
            } else if (Action == "react" || Action == "edit") {
                // "edit" asks React with true, the same question put while the user is editing.
                Answer = ReactionName(Shared.React(Action == "edit"));
            } else if (Action == "ask") {
                TState During = TState::Closed;
                // The callback runs while the question is open; it records the state and asks
                // React from inside, and the row's "/Nothing" comes from that inner call.
                Shared.Ask([&]() -> std::optional<bool> {
                    During = Shared.State();
                    Answer = ReactionName(Shared.React(false));
                    return true;
                });
                QCOMPARE(During, TState::Asking);
            } else if (Action == "write") {
                Answer = Write(false);
            } else if (Action == "write-fails") {
                QVERIFY_THROWS_EXCEPTION(EInOutError, Write(true));
            } else {
                QFAIL(qPrintable("unknown step " + Action));
            }
            // Only steps that set Answer add "/Answer", which matches the row format where only
            // React and writes carry one.
            QString Got = TSharedFile::StateName(Shared.State());
            if (!Answer.isEmpty())
                Got += QLatin1Char('/') + Answer;
            QVERIFY2(Got == Expected, qPrintable(QStringLiteral("%1: got %2").arg(Step, Got)));
        }
    }

    // The watch follows the file across its folder deleted and made anew, and across the
    // file written anew there.
    void WatchFollowsARecreatedFolder() {
        QTemporaryDir Dir;
        const QString Folder = Dir.filePath(QStringLiteral("sub"));
        // The file sits in a subfolder so the whole folder can be removed and made again.
        const QString Path = Folder + QStringLiteral("/f.psw");
        QVERIFY(QDir().mkpath(Folder));
        Put(Path, "first");
        TSharedFile Shared;
        Shared.BecomeOpen(Path, TFileIdentity::Of(Path));
        QSignalSpy Changed(&Shared, &TSharedFile::WatchChanged);
        QVERIFY(QDir(Folder).removeRecursively());
        // Removing the folder must emit WatchChanged within five seconds, and the watch then falls
        // back to the temporary folder above it.
        QVERIFY(Changed.wait(5000));
        QCOMPARE(Shared.Watch().Watched(), QStringList({Dir.path()}));
        QVERIFY(QDir().mkpath(Folder));
        // Polling is needed because the watch notices the new folder asynchronously.
        QTRY_VERIFY_WITH_TIMEOUT(Shared.Watch().Watched().contains(Folder), 5000);
        // The window writes the file anew; then another program changes it.
        Shared.Overwrite(Shared.OnDisk());
        QCOMPARE(Shared.WriteUnlessChanged([&] { Put(Path, "ours"); }, {}), TWrite::Written);
        QVERIFY(Shared.Watch().Watched().contains(Path));
        Changed.clear();
        // Signals from our own write are cleared before and after waiting twice SettleMs, so the
        // next signal can only come from the outside write.
        QTest::qWait(TFileWatch::SettleMs * 2); // the window's own write settles first
        Changed.clear();
        Put(Path, "theirs");
        QVERIFY(Changed.wait(5000));
        QCOMPARE(Shared.React(false), TReaction::Read);
    }
};

// Nothing here needs widgets, so the test runs under a non-GUI main.
QTEST_GUILESS_MAIN(TestSharedFile)
#include "tst_shared_file.moc"
