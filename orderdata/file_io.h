#pragma once
// Reading and writing whole files the safe way: only regular files, with a
// bound on their size, never blocking on a FIFO, and writes that go on after
// short writes and interruptions.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bex::merx {

// The lines of a text file (LF or CR LF), at most eleven; empty when the file
// is no regular file or cannot be read.
std::vector<std::string> ReadTextFileIntoList(const std::string& path);

// The whole content of a regular file of at most maxSize bytes; nullopt for
// anything else (missing, a folder, a FIFO, which never blocks the open, a
// link when followLinks is false, a read error, a larger file).
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxSize, bool followLinks);
// Writes all of text to fd from its current position; false on an error.
bool WriteAllTo(int fd, std::string_view text);

}  // namespace bex::merx
