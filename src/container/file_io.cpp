#include "container/file_io.h"
#include "container/errors.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

void ReplaceFileAtomically(const std::string &FileName, std::string_view Bytes) {
    const std::string Target = ResolveTarget(FileName);
    const std::string Folder = FolderOf(Target);
    const auto Slash = Target.rfind('/');
    const std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);

    struct stat Existing {};
    const bool Exists = stat(Target.c_str(), &Existing) == 0;
    if (Exists && !S_ISREG(Existing.st_mode))
        Fail(FileName, "replace", S_ISDIR(Existing.st_mode) ? EISDIR : EINVAL);

    std::string Temporary = (Folder == "/" ? "" : Folder) + "/." + Base + ".XXXXXX";
    const int Fd = mkostemp(Temporary.data(), O_CLOEXEC); // created 0600
    if (Fd < 0)
        Fail(FileName, "create a temporary copy of", errno);
    int Error = 0;
    const char *What = "write";
    if (Exists && fchmod(Fd, Existing.st_mode & 07777) != 0)
        Error = errno, What = "set permissions of";
    else if (!WriteAll(Fd, Bytes))
        Error = errno;
    else if (fsync(Fd) != 0)
        Error = errno, What = "flush";
    if (close(Fd) != 0 && Error == 0)
        Error = errno, What = "close";
    if (Error == 0 && rename(Temporary.c_str(), Target.c_str()) != 0)
        Error = errno, What = "replace";
    if (Error != 0) {
        unlink(Temporary.c_str());
        Fail(FileName, What, Error);
    }
    FlushFolder(Folder);
}

bool ReadWholeFile(const std::string &FileName, std::string &Bytes) {
    Bytes.clear();
    const int Fd = open(FileName.c_str(), O_RDWR | O_CLOEXEC);
    if (Fd < 0)
        return false;
    struct stat Info {};
    bool Ok = fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size < 0x80000000LL;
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
