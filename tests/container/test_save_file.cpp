#include "container/errors.h"
#include "container/file_io.h"
#include "container/kxml.h"
#include "container_helpers.h"
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

unsigned ModeOf(const std::string &Path) {
    struct stat Info {};
    EXPECT_EQ(stat(Path.c_str(), &Info), 0) << Path;
    return Info.st_mode & 07777;
}

std::size_t EntriesIn(const std::string &Folder) {
    std::size_t N = 0;
    for ([[maybe_unused]] const auto &Entry : std::filesystem::directory_iterator(Folder))
        ++N;
    return N;
}

void Save(const std::string &FileName, const std::string &Bytes) {
    kXMLWriter W;
    W.Text = Bytes;
    W.SaveToFile(FileName);
}

} // namespace

TEST(SaveToFile, PermissionsOfNewAndExistingFiles) {
    TTempFolder Folder;
    const std::string Name = Folder.File("new.psw");
    const mode_t OldMask = umask(0);
    Save(Name, "first");
    umask(OldMask);
    EXPECT_EQ(ModeOf(Name), 0600u);
    EXPECT_EQ(ReadFileBytes(Name), "first");

    ASSERT_EQ(chmod(Name.c_str(), 0640), 0);
    Save(Name, "second, longer than the first");
    EXPECT_EQ(ModeOf(Name), 0640u);
    EXPECT_EQ(ReadFileBytes(Name), "second, longer than the first");
    Save(Name, "3");
    EXPECT_EQ(ReadFileBytes(Name), "3");
    EXPECT_EQ(EntriesIn(Folder.Path()), 1u);
}

