// What the window and keyfold-cli rely on to share a file: the file's identity tells every
// kind of write apart from none, and a node is found again by its path of names.
#include "container/errors.h"
#include "directory/file_guard.h"
#include "directory/node_path.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void Write(const QString &Path, const QByteArray &Bytes, QIODevice::OpenMode Mode) {
    QFile File(Path);
    ASSERT_TRUE(File.open(Mode));
    File.write(Bytes);
}
} // namespace

TEST(FileGuard, EveryWriteChangesTheIdentity) {
    QTemporaryDir Folder;
    const QString Path = Folder.filePath("a.psw");
    EXPECT_EQ(TFileIdentity::Of(Path).Kind, TFileIdentity::Missing);
    Write(Path, "one", QIODevice::WriteOnly);
    const TFileIdentity First = TFileIdentity::Of(Path);
    EXPECT_EQ(First.Kind, TFileIdentity::File);
    EXPECT_EQ(TFileIdentity::Of(Path), First); // looking changes nothing

    // written in place (a program that does not rename; a write of the same length within
    // one tick of the file system's clock would not be seen)
    Write(Path, "three", QIODevice::ReadWrite);
    const TFileIdentity InPlace = TFileIdentity::Of(Path);
    EXPECT_NE(InPlace, First);
    // the same bytes renamed over it (an atomic save)
    const QString Temp = Folder.filePath("a.tmp");
    Write(Temp, "three", QIODevice::WriteOnly);
    ASSERT_EQ(::rename(QFile::encodeName(Temp), QFile::encodeName(Path)), 0);
    EXPECT_NE(TFileIdentity::Of(Path), InPlace);

    ASSERT_TRUE(QFile::remove(Path));
    ASSERT_TRUE(QDir(Folder.path()).mkdir("a.psw"));
    EXPECT_EQ(TFileIdentity::Of(Path).Kind, TFileIdentity::Other);
    EXPECT_EQ(TFileIdentity::Of(Folder.filePath("a.psw/x/y")).Kind, TFileIdentity::Missing);
}

TEST(FileGuard, OneHolderAtATime) {
    QTemporaryDir Folder;
    const QString Path = Folder.filePath("a.psw");
    {
        TFileLock First(Path);
        ASSERT_EQ(First.Lock(0), TFileLock::Locked);
        EXPECT_TRUE(QFile::exists(TFileLock::LockFileName(Path)));
    }
    EXPECT_FALSE(QFile::exists(TFileLock::LockFileName(Path))); // only while a write runs
    EXPECT_EQ(TFileLock(Folder.filePath("missing/a.psw")).Lock(0), TFileLock::Unavailable);
}

// Every name that reaches one file shares its lock: the file itself, a symbolic link to it, a
// hard link elsewhere, a path through a linked folder, and for a file not there yet its name
// through a linked folder.
TEST(FileGuard, OneLockWhateverNameReachesTheFile) {
    QTemporaryDir Folder;
    QDir Dir(Folder.path());
    ASSERT_TRUE(Dir.mkdir("real") && Dir.mkdir("other"));
    const QString Real = Folder.filePath("real/a.psw");
    Write(Real, "one", QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(Real, Folder.filePath("link.psw")));
    ASSERT_TRUE(QFile::link(Folder.filePath("real"), Folder.filePath("linked-folder")));
    ASSERT_EQ(::link(QFile::encodeName(Real), QFile::encodeName(Folder.filePath("other/a.psw"))),
              0);
    const auto Excludes = [](const QString &Holder, const QString &Other) {
        TFileLock Held(Holder);
        ASSERT_EQ(Held.Lock(0), TFileLock::Locked);
        EXPECT_EQ(TFileLock(Other).Lock(0), TFileLock::Busy);
    };
    for (const char *Name : {"link.psw", "other/a.psw", "linked-folder/a.psw"}) {
        SCOPED_TRACE(Name);
        Excludes(Real, Folder.filePath(Name));
        Excludes(Folder.filePath(Name), Real);
    }
    TFileLock New(Folder.filePath("real/new.psw"));
    ASSERT_EQ(New.Lock(0), TFileLock::Locked);
    EXPECT_EQ(TFileLock(Folder.filePath("linked-folder/new.psw")).Lock(0), TFileLock::Busy);
}

// A lock file left behind by a writer that died (empty, or with any text) holds nobody up; a
// folder or a link in its place is reported with its path and the way out.
TEST(FileGuard, OddLockFiles) {
    QTemporaryDir Folder;
    const QString Path = Folder.filePath("a.psw");
    for (const QByteArray &Left : {QByteArray(), QByteArray("garbage\n\x01\xff"),
                                   QByteArray("999999\nkeyfold\nelsewhere\n")}) {
        Write(TFileLock::LockFileName(Path), Left, QIODevice::WriteOnly);
        TFileLock Lock(Path);
        EXPECT_EQ(Lock.Lock(0), TFileLock::Locked);
    }
    ASSERT_TRUE(QDir(Folder.path()).mkdir("a.psw.lock"));
    try {
        TFileLock(Path).Lock(0);
        ADD_FAILURE() << "a folder in the lock's place was not reported";
    } catch (const EInOutError &Error) {
        const QString Message = QString::fromUtf8(Error.what());
        EXPECT_TRUE(Message.contains(TFileLock::LockFileName(Path)) &&
                    Message.contains(QStringLiteral("Удалите эту папку")))
            << Error.what();
    }
    ASSERT_TRUE(QDir(Folder.path()).rmdir("a.psw.lock"));
    ASSERT_TRUE(QFile::link(Folder.filePath("elsewhere"), TFileLock::LockFileName(Path)));
    EXPECT_THROW(TFileLock(Path).Lock(0), EInOutError);
    EXPECT_FALSE(QFile::exists(Folder.filePath("elsewhere"))); // nothing made through the link
}

TEST(NodePath, FindsTheNodeAgainOrItsDeepestGroup) {
    TDirectoryModel Model;
    const QModelIndex Mail = Model.AddGroup({}, "Mail");
    const QModelIndex Inner = Model.AddGroup(Mail, "Inner");
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = "Box";
    const QModelIndex Box = Model.AddRecord(Inner, std::move(Record));
    Model.AddGroup({}, "Work");
    EXPECT_EQ(NodePath(Model, Box), QStringList({"Mail", "Inner", "Box"}));
    EXPECT_EQ(FindNodePath(Model, {"Mail", "Inner", "Box"}), Box);
    EXPECT_EQ(FindNodePath(Model, {"Mail", "Inner", "Gone"}), Inner);
    EXPECT_FALSE(FindNodePath(Model, {"Gone"}).isValid());
    EXPECT_TRUE(NodePath(Model, {}).isEmpty());

    const auto Taken = Model.TakeNodes();
    EXPECT_EQ(Taken.size(), 2u);
    EXPECT_EQ(Model.rowCount(), 0);
    EXPECT_EQ(Model.NodeCount(), 0);
}
