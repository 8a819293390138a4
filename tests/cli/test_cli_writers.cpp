// Two writers on one file: keyfold-cli takes the file's lock around its change, and a change
// that finds the file written by another program since it read it is made again on what that
// program wrote; no change is lost.
#include "cli/paused_cli.h"
#include "cli_helpers.h"
#include "directory/file_guard.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
QStringList Records(const TDirNode &Group) {
    QStringList Titles;
    for (const auto &Child : Group.Children)
        if (Child->IsRecord())
            Titles << Child->Text;
    return Titles;
}
// Pairs of "add Work/r<pair>-<side>" started together, one through each name; every one
// must succeed. The answer waits in a file, so both writers read it at once (a pipe would be
// filled by this process one writer after the other).
void AddInPairs(int Pairs, const QString &First, const QString &Second, const QString &Answer) {
    {
        QFile Out(Answer);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write("master\n");
    }
    const QString Program = QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold-cli");
    for (int Pair = 0; Pair < Pairs; ++Pair) {
        QProcess Writers[2];
        for (int Side = 0; Side < 2; ++Side) {
            Writers[Side].setStandardInputFile(Answer);
            Writers[Side].start(Program, {"add", Side ? Second : First,
                                          QStringLiteral("Work/r%1-%2").arg(Pair).arg(Side)});
        }
        for (QProcess &Writer : Writers) {
            ASSERT_TRUE(Writer.waitForFinished(60000));
            ASSERT_EQ(Writer.exitCode(), 0) << Writer.readAllStandardError().toStdString();
        }
    }
}
} // namespace

// The first writer has read the file and waits for its next answer while a second keyfold-cli
// adds a record; both changes are in the file afterwards, sealed with the final password.
TEST(CliWriters, AChangeHeldAtItsQuestionKeepsTheOtherWritersChange) {
    struct Case {
        const char *Name;
        QStringList Args;
        QByteArray Rest;
        QString Password; // the file's password at the end
        std::function<void(const TDirectoryModel &)> Check;
    } Cases[] = {
        {"add -p",
         {"add", "Work/Held", "-p"},
         "heldpw\n",
         "master",
         [](const TDirectoryModel &Model) {
             const TDirNode *Held = Find(Model.Root(), {"Work", "Held"});
             ASSERT_TRUE(Held && Held->IsRecord());
             EXPECT_EQ(Held->Record->Password, "heldpw");
         }},
        {"edit -p",
         {"edit", "Mail/Example mailbox", "-p"},
         "changed\n",
         "master",
         [](const TDirectoryModel &Model) {
             const TDirNode *Mailbox = Find(Model.Root(), {"Mail", "Example mailbox"});
             ASSERT_TRUE(Mailbox);
             EXPECT_EQ(Mailbox->Record->Password, "changed");
         }},
        {"passwd",
         {"passwd"},
         "newmaster\nnewmaster\n",
         "newmaster",
         [](const TDirectoryModel &) {}},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        const TSampleFile File;
        TPausedCli First(QStringList(C.Args).mid(0, 1) << File.Path() << C.Args.mid(1), "master\n");
        const TCliRun Second = File.Run({"add", "Mail/Second"});
        ASSERT_EQ(Second.Code, 0) << Second.Err.toStdString();
        const auto [Code, Err] = First.Finish(C.Rest);
        ASSERT_EQ(Code, 0) << Err.toStdString();
        const TLoaded Loaded = Load(File.Path(), C.Password);
        ASSERT_EQ(Loaded.Outcome, TLoadOutcome::Loaded);
        EXPECT_TRUE(Find(Loaded.Model->Root(), {"Mail", "Second"}));
        C.Check(*Loaded.Model);
    }
}

// A change held while another keyfold-cli changes the master password cannot read the file
// again: it says so and leaves the file as the other one wrote it.
TEST(CliWriters, AChangeAfterAnotherPasswordFailsAndWritesNothing) {
    const TSampleFile File;
    TPausedCli First({"add", File.Path(), "Work/Held", "-p"}, "master\n");
    ASSERT_EQ(File.Run({"passwd"}, "master\nnewmaster\nnewmaster\n").Code, 0);
    const QByteArray Written = File.Bytes();
    const auto [Code, Err] = First.Finish("heldpw\n");
    EXPECT_EQ(Code, 1);
    EXPECT_TRUE(Err.contains("изменён другой программой")) << Err.toStdString();
    EXPECT_EQ(File.Bytes(), Written);
}

