#include "container/file_io.h"
#include "container/errors.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Between the file's name and the six random characters of a temporary copy; a complete copy
// left for a write in place has the second mark.
constexpr char TemporaryMark[] = ".keyfold-";
constexpr char SavedMark[] = ".keyfold-saved-";
constexpr std::size_t RandomPart = 6;

std::atomic<TWriteHook> WriteHook{nullptr};

int Hook(const char *Step) {
    const TWriteHook Call = WriteHook.load();
    return Call ? Call(Step) : 0;
}

// The cause of a failure in the user's words.
std::string Reason(int Error) {
    switch (Error) {
    case ENOSPC:
        return "на диске нет места";
    case EDQUOT:
        return "превышена дисковая квота";
    case EFBIG:
        return "файл больше допустимого размера";
    case EACCES:
    case EPERM:
        return "нет прав на запись";
    case EROFS:
        return "диск доступен только для чтения";
    case EIO:
        return "ошибка ввода-вывода";
    case ENOENT:
        return "нет такой папки или файла";
    case ENOTDIR:
        return "часть пути — не папка";
    case EISDIR:
        return "на месте файла находится папка";
    case ENAMETOOLONG:
        return "слишком длинное имя";
    case ELOOP:
        return "слишком много символических ссылок";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case ENOMEM:
        return "не хватает памяти";
    case EINVAL:
        return "это не обычный файл";
    default:
        return "системная ошибка " + std::to_string(Error);
    }
}

[[noreturn]] void Fail(const std::string &FileName, int Error,
                       const char *Then = " Файл не изменён.") {
    throw EInOutError("Не удалось записать файл " + FileName + ": " + Reason(Error) + "." + Then);
}

