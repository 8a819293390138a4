#include "container/private_file.h"
#include "container/errors.h"
#include "container/file_io.h"
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool MakePrivate(const std::string &Path) {
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0)
        return false;
    const mode_t Mode = S_ISDIR(Info.st_mode) ? PrivateFolderMode : PrivateFileMode;
    return (Info.st_mode & 07777) == Mode || chmod(Path.c_str(), Mode) == 0;
}

namespace {

// Creates Folder and its missing parents, each 0700; an existing folder is left as it is.
bool CreateFolders(const std::string &Folder) {
    struct stat Info {};
    if (stat(Folder.c_str(), &Info) == 0)
        return S_ISDIR(Info.st_mode);
    const auto Last = Folder.find_last_not_of('/');
    const auto Slash = Last == std::string::npos ? std::string::npos : Folder.rfind('/', Last);
    if (Slash != std::string::npos && Slash > 0 && !CreateFolders(Folder.substr(0, Slash)))
        return false;
    // The umask may take bits away at creation; the mode is set again explicitly.
    return (mkdir(Folder.c_str(), PrivateFolderMode) == 0 || errno == EEXIST) &&
           chmod(Folder.c_str(), PrivateFolderMode) == 0;
}

} // namespace

bool MakePrivateFolder(const std::string &Folder) {
    return !Folder.empty() && CreateFolders(Folder) && MakePrivate(Folder);
}

void WritePrivateFile(const std::string &FileName, std::string_view Bytes) {
    struct stat Info {};
    if (stat(FileName.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && !MakePrivate(FileName))
        throw EInOutError("Не удалось закрыть файл " + FileName + " от других пользователей");
    ReplaceFileAtomically(FileName, Bytes); // a new file is created 0600, an old one keeps it
}
