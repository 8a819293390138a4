#include "shell/kfiles.h"
#include "shell/service.h"
#include "shell/settings.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test gets a configuration folder of its own, never the user's.
class ShellSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
    QTemporaryDir Config;
};

QString FileText(const QString &Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

} // namespace

TEST_F(ShellSettings, OneFixedFileInTheConfigurationFolder) {
    const QString Expected = Config.path() + "/Keyfold/Keyfold.ini";
    EXPECT_EQ(SettingsFileName(), Expected);
    const QString Here = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    EXPECT_EQ(SettingsFileName(), Expected);
    QDir::setCurrent(Here);
}

TEST_F(ShellSettings, MissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
    EXPECT_EQ(ReadSetting("start", "last_file"), "");
    EXPECT_EQ(ReadSetting("start", "last_file", "fallback"), "fallback");
    EXPECT_FALSE(QFile::exists(SettingsFileName()));

    WriteSetting("start", "last_file", "/home/u/Пароли 1.psw");
    WriteSetting("start", "last_file", "/home/u/новый.psw");
    EXPECT_EQ(ReadSetting("start", "last_file"), "/home/u/новый.psw");
    const QString Text = FileText(SettingsFileName());
    EXPECT_EQ(Text.count("last_file="), 1) << Text.toStdString();
    EXPECT_EQ(Text.count("[start]"), 1) << Text.toStdString();
}

TEST_F(ShellSettings, UnwritablePlaceRaisesWithTheFileName) {
    QFile InTheWay(Config.path() + "/Keyfold"); // a file where the folder should be
    ASSERT_TRUE(InTheWay.open(QIODevice::WriteOnly));
    InTheWay.close();
    try {
        WriteSetting("start", "last_file", "/x.psw");
        ADD_FAILURE() << "no error";
    } catch (const ESettingsError &E) {
        EXPECT_EQ(QString::fromUtf8(E.what()), "Unable to write to " + SettingsFileName());
    }
}

TEST(ShellFiles, ProgramPathFolderAndSizes) {
    const QString Exe = ExeFileName();
    EXPECT_TRUE(Exe.endsWith("/shell_gtest")) << Exe.toStdString();
    EXPECT_EQ(ExeDirectory() + "shell_gtest", Exe);
    EXPECT_EQ(DirectoryPart("/opt/keyfold/keyfold"), "/opt/keyfold/");
    EXPECT_EQ(DirectoryPart("keyfold"), "keyfold");
    EXPECT_EQ(DirectoryPart("/"), "/");

    QTemporaryDir Dir;
    QFile File(Dir.filePath("f.psw"));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QByteArray(2416, 'x'));
    File.close();
    EXPECT_EQ(FileSizeOf(File.fileName()), 2416);
    EXPECT_EQ(FileSizeOf(Dir.filePath("missing")), -1);
}

TEST(ShellOpen, GoesThroughTheHandler) {
    QStringList Opened;
    SetShellOpenHandler(
        [&](const QString &Target, const QString &Verb) { Opened << Verb + " " + Target; });
    ShellOpen("mailto:keyfold@example.org?subject=Keyfold", "open");
    SetShellOpenHandler({});
    EXPECT_EQ(Opened, QStringList{"open mailto:keyfold@example.org?subject=Keyfold"});
}
