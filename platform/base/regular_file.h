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

// Reads path; follows links to regular files. Never blocks on a FIFO and never
// throws for the file system's reasons.
RegularFile readRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace bex
