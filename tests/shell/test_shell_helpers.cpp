/*
 * Tests for the shell's settings file, option parsing, program paths, conversion of stored links
 * to URLs and fitting a stored geometry to the screens. The ShellSettings fixture points
 * XDG_CONFIG_HOME at a new temporary folder before each test and unsets it afterwards. Every
 * settings call in those tests therefore resolves to Keyfold/Keyfold.ini inside that folder.
 * Options are checked by writing raw ini text and reading it back through ReadOptions, one key at
 * a time, while the other keys are absent and must keep their defaults. The remaining tests call
 * plain functions or a replaceable open handler and need no fixture.
 */
#include "shell/kfiles.h"
#include "shell/screen_fit.h"
#include "shell/service.h"
#include "shell/settings.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test gets a configuration folder of its own, never the user's.
class ShellSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // If the folder could not be made, the test stops here, before the environment points
        // anywhere.
        ASSERT_TRUE(Config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
    QTemporaryDir Config;
};

QString FileText(const QString &Name) {
    QFile File(Name);
    // A missing or unreadable file reads as an empty string, so the count checks fail with the
    // text shown instead of erroring here.
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

} // namespace

// The name comes from the environment alone; changing the working folder, then restoring it, must
// not move it.
TEST_F(ShellSettings, OneFixedFileInTheConfigurationFolder) {
    const QString Expected = Config.path() + "/Keyfold/Keyfold.ini";
    EXPECT_EQ(SettingsFileName(), Expected);
    const QString Here = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    EXPECT_EQ(SettingsFileName(), Expected);
    QDir::setCurrent(Here);
}

// Before any write, reading gives the supplied fallback, or an empty string without one, and no
// file is created. Two writes to one key leave a single key line and a single section header
// holding the second value, with Cyrillic letters and spaces intact.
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
    // A plain file named Keyfold blocks the folder, so the write cannot make its parent and must
    // throw ESettingsError with the full settings file name.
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

// One ini value of each option, read through ReadOptions: anything but a whole number in
// range is the option's default, and the other options keep theirs.
struct TOptionCase {
    const char *Value; // nullptr: the key is missing
    int Clipboard;     // what each option reads when its key holds Value
    int Idle;
    int Format;
};

// Traced from the table: 3600 is accepted for the clipboard option but not for idle, while 1440 is
// accepted for both. file_format reads only 1 or 2, and anything else gives 1. A leading plus and
// surrounding spaces still count as a whole number. Negative numbers, fractions, trailing letters,
// overflowing digits, lists and serialized values give the default.
const TOptionCase OptionCases[] = {
    {nullptr, 0, 0, 1},
    {"0", 0, 0, 1},
    {"1", 1, 1, 1},
    {"2", 2, 2, 2},
    {"30", 30, 30, 1},
    {" 45 ", 45, 45, 1},
    {"+7", 7, 7, 1},
    {"-5", 0, 0, 1},
    {"abc", 0, 0, 1},
    {"12abc", 0, 0, 1},
    {"1.5", 0, 0, 1},
    {"", 0, 0, 1},
    {"3600", 3600, 0, 1},
    {"1440", 1440, 1440, 1},
    {"3601", 0, 0, 1},
    {"99999999999999999999", 0, 0, 1},
    {"5, 6", 0, 0, 1},             // a list to QSettings
    {"@Variant(\\0\\0)", 0, 0, 1}, // a serialized value, no number
};

