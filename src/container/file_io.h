#pragma once
// Whole-file reading and atomic replacement of a file, for the sealed file.
#include <string>
#include <string_view>

// Replaces FileName with Bytes: a temporary file in the same folder is written, flushed to
// disk and renamed over the old one; a symbolic link is followed and its target replaced.
// A new file is owner-only (0600) from its creation; an existing file keeps its permissions.
// On any failure the temporary file is removed, the old file is untouched, and EInOutError
// is raised.
void ReplaceFileAtomically(const std::string &FileName, std::string_view Bytes);

// Reads the whole file, opened for reading and writing (a file that cannot be written is
// refused like one that cannot be read). False when it cannot be opened or read, or when it
// is 2^31 bytes or longer.
bool ReadWholeFile(const std::string &FileName, std::string &Bytes);