TEST(SaveToFile, ThroughASymbolicLinkReplacesTheTarget) {
    TTempFolder Folder;
    std::filesystem::create_directory(Folder.File("real"));
    Save(Folder.File("real/a.psw"), "old");
    std::filesystem::create_symlink("real/a.psw", Folder.File("link.psw"));
    Save(Folder.File("link.psw"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(Folder.File("link.psw")));
    EXPECT_EQ(ReadFileBytes(Folder.File("real/a.psw")), "new");
}

TEST(SaveToFile, AFailedWriteLeavesTheOldFileUntouched) {
    TTempFolder Folder;
    const std::string Name = Folder.File("keep.psw");
    const std::string Old = SampleDocument(3000);
    Save(Name, Old);

    // The file size limit makes the write fail half-way, as a full disk would; the save
    // itself keeps the limit's signal from ending the process.
    struct rlimit Saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    struct rlimit Small = Saved;
    Small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    EXPECT_THROW(Save(Name, SampleDocument(1 << 20)), EInOutError);
    setrlimit(RLIMIT_FSIZE, &Saved);

    EXPECT_EQ(ReadFileBytes(Name), Old);
    EXPECT_EQ(EntriesIn(Folder.Path()), 1u); // no temporary file left behind
}

TEST(SaveToFile, UnwritablePlaces) {
    TTempFolder Folder;
    std::filesystem::create_directory(Folder.File("dir.psw"));
    EXPECT_THROW(Save(Folder.File("dir.psw"), "x"), EInOutError);
    EXPECT_TRUE(std::filesystem::is_directory(Folder.File("dir.psw")));
    EXPECT_THROW(Save(Folder.File("missing/a.psw"), "x"), EInOutError);
    EXPECT_EQ(EntriesIn(Folder.Path()), 1u);
    try {
        Save(Folder.File("missing/a.psw"), "x");
    } catch (const EInOutError &E) {
        EXPECT_NE(std::string(E.what()).find("missing/a.psw"), std::string::npos);
    }
}

namespace {

// Runs Body in a child process as the unprivileged user "nobody" (when the tests run as the
// superuser, who ignores file modes) and returns its exit code; -1 when it did not end.
int AsNobody(const std::function<int()> &Body) {
    const pid_t Child = fork();
    if (Child == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        int Code = 101;
        try {
            Code = Body();
        } catch (...) {
        }
        _exit(Code);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string SaveError(const std::string &FileName, const std::string &Bytes) {
    try {
        Save(FileName, Bytes);
    } catch (const EInOutError &E) {
        return E.what();
    }
    return {};
}

} // namespace

TEST(SaveToFile, AReadOnlyFileIsReadButNeverWritten) {
    TTempFolder Folder;
    const std::string Name = Folder.File("locked.psw");
    Save(Name, "kept");
    ASSERT_EQ(chmod(Name.c_str(), 0444), 0);
    ASSERT_EQ(chmod(Folder.Path().c_str(), 0777), 0); // the folder itself is writable
    EXPECT_EQ(AsNobody([&] {
                  std::string Bytes;
                  return ReadWholeFile(Name, Bytes, 100) && Bytes == "kept" ? 0 : 1;
              }),
              0);
    EXPECT_NE(SaveError(Name, "lost").find("locked.psw: файл только для чтения"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(Name), "kept");
    EXPECT_EQ(ModeOf(Name), 0444u);
    EXPECT_EQ(EntriesIn(Folder.Path()), 1u);
}

TEST(SaveToFile, ALongerFileThanTheLimitIsRefusedUnread) {
    TTempFolder Folder;
    WriteFileBytes(Folder.File("big.psw"), std::string(101, 'x'));
    std::string Bytes = "old";
    EXPECT_THROW(ReadWholeFile(Folder.File("big.psw"), Bytes, 100), ETooLargeError);
    EXPECT_TRUE(ReadWholeFile(Folder.File("big.psw"), Bytes, 101));
}

// Only our own leftovers of this very file go, and only those no running save holds.
TEST(SaveToFile, TheNextSaveRemovesTemporaryCopiesLeftByACrash) {
    TTempFolder Folder;
    const std::string Name = Folder.File("a.psw");
    Save(Name, "old");
    const std::vector<std::string> Stale = {".a.psw.keyfold-Ab12Cd", ".a.psw.keyfold-zzzzzz"};
    const std::vector<std::string> Kept = {
        ".a.psw.keyfold-Held00", // a save in progress holds its copy
        ".b.psw.keyfold-Ab12Cd", // another file's
        ".a.psw.backup",         // not our pattern
        ".a.psw.keyfold-Ab12C",  // not our pattern
        "a.psw.keyfold-Ab12Cd",  // not hidden
    };
    for (const auto &Each : Stale)
        WriteFileBytes(Folder.File(Each), "stale secrets");
    for (const auto &Each : Kept)
        WriteFileBytes(Folder.File(Each), "someone else's");
    const int Held = open(Folder.File(Kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(Held, LOCK_EX), 0);

    Save(Name, "new");
    close(Held);
    EXPECT_EQ(ReadFileBytes(Name), "new");
    for (const auto &Each : Stale)
        EXPECT_FALSE(std::filesystem::exists(Folder.File(Each))) << Each;
    for (const auto &Each : Kept)
        EXPECT_EQ(ReadFileBytes(Folder.File(Each)), "someone else's") << Each;
    EXPECT_EQ(EntriesIn(Folder.Path()), 1 + Kept.size());
}

// A file of several names keeps them all; a file of another owner keeps its owner (written in
// place when the saver cannot give a new file that owner). Nothing is left beside it.
TEST(SaveToFile, TheFileKeepsItsIdentity) {
    TTempFolder Folder;
    ASSERT_EQ(chmod(Folder.Path().c_str(), 0777), 0);
    const std::string Name = Folder.File("shared.psw");
    Save(Name, "old");
    ASSERT_EQ(link(Name.c_str(), Folder.File("other-name.psw").c_str()), 0);
    struct stat Before {};
    ASSERT_EQ(stat(Name.c_str(), &Before), 0);
    Save(Name, "new and longer");
    Save(Name, "new");
    EXPECT_EQ(ReadFileBytes(Folder.File("other-name.psw")), "new");
    struct stat After {};
    ASSERT_EQ(stat(Name.c_str(), &After), 0);
    EXPECT_EQ(After.st_ino, Before.st_ino);
    EXPECT_EQ(After.st_nlink, 2u);
    EXPECT_EQ(EntriesIn(Folder.Path()), 2u);

    // Group-writable, owned by the superuser: "nobody" saves through the group.
    const std::string Foreign = Folder.File("foreign.psw");
    Save(Foreign, "old");
    ASSERT_EQ(chown(Foreign.c_str(), geteuid() == 0 ? 0 : geteuid(), 65534), 0);
    ASSERT_EQ(chmod(Foreign.c_str(), 0660), 0);
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to hand the file to another user";
    EXPECT_EQ(AsNobody([&] {
                  Save(Foreign, "saved by another user");
                  return 0;
              }),
              0);
    struct stat Owner {};
    ASSERT_EQ(stat(Foreign.c_str(), &Owner), 0);
    EXPECT_EQ(Owner.st_uid, 0u);
    EXPECT_EQ(Owner.st_gid, 65534u);
    EXPECT_EQ(Owner.st_mode & 07777, 0660u);
    EXPECT_EQ(ReadFileBytes(Foreign), "saved by another user");
    EXPECT_EQ(EntriesIn(Folder.Path()), 3u);
}

namespace {

// The step at which a write in a child process stops, and how: the process ends there (a
// crash) or the step fails with an error number.
const char *StopAt = "";
int FailWith = 0;
int FailTimes = 0; // how many times the step fails (then it succeeds)

int StopHook(const char *Step) {
    if (std::string_view(Step) != StopAt)
        return 0;
    if (FailWith == 0)
        _exit(7); // no clean-up of any kind: as a kill
    if (FailTimes == 0)
        return 0;
    --FailTimes;
    return FailWith;
}

// A file of two names (so it is written in place) holding Old.
struct TLinkedFile {
    TTempFolder Folder;
    std::string Name = Folder.File("a.psw");
    std::string Other = Folder.File("b.psw");
    TLinkedFile(const std::string &Old) {
        Save(Name, Old);
        EXPECT_EQ(link(Name.c_str(), Other.c_str()), 0);
    }
};

} // namespace

// A write in place that dies at any step leaves the old content, the new one, or — when the
// file itself is half-written — a complete copy of the new content beside it, which no later
// write removes until the file is restored from it.
TEST(SaveToFile, ACrashDuringAWriteInPlaceLeavesAWayToTheNewestContent) {
    const std::string Old = SampleDocument(20000, 1), New = SampleDocument(30000, 2);
    const struct {
        const char *Step;
        const std::string *File; // nullptr: half-written
        bool CopyKept;
    } Cases[] = {
        {"copy-written", &Old, false}, // the copy is not complete yet: a leftover
        {"copy-saved", &Old, true},    // the copy is complete; the file not touched yet
        {"overwrite-half", nullptr, true},
        {"overwritten", &New, true}, // the file is whole: the copy goes with the next write
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Step);
        TLinkedFile File(Old);
        const pid_t Child = fork();
        if (Child == 0) {
            StopAt = C.Step;
            SetWriteHook(StopHook);
            Save(File.Name, New);
            _exit(0);
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Child, &Status, 0), Child);
        ASSERT_EQ(WEXITSTATUS(Status), 7);
        const std::string Now = ReadFileBytes(File.Name);
        if (C.File)
            EXPECT_TRUE(Now == *C.File);
        else
            EXPECT_TRUE(Now != Old && Now != New);
        const std::vector<std::string> Copies = SavedCopiesOf(File.Name);
        ASSERT_EQ(Copies.size(), C.CopyKept ? 1u : 0u);
        if (!C.CopyKept)
            continue;
        EXPECT_TRUE(ReadFileBytes(Copies[0]) == New);

        // Another write: the copy stays unless the file held its very bytes.
        Save(File.Name, "later");
        EXPECT_EQ(SavedCopiesOf(File.Name).size(), C.File == &New ? 0u : 1u);
        EXPECT_EQ(EntriesIn(File.Folder.Path()), C.File == &New ? 2u : 3u);
        if (C.File == &New)
            continue;
        RestoreFromCopy(File.Name, Copies[0]);
        EXPECT_TRUE(ReadFileBytes(File.Other) == New);
        EXPECT_EQ(EntriesIn(File.Folder.Path()), 2u);
    }
}

// A full disk while the file is overwritten: the old content is put back when it can be (the
// file is then untouched and nothing is left beside it); else the error names the complete
// copy, which this program's next successful write of the file removes.
TEST(SaveToFile, AFullDiskDuringAWriteInPlace) {
    const std::string Old = SampleDocument(5000, 1), New = SampleDocument(9000, 2);
    for (const int Times : {1, 2}) {
        SCOPED_TRACE(Times);
        TLinkedFile File(Old);
        StopAt = "overwrite-half";
        FailWith = ENOSPC;
        FailTimes = Times; // the second time, the old content's way back fails too
        SetWriteHook(StopHook);
        const std::string Error = SaveError(File.Name, New);
        SetWriteHook(nullptr);
        EXPECT_NE(Error.find("a.psw: на диске нет места."), std::string::npos) << Error;
        if (Times == 1) {
            EXPECT_NE(Error.find("Файл не изменён."), std::string::npos) << Error;
            EXPECT_TRUE(ReadFileBytes(File.Other) == Old);
            EXPECT_EQ(EntriesIn(File.Folder.Path()), 2u);
            continue;
        }
        const std::vector<std::string> Copies = SavedCopiesOf(File.Name);
        ASSERT_EQ(Copies.size(), 1u);
        EXPECT_NE(Error.find("сохранено в копии " + Copies[0]), std::string::npos) << Error;
        EXPECT_TRUE(ReadFileBytes(Copies[0]) == New);
        Save(File.Name, New + "and more");
        EXPECT_TRUE(ReadFileBytes(File.Other) == New + "and more");
        EXPECT_EQ(EntriesIn(File.Folder.Path()), 2u);
    }
}
