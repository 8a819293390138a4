#pragma once
// Whole-file reading and atomic replacement of a file, for the sealed file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Replaces FileName with Bytes: a temporary file in the same folder (".<name>.keyfold-XXXXXX")
// is written, flushed to disk and renamed over the old one; a symbolic link is followed and
// its target replaced. A new file is owner-only (0600) from its creation; an existing file
// keeps its mode, owner and group.
// When the rename cannot keep the file's identity (it belongs to another user, or it has more
// than one hard link), the file is overwritten in place, but only once the whole new content
// is on disk beside it, read back, and named as a complete copy
// (".<name>.keyfold-saved-XXXXXX"): whenever the overwrite stops half-way (a crash, a full
// disk), that copy holds the newest content (see SavedCopiesOf). A failed overwrite puts the
// old content back when it can (the copy then goes, as the file is untouched); else the copy
// is kept and named in the error. A file the user may not write is refused before anything is
// written.
// On any other failure the temporary file is removed and the old file is untouched. Every
// failure raises EInOutError with a message in Russian. Temporary copies belong to their
// writer (locked with flock while it runs). After a successful save, leftovers of the same
// file that no running save holds are removed: half-written copies, and complete copies once
// they are no longer the newest content (this process wrote the file anew after keeping them,
// or the file held their very bytes). A file size limit makes the write fail (SIGXFSZ is
// ignored) instead of ending the process.
void ReplaceFileAtomically(const std::string &FileName, std::string_view Bytes);
// Whether an existing FileName is one the save above refuses as read-only: the user may not
// write it, or, for the superuser, nobody has write permission for it.
bool IsReadOnlyFile(const std::string &FileName);

// The complete copies that writes in place of FileName left beside the file it names (a link
// followed), newest first: each holds the whole content a write did not finish putting in
// place. Only the user's choice (RestoreFromCopy), or a later write as described above,
// removes them.
std::vector<std::string> SavedCopiesOf(const std::string &FileName);
// Writes the copy's content over FileName (as ReplaceFileAtomically), then removes the copy.
void RestoreFromCopy(const std::string &FileName, const std::string &CopyPath);

// Reads the whole file, opened for reading only. False when it cannot be opened or read;
// ETooLargeError when it is longer than Limit bytes.
bool ReadWholeFile(const std::string &FileName, std::string &Bytes, std::size_t Limit);

// For tests of the crash paths: called at each step of a write with the step's name
// ("copy-written", "copy-saved", "overwrite-half", "overwritten", "renaming"); a non-zero
// result makes that step fail with it as the error number. Nothing else sets it.
using TWriteHook = int (*)(const char *Step);
void SetWriteHook(TWriteHook Hook);
