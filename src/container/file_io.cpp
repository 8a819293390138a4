#include "container/file_io.h"
#include "container/errors.h"
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Between the file's name and the six random characters of a temporary copy.
constexpr char TemporaryMark[] = ".keyfold-";
constexpr std::size_t RandomPart = 6;

[[noreturn]] void Fail(const std::string &FileName, const char *What, int Error) {
    throw EInOutError("Cannot " + std::string(What) + " file " + FileName + ": " +
                      std::strerror(Error));
}

// The file a save really replaces: the target of a symbolic link, else the name itself.
std::string ResolveTarget(const std::string &FileName) {
    struct stat Info {};
    if (lstat(FileName.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
        return FileName;
    char Resolved[PATH_MAX];
    if (!realpath(FileName.c_str(), Resolved))
        Fail(FileName, "resolve", errno);
    return Resolved;
}

std::string FolderOf(const std::string &Path) {
    const auto Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

bool WriteAll(int Fd, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const ssize_t Written = write(Fd, Bytes.data(), Bytes.size());
        if (Written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Bytes.remove_prefix(static_cast<std::size_t>(Written));
    }
    return true;
}

// Makes the rename durable; a folder that cannot be flushed leaves the new file in place.
void FlushFolder(const std::string &Folder) {
    const int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0) {
        fsync(Fd);
        close(Fd);
    }
}

// Over a file size limit a write then fails with EFBIG instead of the process ending.
void IgnoreFileSizeSignal() {
    static const bool Ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)Ignored;
}

// One temporary copy being written: created owner-only and locked (flock) while its save
// runs, so that a save of the same file elsewhere never takes it for a crash's leftover.
// Removed when it goes, unless renamed or kept.
class TTemporaryCopy {
public:
    TTemporaryCopy(const std::string &FileName, const std::string &Folder, const std::string &Base)
        : Path((Folder == "/" ? "" : Folder) + "/." + Base + TemporaryMark +
               std::string(RandomPart, 'X')) {
        Fd = mkostemp(Path.data(), O_CLOEXEC); // created 0600
        if (Fd < 0)
            Fail(FileName, "create a temporary copy of", errno);
        flock(Fd, LOCK_EX);
        Lock = dup(Fd); // holds the lock past the close of Fd
    }
    TTemporaryCopy(const TTemporaryCopy &) = delete;
    TTemporaryCopy &operator=(const TTemporaryCopy &) = delete;
    ~TTemporaryCopy() {
        if (Fd >= 0)
            close(Fd);
        if (!Kept)
            unlink(Path.c_str());
        if (Lock >= 0)
            close(Lock);
    }
    // Closes the written copy; errno when that fails (a delayed write error), else 0.
    int Close() {
        const int Result = close(Fd);
        Fd = -1;
        return Result == 0 ? 0 : errno;
    }

    std::string Path;
    int Fd = -1;
    int Lock = -1;
    bool Kept = false; // renamed over the file, or left for the user after a failed overwrite
};

// Gives the copy the owner and group of the file it replaces; false when the system refuses.
bool TakeOwnership(int Fd, const struct stat &Existing) {
    struct stat Copy {};
    if (fstat(Fd, &Copy) != 0)
        return false;
    if (Copy.st_uid == Existing.st_uid && Copy.st_gid == Existing.st_gid)
        return true;
    return fchown(Fd, Existing.st_uid, Existing.st_gid) == 0;
}

bool IsTemporaryName(std::string_view Name, std::string_view Prefix) {
    if (Name.size() != Prefix.size() + RandomPart || Name.substr(0, Prefix.size()) != Prefix)
        return false;
    for (char C : Name.substr(Prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(C)))
            return false;
    return true;
}

// Removes the temporary copies of the file Base in Folder that no save holds any more: ours
// by name and owner, left by a save that ended without cleaning up.
void RemoveStaleCopies(const std::string &Folder, const std::string &Base) {
    DIR *Listing = opendir(Folder.c_str());
    if (!Listing)
        return;
    const std::string Prefix = "." + Base + TemporaryMark;
    while (const dirent *Entry = readdir(Listing)) {
        if (!IsTemporaryName(Entry->d_name, Prefix))
            continue;
        const int Fd =
            openat(dirfd(Listing), Entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (Fd < 0)
            continue;
        struct stat Info {};
        if (fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_uid == geteuid() &&
            flock(Fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(Listing), Entry->d_name, 0);
        close(Fd);
    }
    closedir(Listing);
}

// Overwrites Target in place (its inode, owner, group and other names stay); errno or 0.
// Touched is set once the file may have changed.
int OverwriteInPlace(const std::string &Target, std::string_view Bytes, bool &Touched) {
    Touched = false;
    const int Fd = open(Target.c_str(), O_WRONLY | O_CLOEXEC);
    if (Fd < 0)
        return errno;
    Touched = true;
    int Error = 0;
    if (!WriteAll(Fd, Bytes) || ftruncate(Fd, static_cast<off_t>(Bytes.size())) != 0 ||
        fsync(Fd) != 0)
        Error = errno;
    if (close(Fd) != 0 && Error == 0)
        Error = errno;
    return Error;
}

// A file the user may not write, or, for the superuser who may write any file, one that
// nobody has write permission for (made read-only on purpose).
bool IsReadOnly(const std::string &Target, const struct stat &Existing) {
    if (faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0)
        return true;
    return geteuid() == 0 && (Existing.st_mode & 0222) == 0;
}

} // namespace

bool IsReadOnlyFile(const std::string &FileName) {
    const std::string Target = ResolveTarget(FileName);
    struct stat Existing {};
    return stat(Target.c_str(), &Existing) == 0 && S_ISREG(Existing.st_mode) &&
           IsReadOnly(Target, Existing);
}

void ReplaceFileAtomically(const std::string &FileName, std::string_view Bytes) {
    IgnoreFileSizeSignal();
    const std::string Target = ResolveTarget(FileName);
    const std::string Folder = FolderOf(Target);
    const auto Slash = Target.rfind('/');
    const std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);

    struct stat Existing {};
    const bool Exists = stat(Target.c_str(), &Existing) == 0;
    if (Exists && !S_ISREG(Existing.st_mode))
        Fail(FileName, "replace", S_ISDIR(Existing.st_mode) ? EISDIR : EINVAL);
    if (Exists && IsReadOnly(Target, Existing))
        throw EInOutError("Cannot write file " + FileName + ": the file is read-only");

    TTemporaryCopy Copy(FileName, Folder, Base);
    // The rename keeps the file's identity only for a file of one name that the copy can
    // take over; any other file is overwritten in place once the copy is safely on disk.
    const bool InPlace = Exists && (Existing.st_nlink > 1 || !TakeOwnership(Copy.Fd, Existing));
    int Error = 0;
    const char *What = "write";
    if (Exists && fchmod(Copy.Fd, Existing.st_mode & 07777) != 0)
        Error = errno, What = "set permissions of";
    else if (!WriteAll(Copy.Fd, Bytes))
        Error = errno;
    else if (fsync(Copy.Fd) != 0)
        Error = errno, What = "flush";
    if (const int Closed = Copy.Close(); Closed != 0 && Error == 0)
        Error = Closed, What = "close";
    if (Error == 0 && InPlace) {
        std::string Back;
        if (!ReadWholeFile(Copy.Path, Back, Bytes.size()) || Back != Bytes)
            Error = EIO, What = "verify the temporary copy of";
        else if (bool Touched; (Error = OverwriteInPlace(Target, Bytes, Touched)) != 0 && Touched) {
            Copy.Kept = true; // the file may be half-written: the whole new content is here
            throw EInOutError("Cannot write file " + FileName + ": " + std::strerror(Error) +
                              "; its new content is kept in " + Copy.Path);
        }
    } else if (Error == 0) {
        if (rename(Copy.Path.c_str(), Target.c_str()) != 0)
            Error = errno, What = "replace";
        else
            Copy.Kept = true;
    }
    if (Error != 0)
        Fail(FileName, What, Error);
    FlushFolder(Folder);
    RemoveStaleCopies(Folder, Base);
}

bool ReadWholeFile(const std::string &FileName, std::string &Bytes, std::size_t Limit) {
    Bytes.clear();
    const int Fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        return false;
    struct stat Info {};
    bool Ok = fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode);
    if (Ok && static_cast<std::size_t>(Info.st_size) > Limit) {
        close(Fd);
        throw ETooLargeError();
    }
    if (Ok) {
        Bytes.resize(static_cast<std::size_t>(Info.st_size));
        std::size_t Done = 0;
        while (Ok && Done < Bytes.size()) {
            const ssize_t Got = read(Fd, Bytes.data() + Done, Bytes.size() - Done);
            if (Got < 0 && errno == EINTR)
                continue;
            Ok = Got > 0;
            if (Ok)
                Done += static_cast<std::size_t>(Got);
        }
    }
    close(Fd);
    if (!Ok)
        Bytes.clear();
    return Ok;
}
