#pragma once
// Files and folders that only their owner may read or write, whatever the process's umask:
// files 0600, folders 0700, set explicitly rather than left to the umask.
#include <string>
#include <string_view>

inline constexpr unsigned PrivateFileMode = 0600;
inline constexpr unsigned PrivateFolderMode = 0700;

// Writes Bytes to FileName as ReplaceFileAtomically does (file_io.h), and the file is 0600
// afterwards: an existing file of a wider mode is made private before the new bytes reach
// it. Raises EInOutError when the file cannot be written or made private.
void WritePrivateFile(const std::string &FileName, std::string_view Bytes);

// Gives an existing file (0600) or folder (0700) its private mode; false when the system
// refuses (it belongs to another user) or it does not exist.
bool MakePrivate(const std::string &Path);

// Creates Folder and its missing parents, each 0700, and makes Folder itself 0700 when it
// already existed. False when it cannot be made or is not a folder.
bool MakePrivateFolder(const std::string &Folder);