// For every value and every key, the file is rewritten holding only that key under [options],
// beside a [start] section. Expected therefore takes the case's value for that key and the
// defaults 0, 0 and 1 for the other two.
TEST_F(ShellSettings, OptionsReadTheirDefaultForAnythingOutOfRange) {
    const TOptions Defaults = ReadOptions(); // no file at all
    EXPECT_EQ(Defaults.ClipboardClearSeconds, 0);
    EXPECT_EQ(Defaults.IdleLockMinutes, 0);
    EXPECT_EQ(Defaults.FileFormat, 1);
    const QString Keys[] = {"clipboard_clear_seconds", "idle_lock_minutes", "file_format"};
    for (const TOptionCase &Case : OptionCases)
        for (int Key = 0; Key < 3; ++Key) {
            // The fixture's folder starts empty and QFile does not create folders, so Keyfold must
            // exist before the open.
            QDir().mkpath(Config.path() + "/Keyfold");
            QFile File(SettingsFileName());
            ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
            File.write("[start]\nlast_file=/x.psw\n\n[options]\n");
            if (Case.Value)
                File.write((Keys[Key] + "=" + Case.Value + "\n").toUtf8());
            File.close();
            const TOptions Read = ReadOptions();
            const int Got[] = {Read.ClipboardClearSeconds, Read.IdleLockMinutes, Read.FileFormat};
            const int Expected[] = {Key == 0 ? Case.Clipboard : 0, Key == 1 ? Case.Idle : 0,
                                    Key == 2 ? Case.Format : 1};
            for (int Option = 0; Option < 3; ++Option)
                EXPECT_EQ(Got[Option], Expected[Option])
                    << Keys[Key].toStdString() << "=" << (Case.Value ? Case.Value : "(missing)");
        }
}

// The second WriteOptions replaces every value of the first, including idle back to 0 and format
// back to 1. It leaves the [start] section intact and a single [options] section in which each key
// is a plain number line.
TEST_F(ShellSettings, OptionsWriteBesideTheLastFile) {
    WriteSetting("start", "last_file", "/home/u/a.psw");
    WriteOptions({15, 10, 2});
    WriteOptions({20, 0, 1});
    const TOptions Read = ReadOptions();
    EXPECT_EQ(Read.ClipboardClearSeconds, 20);
    EXPECT_EQ(Read.IdleLockMinutes, 0);
    EXPECT_EQ(Read.FileFormat, 1);
    EXPECT_EQ(ReadSetting("start", "last_file"), "/home/u/a.psw");
    const QString Text = FileText(SettingsFileName());
    EXPECT_EQ(Text.count("[options]"), 1) << Text.toStdString();
    EXPECT_TRUE(Text.contains("clipboard_clear_seconds=20\n")) << Text.toStdString();
    EXPECT_TRUE(Text.contains("idle_lock_minutes=0\n")) << Text.toStdString();
    EXPECT_TRUE(Text.contains("file_format=1\n")) << Text.toStdString();
}

TEST_F(ShellSettings, UnreadableOrDamagedFileGivesTheDefaults) {
    // With a folder at the file's path nothing can be read, yet ReadOptions returns the defaults
    // instead of raising. The same holds after the folder is replaced by a file of damaged bytes.
    ASSERT_TRUE(QDir().mkpath(SettingsFileName())); // a folder where the file should be
    TOptions Read = ReadOptions();
    EXPECT_EQ(Read.ClipboardClearSeconds, 0);
    EXPECT_EQ(Read.IdleLockMinutes, 0);
    EXPECT_EQ(Read.FileFormat, 1);
    ASSERT_TRUE(QDir().rmdir(SettingsFileName()));
    QFile File(SettingsFileName());
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    static const char Damaged[] = "\0\xff[options\nclipboard_clear_seconds\n=\x01\x02";
    // sizeof counts the literal's terminating NUL, so subtracting one writes exactly the literal's
    // bytes, the embedded leading NUL included.
    File.write(Damaged, sizeof Damaged - 1); // the leading NUL is part of the damage
    File.close();
    Read = ReadOptions();
    EXPECT_EQ(Read.ClipboardClearSeconds, 0);
    EXPECT_EQ(Read.IdleLockMinutes, 0);
    EXPECT_EQ(Read.FileFormat, 1);
}

// ExeDirectory ends with a slash, so the bare name can be appended to it. DirectoryPart keeps
// everything up to and including the last slash and returns a name without any slash unchanged.
// FileSizeOf gives the size in bytes, or -1 for a missing file.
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
    // The handler is cleared before the check so that it, and the list it captures by reference,
    // do not outlive this test.
    SetShellOpenHandler({});
    EXPECT_EQ(Opened, QStringList{"open mailto:keyfold@example.org?subject=Keyfold"});
}

