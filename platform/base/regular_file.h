#pragma once
// Small text files from outside or from the program directory (WIN.INI, the
// configuration, templates, report projects, printer files) read whole, as
// files: the name must lead to a regular file, and at most a given number of
// bytes is read.
//
// The trap: a name that exists is not yet a file. A FIFO would block the
// reader for good, a device such as /dev/zero would never end; both are
// refused without waiting, and no file is read past its bound.
#include <cstddef>
#include <optional>
#include <string>

namespace bex {

enum class RegularFileStatus {
  Read,        // content holds the file, or its first maxBytes bytes (truncated)
  Missing,     // nothing of that name
  NotAFile,    // a directory, FIFO, socket or device (also behind a link)
  Unreadable,  // open or read failed; error holds the errno
};

struct RegularFile {
  RegularFileStatus status = RegularFileStatus::Missing;
  std::string content;
  bool truncated = false;  // the file holds more than maxBytes bytes
  int error = 0;
};

// The path of the entry called name in directory: the exact name first, else
// the first whose name differs from it only in the case of a..z. Nothing when
// there is none or the directory cannot be read. Files other programs wrote are
// found this way, and two that differ only in case are never mixed up.
std::optional<std::string> findFileIgnoringCase(const std::string& directory, const std::string& name);

// Reads path; follows links to regular files. Never blocks on a FIFO and never
// throws for the file system's reasons.
RegularFile readRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace bex
