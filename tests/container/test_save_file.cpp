#include "container/errors.h"
#include "container/kxml.h"
#include "container_helpers.h"
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

    // The file size limit makes the write fail half-way, as a full disk would.
    struct rlimit Saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit Small = Saved;
    Small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    EXPECT_THROW(Save(Name, SampleDocument(1 << 20)), EInOutError);
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);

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