// What a stored link becomes when the record panel opens it.
TEST(ShellOpen, StoredLinksBecomeTheseAddresses) {
    QTemporaryDir Dir;
    const QString File = Dir.filePath("Мои пароли.txt");
    QFile(File).open(QIODevice::WriteOnly);
    const struct {
        QString Link;
        QString Url; // empty: nothing is opened
    } Cases[] = {
        {"https://mail.example.org/inbox?a=1&b=2", "https://mail.example.org/inbox?a=1&b=2"},
        {"mail.example.org", "http://mail.example.org"},
        {"  shop.example.com/path  ", "http://shop.example.com/path"},
        {"ftp.example.net", "ftp://ftp.example.net"},
        {"mailto:keyfold@example.org", "mailto:keyfold@example.org"},
        {"почта.рф", "http://xn--80a1acny.xn--p1ai"},
        {File, QUrl::fromLocalFile(File).toString()},
        {"/no/such/file.txt", "file:///no/such/file.txt"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto &Case : Cases) {
        const QUrl Url = ShellOpenUrl(Case.Link);
        EXPECT_EQ(Url.isValid() ? Url.toString(QUrl::FullyEncoded).toStdString() : "",
                  QUrl(Case.Url).toString(QUrl::FullyEncoded).toStdString())
            << Case.Link.toStdString();
    }
}

// A stored geometry is fitted to the screens: never larger than its screen (down to the
// window's least size), never off every screen, whatever the numbers.
TEST(FitToScreens, KeepsTheWindowWholeOnAScreen) {
    // Traces on the left screen: half off, at 900,600 with 400x500, moves to 1280-400=880 and
    // 800-500=300. Off every screen keeps its size at Current. 1x1 grows to Least, and a
    // non-positive size takes Least at Current. Anything larger than the screen, even INT32_MAX,
    // is cut to 1280x800. The fields are qint64, so INT32_MAX and INT32_MIN pass in unchanged.
    const QRect Left(0, 0, 1280, 800), Right(1280, 0, 1024, 768);
    const QSize Least(350, 380);
    const QPoint Current(100, 50);
    const struct {
        const char *What;
        qint64 X, Y, W, H;
        QRect Expected;
    } Cases[] = {
        {"as stored", 120, 80, 400, 500, {120, 80, 400, 500}},
        {"on the second screen", 1400, 100, 500, 500, {1400, 100, 500, 500}},
        {"larger than its screen", 0, 0, 30000, 30000, {0, 0, 1280, 800}},
        {"the largest numbers", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, {0, 0, 1280, 800}},
        {"off every screen", -5000, 9000, 400, 500, {100, 50, 400, 500}},
        {"half off its screen", 900, 600, 400, 500, {880, 300, 400, 500}},
        {"smaller than the least", 10, 10, 1, 1, {10, 10, 350, 380}},
        {"no size at all", 10, 10, -5, INT32_MIN, {100, 50, 350, 380}},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(FitToScreens(C.X, C.Y, C.W, C.H, {Left, Right}, Left, Current, Least), C.Expected)
            << C.What;
    // A screen smaller than the least size: the least size, at the screen's corner.
    EXPECT_EQ(FitToScreens(50, 50, 500, 500, {QRect(0, 0, 320, 240)}, QRect(0, 0, 320, 240),
                           Current, Least),
              QRect(0, 0, 350, 380));
}

// The settings file is written only when its content changes: the same last file or the same
// options again leave it untouched (an old modification time stays).
TEST_F(ShellSettings, WrittenOnlyWhenItsContentChanges) {
    const QString Name = SettingsFileName();
    const auto Age = [&] { return QFileInfo(Name).lastModified(); };
    // Sets a fixed old modification time, so any later rewrite shows as a different time.
    const auto MakeOld = [&] {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::ReadWrite));
        ASSERT_TRUE(File.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)),
                                     QFileDevice::FileModificationTime));
    };
    // The first pair creates the file. Repeating it with identical values must leave the time as
    // it was, while a new last file or a changed option must rewrite the file.
    WriteSetting("start", "last_file", "/a.psw");
    WriteOptions(TOptions{});
    MakeOld();
    const QDateTime Old = Age();
    WriteSetting("start", "last_file", "/a.psw");
    WriteOptions(TOptions{});
    EXPECT_EQ(Age(), Old);
    WriteSetting("start", "last_file", "/b.psw");
    EXPECT_NE(Age(), Old);
    MakeOld();
    TOptions Changed;
    Changed.IdleLockMinutes = 5;
    WriteOptions(Changed);
    EXPECT_NE(Age(), Old);
    EXPECT_EQ(ReadOptions().IdleLockMinutes, 5);
}
