// Under umask 000 every file and folder that holds the user's data or settings is still the
// user's alone.
#include "container/private_file.h"
#include "directory/directory_file.h"
#include "directory/file_guard.h"
#include "shell/settings.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
unsigned ModeOf(const QString &Path) {
    struct stat Info {};
    if (stat(QFile::encodeName(Path).constData(), &Info) != 0)
        return 01000; // missing
    return Info.st_mode & 07777;
}

class TUmask {
public:
    explicit TUmask(mode_t Mask) : FOld(umask(Mask)) {}
    ~TUmask() { umask(FOld); }

private:
    mode_t FOld;
};
} // namespace

TEST(PrivateModes, UnderUmaskZero) {
    QTemporaryDir Dir;
    const QByteArray OldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString Config = Dir.filePath("home/.config");
    qputenv("XDG_CONFIG_HOME", Config.toUtf8());
    const TUmask Open(0);

    // The settings: a write makes the folder and the file private, also when an older
    // program left them open to everyone.
    WriteSetting("start", "last_file", "/x.psw");
    const QString Settings = SettingsFileName();
    EXPECT_EQ(ModeOf(QFileInfo(Settings).absolutePath()), 0700u);
    EXPECT_EQ(ModeOf(Settings), 0600u);
    ASSERT_EQ(chmod(QFile::encodeName(Settings).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(QFileInfo(Settings).absolutePath()).constData(), 0777), 0);
    WriteOptions(TOptions{});
    EXPECT_EQ(ModeOf(QFileInfo(Settings).absolutePath()), 0700u);
    EXPECT_EQ(ModeOf(Settings), 0600u);
    qputenv("XDG_CONFIG_HOME", OldConfig);

    // A directory file and its lock while a write holds it.
    const QString File = Dir.filePath("f.psw");
    SaveDirectory(File, NewSealKey("pass", 1), TDirectoryModel(), TWindowGeometry{});
    EXPECT_EQ(ModeOf(File), 0600u);
    {
        TFileLock Lock(File);
        ASSERT_EQ(Lock.Lock(), TFileLock::Locked);
        EXPECT_EQ(ModeOf(TFileLock::LockFileName(File)), 0600u);
    }

    // An exported file: new, or replacing one that was readable by everyone.
    const QString Export = Dir.filePath("export.csv");
    WritePrivateFile(QFile::encodeName(Export).toStdString(), "a,b\n");
    EXPECT_EQ(ModeOf(Export), 0600u);
    ASSERT_EQ(chmod(QFile::encodeName(Export).constData(), 0644), 0);
    WritePrivateFile(QFile::encodeName(Export).toStdString(), "c,d\n");
    EXPECT_EQ(ModeOf(Export), 0600u);
    QFile Back(Export);
    ASSERT_TRUE(Back.open(QIODevice::ReadOnly));
    EXPECT_EQ(Back.readAll(), "c,d\n");
}

TEST(PrivateModes, FoldersMadeOnTheWayAreAllPrivateAndOthersAreLeftAlone) {
    QTemporaryDir Dir;
    const TUmask Open(0);
    ASSERT_EQ(chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
    const QString Deep = Dir.filePath("a/b/c");
    ASSERT_TRUE(MakePrivateFolder(QFile::encodeName(Deep).toStdString()));
    for (const QString &Made : {Dir.filePath("a"), Dir.filePath("a/b"), Deep})
        EXPECT_EQ(ModeOf(Made), 0700u) << Made.toStdString();
    EXPECT_EQ(ModeOf(Dir.path()), 0755u); // an existing parent is not ours to change
    QFile(Dir.filePath("plain")).open(QIODevice::WriteOnly);
    EXPECT_FALSE(MakePrivateFolder(QFile::encodeName(Dir.filePath("plain")).toStdString()));
}
