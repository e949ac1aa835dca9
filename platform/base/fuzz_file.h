#pragma once
// For fuzz targets only: the input as a file of a fixed name in a directory of
// the process's own, since the readers open files by name.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bex::fuzzing {
// The directory, made once per process.
inline const std::string& fuzzDirectory() {
  static const std::string dir = [] {
    std::string pattern = "/tmp/bex_fuzz_XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

// Writes the input under name and returns the file's path.
inline std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzDirectory() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}
}  // namespace bex::fuzzing
