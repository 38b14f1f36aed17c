#pragma once
// Outputs that are whole or not there: a file is written beside its target under a fresh name,
// flushed to the disk, then renamed over the target, so that a full disk, a kill or a crash in
// the middle leaves the old output as it was and no part of a new one.

#include <string>
#include <string_view>

namespace vyr {

// Writes Bytes as the file Path. The target may be missing or a regular file, whose permissions
// the new file keeps; anything else there (a folder, a FIFO, a device) is refused with EISDIR or
// ENOTSUP before anything is written. A symbolic link at Path is replaced, never followed. False
// with Error (errno of the failed call) when the file cannot be written; the temporary file is
// then removed and whatever was at Path stays.
bool WriteFileAtomically(const std::string& Path, std::string_view Bytes, int& Error);

// The same with the failure as "PATH: the system's text" in Message.
bool WriteFileAtomically(const std::string& Path, std::string_view Bytes, std::string& Message);

// Writes Bytes as the new file Name (one component) in the folder open as FolderFd, whole or not
// at all as above; an entry of that name already there, a link included, is left as it is and
// the call fails with EEXIST.
bool WriteNewFileAt(int FolderFd, const std::string& Name, std::string_view Bytes, int& Error);

// The same in steps, for a file written as a stream. CreateTemporaryFor refuses what
// WriteFileAtomically refuses and opens a new hidden file beside Path, with the permissions of
// the file there: a descriptor, or -1 with Error. The caller writes it, fsyncs and closes it,
// then puts it in Path's place with ReplaceWithTemporary, or removes it.
int CreateTemporaryFor(const std::string& Path, std::string& TempPath, int& Error);

// Renames TempPath over Path; the temporary file is removed when that fails.
bool ReplaceWithTemporary(const std::string& TempPath, const std::string& Path, int& Error);

} // namespace vyr