// The file a save really replaces: the target of a symbolic link, else the name itself.
std::string ResolveTarget(const std::string &FileName) {
    struct stat Info {};
    if (lstat(FileName.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
        return FileName;
    char Resolved[PATH_MAX];
    if (!realpath(FileName.c_str(), Resolved))
        throw EInOutError("Не удалось записать файл " + FileName + ": ссылка ведёт в никуда (" +
                          Reason(errno) + ").");
    return Resolved;
}

struct TPlace {
    std::string Target; // the file written (a link followed)
    std::string Folder;
    std::string Base; // its name in Folder
};

TPlace PlaceOf(const std::string &FileName) {
    TPlace Place;
    Place.Target = ResolveTarget(FileName);
    const auto Slash = Place.Target.rfind('/');
    Place.Folder =
        Slash == std::string::npos ? "." : (Slash == 0 ? "/" : Place.Target.substr(0, Slash));
    Place.Base = Slash == std::string::npos ? Place.Target : Place.Target.substr(Slash + 1);
    return Place;
}

std::string InFolder(const std::string &Folder, const std::string &Name) {
    return (Folder == "/" ? "" : Folder) + "/" + Name;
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

// Makes a rename durable; a folder that cannot be flushed leaves the new file in place.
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

bool SameInode(const struct stat &A, const struct stat &B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Complete copies this process kept after its own write in place failed: its next successful
// write of that file holds everything they held, so it removes them.
std::mutex KeptMutex;
std::set<std::string> KeptCopies;

void Remember(const std::string &Copy) {
    const std::lock_guard<std::mutex> Guard(KeptMutex);
    KeptCopies.insert(Copy);
}

bool Forget(const std::string &Copy) {
    const std::lock_guard<std::mutex> Guard(KeptMutex);
    return KeptCopies.erase(Copy) > 0;
}

// One temporary copy being written: created owner-only and locked (flock) while its save
// runs, so that a save of the same file elsewhere never takes it for a leftover. Removed when
// it goes, unless renamed over the file or kept.
class TTemporaryCopy {
public:
    TTemporaryCopy(const std::string &FileName, const TPlace &Place) : Place(Place) {
        for (;;) {
            Path = InFolder(Place.Folder,
                            "." + Place.Base + TemporaryMark + std::string(RandomPart, 'X'));
            Fd = mkostemp(Path.data(), O_CLOEXEC); // created 0600
            if (Fd < 0)
                throw EInOutError("Не удалось создать временную копию файла " + FileName +
                                  " рядом с ним: " + Reason(errno) + ". Файл не изменён.");
            flock(Fd, LOCK_EX);
            // Between the creation and the lock, another save could take it for a leftover.
            struct stat Open {
            }, Named{};
            if (fstat(Fd, &Open) == 0 && lstat(Path.c_str(), &Named) == 0 && SameInode(Open, Named))
                break;
            close(Fd);
        }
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
    // Names the written copy as complete; errno or 0.
    int MarkSaved() {
        const std::string Saved = InFolder(Place.Folder, "." + Place.Base + SavedMark +
                                                             Path.substr(Path.size() - RandomPart));
        if (rename(Path.c_str(), Saved.c_str()) != 0)
            return errno;
        Path = Saved;
        FlushFolder(Place.Folder);
        return 0;
    }

    const TPlace &Place;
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

bool IsCopyName(std::string_view Name, std::string_view Prefix) {
    if (Name.size() != Prefix.size() + RandomPart || Name.substr(0, Prefix.size()) != Prefix)
        return false;
    for (char C : Name.substr(Prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(C)))
            return false;
    return true;
}

// Calls Visit(name, open file) for each copy of Base in Folder that is ours (a regular file of
// this user) and that no running save holds; the file is locked during the call.
template <class TVisit>
void VisitFreeCopies(const std::string &Folder, const std::string &Base, const char *Mark,
                     TVisit Visit) {
    DIR *Listing = opendir(Folder.c_str());
    if (!Listing)
        return;
    const std::string Prefix = "." + Base + Mark;
    while (const dirent *Entry = readdir(Listing)) {
        if (!IsCopyName(Entry->d_name, Prefix))
            continue;
        const int Fd =
            openat(dirfd(Listing), Entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (Fd < 0)
            continue;
        struct stat Info {};
        if (fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_uid == geteuid() &&
            flock(Fd, LOCK_EX | LOCK_NB) == 0)
            Visit(dirfd(Listing), Entry->d_name, Fd);
        close(Fd);
    }
    closedir(Listing);
}

bool HasSavedCopies(const TPlace &Place) {
    bool Found = false;
    VisitFreeCopies(Place.Folder, Place.Base, SavedMark,
                    [&](int, const char *, int) { Found = true; });
    return Found;
}

// Whether the open file Fd holds exactly Bytes.
bool Holds(int Fd, const std::string &Bytes) {
    struct stat Info {};
    if (fstat(Fd, &Info) != 0 || static_cast<std::size_t>(Info.st_size) != Bytes.size())
        return false;
    std::string Read(Bytes.size(), '\0');
    std::size_t Done = 0;
    while (Done < Read.size()) {
        const ssize_t Got = pread(Fd, Read.data() + Done, Read.size() - Done, off_t(Done));
        if (Got <= 0)
            return false;
        Done += static_cast<std::size_t>(Got);
    }
    return Read == Bytes;
}

// After a successful save: removes the half-written copies no save holds, and the complete
// copies that are no longer the newest content: those this process kept (it has just written
// the file anew) and those whose bytes the file held before this write (Before, when read).
void RemoveLeftovers(const TPlace &Place, const std::string *Before) {
    VisitFreeCopies(Place.Folder, Place.Base, TemporaryMark,
                    [](int Dir, const char *Name, int) { unlinkat(Dir, Name, 0); });
    VisitFreeCopies(Place.Folder, Place.Base, SavedMark, [&](int Dir, const char *Name, int Fd) {
        if (Forget(InFolder(Place.Folder, Name)) || (Before && Holds(Fd, *Before)))
            unlinkat(Dir, Name, 0);
    });
}

// Overwrites Target in place (its inode, owner, group and other names stay); errno or 0.
// Touched is set once the file may have changed.
int OverwriteInPlace(const std::string &Target, std::string_view Bytes, bool &Touched) {
    Touched = false;
    const int Fd = open(Target.c_str(), O_WRONLY | O_CLOEXEC);
    if (Fd < 0)
        return errno;
    Touched = true;
    const std::size_t Half = Bytes.size() / 2;
    int Error = 0;
    if (!WriteAll(Fd, Bytes.substr(0, Half)))
        Error = errno;
    else if ((Error = Hook("overwrite-half")) != 0)
        ;
    else if (!WriteAll(Fd, Bytes.substr(Half)) ||
             ftruncate(Fd, static_cast<off_t>(Bytes.size())) != 0 || fsync(Fd) != 0)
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

// The write in place once the copy is complete and closed: the copy is named as complete, the
// file overwritten; on a failure the old content goes back when it can.
void WriteInPlace(const std::string &FileName, const TPlace &Place, TTemporaryCopy &Copy,
                  std::string_view Bytes, const std::string *Old) {
    if (int Error = Copy.MarkSaved(); Error != 0 || (Error = Hook("copy-saved")) != 0)
        Fail(FileName, Error);
    bool Touched = false;
    const int Error = OverwriteInPlace(Place.Target, Bytes, Touched);
    if (Error == 0)
        return;
    if (!Touched)
        Fail(FileName, Error);
    bool Restored = false;
    if (Old) {
        bool Again = false;
        Restored = OverwriteInPlace(Place.Target, *Old, Again) == 0;
    }
    if (Restored)
        Fail(FileName, Error);
    Copy.Kept = true;
    Remember(Copy.Path);
    Fail(FileName, Error,
         (" Файл мог остаться недописанным; его новое содержимое целиком сохранено в копии " +
          Copy.Path + ", и Keyfold предложит восстановить файл из неё.")
             .c_str());
}

} // namespace

void SetWriteHook(TWriteHook Call) {
    WriteHook.store(Call);
}

bool IsReadOnlyFile(const std::string &FileName) {
    const std::string Target = ResolveTarget(FileName);
    struct stat Existing {};
    return stat(Target.c_str(), &Existing) == 0 && S_ISREG(Existing.st_mode) &&
           IsReadOnly(Target, Existing);
}

void ReplaceFileAtomically(const std::string &FileName, std::string_view Bytes) {
    IgnoreFileSizeSignal();
    const TPlace Place = PlaceOf(FileName);

    struct stat Existing {};
    const bool Exists = stat(Place.Target.c_str(), &Existing) == 0;
    if (Exists && !S_ISREG(Existing.st_mode))
        Fail(FileName, S_ISDIR(Existing.st_mode) ? EISDIR : EINVAL);
    if (Exists && IsReadOnly(Place.Target, Existing))
        throw EInOutError("Не удалось записать файл " + FileName +
                          ": файл только для чтения. Файл не изменён.");

    TTemporaryCopy Copy(FileName, Place);
    // The rename keeps the file's identity only for a file of one name that the copy can
    // take over; any other file is overwritten in place once the copy is safely on disk.
    const bool InPlace = Exists && (Existing.st_nlink > 1 || !TakeOwnership(Copy.Fd, Existing));
    // The content before this write: put back should the overwrite fail, and compared with
    // complete copies left beside the file.
    std::string OldBytes;
    const bool HaveOld = Exists && (InPlace || HasSavedCopies(Place)) &&
                         ReadWholeFile(Place.Target, OldBytes, std::string::npos - 1);
    const std::string *Old = HaveOld ? &OldBytes : nullptr;
    int Error = 0;
    if (Exists && fchmod(Copy.Fd, Existing.st_mode & 07777) != 0)
        Error = errno;
    else if (!WriteAll(Copy.Fd, Bytes) || fsync(Copy.Fd) != 0)
        Error = errno;
    if (const int Closed = Copy.Close(); Closed != 0 && Error == 0)
        Error = Closed;
    if (Error == 0)
        Error = Hook(InPlace ? "copy-written" : "renaming");
    if (Error != 0)
        Fail(FileName, Error);
    if (InPlace) {
        std::string Back;
        if (!ReadWholeFile(Copy.Path, Back, Bytes.size()) || Back != Bytes)
            throw EInOutError("Не удалось записать файл " + FileName +
                              ": его временная копия прочиталась не такой, какой была записана. "
                              "Файл не изменён.");
        WriteInPlace(FileName, Place, Copy, Bytes, Old);
        if ((Error = Hook("overwritten")) != 0)
            Fail(FileName, Error);
    } else {
        if (rename(Copy.Path.c_str(), Place.Target.c_str()) != 0)
            Fail(FileName, errno);
        Copy.Kept = true;
    }
    FlushFolder(Place.Folder);
    RemoveLeftovers(Place, Old);
}

std::vector<std::string> SavedCopiesOf(const std::string &FileName) {
    const TPlace Place = PlaceOf(FileName);
    std::vector<std::pair<timespec, std::string>> Found;
    VisitFreeCopies(Place.Folder, Place.Base, SavedMark, [&](int, const char *Name, int Fd) {
        struct stat Info {};
        if (fstat(Fd, &Info) == 0)
            Found.emplace_back(Info.st_mtim, InFolder(Place.Folder, Name));
    });
    std::sort(Found.begin(), Found.end(), [](const auto &A, const auto &B) {
        return A.first.tv_sec != B.first.tv_sec ? A.first.tv_sec > B.first.tv_sec
                                                : A.first.tv_nsec > B.first.tv_nsec;
    });
    std::vector<std::string> Paths;
    for (auto &Each : Found)
        Paths.push_back(std::move(Each.second));
    return Paths;
}

void RestoreFromCopy(const std::string &FileName, const std::string &CopyPath) {
    std::string Bytes;
    if (!ReadWholeFile(CopyPath, Bytes, std::string::npos - 1))
        throw EInOutError("Не удалось прочитать копию " + CopyPath + ". Файл " + FileName +
                          " не изменён.");
    ReplaceFileAtomically(FileName, Bytes);
    unlink(CopyPath.c_str());
    Forget(CopyPath);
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
