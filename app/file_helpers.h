#pragma once
// Paths, directories and plain file copies. Paths are "/"-separated. A path of
// more than 200 characters is refused rather than shortened, because a shortened
// path names another directory or file.
#include <string>
#include <string_view>

namespace bex::app {

// The longest path, table name or directory the helpers accept, in characters.
inline constexpr int kMaxPathLength = 200;

// The German reason for a failed system call's errno ("keine Berechtigung",
// "der Datenträger ist voll"), to follow a text that names the file.
std::string SystemErrorText(int err);

// Throws bex::Error with a German message when path is longer than kMaxPathLength.
void checkPathLength(std::string_view path);

// The directory part of path, everything before its last "/" (so "/vodi" for
// "/vodi/BEX_VODI.EXE"); "/" for a name directly under the root; the empty text
// when path holds no "/". Never throws.
std::string ExtractDir(std::string_view path);

// True when the probe file dir + "/DIRTST.TST" (one byte, value 1) could be
// written, closed and deleted. Never throws; false for a missing directory or a
// path that is too long. The probe never follows a symbolic link, and a leftover
// probe file is replaced, not written through.
bool DirIsWritable(std::string_view dir);

// Creates the directory (one level) and then, in every case, returns
// DirIsWritable(dir). When the creation itself failed (it exists already, its
// parent is missing, the path is too long) throws bex::Error naming the
// directory, after the test.
bool MakeDir(std::string_view dir);

// Copies the whole file source over destination (created or truncated). Throws
// bex::Error when source cannot be opened for reading; false when destination
// cannot be created or the copy fails (a partial destination is removed); true on
// success. A file copied onto itself (also through a link) is left as it is and
// gives true. A symbolic link at the destination name is never written through:
// false, the link and the file it names unchanged.
bool CopyFile(std::string_view source, std::string_view destination);

}  // namespace bex::app