// Pairs of adds started together: every record arrives, every command reports success.
TEST(CliWriters, ConcurrentAddsLoseNothing) {
    constexpr int Pairs = 50;
    const TSampleFile File;
    AddInPairs(Pairs, File.Path(), File.Path(), File.Path() + QStringLiteral(".answer"));
    const TLoaded Loaded = Load(File.Path(), "master");
    const TDirNode *Work = Find(Loaded.Model->Root(), {"Work"});
    ASSERT_TRUE(Work);
    EXPECT_EQ(Records(*Work).size(), 1 + 2 * Pairs);
}

// Writers that reach one file by other names (a symbolic link, a hard link in another folder)
// share its lock, and writers of a strongly protected file derive its key outside the lock:
// pairs of adds started together lose nothing.
TEST(CliWriters, ConcurrentAddsThroughOtherNamesLoseNothing) {
    const struct {
        const char *Name;
        int Pairs;
        bool Strong;
        std::function<bool(const QString &, const QString &)> MakeName;
    } Cases[] = {
        {"symbolic link", 12, false,
         [](const QString &F, const QString &N) { return QFile::link(F, N); }},
        {"hard link", 12, false,
         [](const QString &F, const QString &N) {
             return ::link(QFile::encodeName(F), QFile::encodeName(N)) == 0;
         }},
        {"strong protection", 4, true,
         [](const QString &F, const QString &N) { return QFile::link(F, N); }},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        const TSampleFile File;
        if (C.Strong) {
            const TLoaded Sample = Load(File.Path(), "master");
            SaveDirectory(File.Path(), NewSealKey("master", 2), *Sample.Model, {});
        }
        const QTemporaryDir Other;
        const QString OtherName = Other.filePath(QStringLiteral("other.psw"));
        ASSERT_TRUE(C.MakeName(File.Path(), OtherName));
        AddInPairs(C.Pairs, File.Path(), OtherName, Other.filePath(QStringLiteral("answer")));
        const TLoaded Loaded = Load(File.Path(), "master");
        const TDirNode *Work = Find(Loaded.Model->Root(), {"Work"});
        ASSERT_TRUE(Work);
        EXPECT_EQ(Records(*Work).size(), 1 + 2 * C.Pairs);
        EXPECT_EQ(QDir(QFileInfo(File.Path()).absolutePath())
                      .entryList(QDir::Hidden | QDir::Files)
                      .size(),
                  1);
    }
}

// A lock that another program holds for longer than the wait: exit 1, a clear message, the
// file untouched. (A lock whose program is gone is taken over at once.)
TEST(CliWriters, ABusyFileIsLeftAloneAfterTheWait) {
    const TSampleFile File;
    const QByteArray Before = File.Bytes();
    TFileLock Held(File.Path());
    ASSERT_EQ(Held.Lock(0), TFileLock::Locked);
    QElapsedTimer Clock;
    Clock.start();
    const TCliRun Run = File.Run({"add", "Mail/Late"});
    EXPECT_GE(Clock.elapsed(), TFileLock::WaitMs - 500);
    EXPECT_EQ(Run.Code, 1);
    EXPECT_TRUE(Run.Err.contains("занят другой программой")) << Run.Err.toStdString();
    EXPECT_EQ(File.Bytes(), Before);
}

// A file that a write in place left half-written, beside the complete copy of its new content:
// every command says so and how to restore it; the file and the copy stay as they are.
TEST(CliWriters, AHalfWrittenFileNamesItsCompleteCopy) {
    const TSampleFile File;
    const QByteArray Whole = File.Bytes();
    const QString Copy =
        QFileInfo(File.Path()).absolutePath() + QStringLiteral("/.sample.psw.keyfold-saved-Ab12Cd");
    {
        QFile Out(Copy);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Whole);
        QFile Damaged(File.Path());
        ASSERT_TRUE(Damaged.open(QIODevice::ReadWrite));
        Damaged.seek(Whole.size() / 2);
        Damaged.write(QByteArray(16, 'x'));
    }
    const QByteArray Damaged = File.Bytes();
    for (const QStringList &Args : {QStringList{"ls"}, QStringList{"mkdir", "New"}}) {
        const TCliRun Run = File.Run(Args);
        EXPECT_EQ(Run.Code, 1);
        EXPECT_TRUE(Run.Err.contains(QStringLiteral("не открывается")) &&
                    Run.Err.contains(QStringLiteral("cp -- '%1' '%2'").arg(Copy, File.Path())))
            << Run.Err.toStdString();
    }
    EXPECT_EQ(File.Bytes(), Damaged);
    EXPECT_EQ(FileBytes(Copy), Whole);
}
