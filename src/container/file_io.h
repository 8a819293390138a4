#pragma once
// Whole-file reading and atomic replacement of a file, for the sealed file.
#include <cstddef>
#include <string>
#include <string_view>

// Replaces FileName with Bytes: a temporary file in the same folder (".<name>.keyfold-XXXXXX")
// is written, flushed to disk and renamed over the old one; a symbolic link is followed and
// its target replaced. A new file is owner-only (0600) from its creation; an existing file
// keeps its mode, owner and group.
// When the rename cannot keep the file's identity (it belongs to another user, or it has more
// than one hard link), the temporary copy is written, flushed and read back, then the file is
// overwritten in place; should that fail half-way, the copy beside it is kept and named in
// the error. A file the user may not write is refused before anything is written ("the file
// is read-only").
// On any other failure the temporary file is removed and the old file is untouched. Every
// failure raises EInOutError. After a successful save, temporary files of the same file left
// by a save that never ended (a crash) are removed. A file size limit makes the write fail
// (SIGXFSZ is ignored) instead of ending the process.
void ReplaceFileAtomically(const std::string &FileName, std::string_view Bytes);
// Whether an existing FileName is one the save above refuses as read-only: the user may not
// write it, or, for the superuser, nobody has write permission for it.
bool IsReadOnlyFile(const std::string &FileName);

// Reads the whole file, opened for reading only. False when it cannot be opened or read;
// ETooLargeError when it is longer than Limit bytes.
bool ReadWholeFile(const std::string &FileName, std::string &Bytes, std::size_t Limit);
