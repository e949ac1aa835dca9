#pragma once
// For tests only: a fresh directory per fixture, removed with everything in it
// (read-only parts included) when the fixture goes, and whole-file reads.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bex::testing {
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bex_test_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    m_path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
      if (entry.is_directory(ec) && !entry.is_symlink(ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path() const { return m_path.string(); }
  // The path of a directory below, created with its parents.
  std::string sub(const std::string& relative) const {
    const auto p = m_path / relative;
    std::filesystem::create_directories(p);
    return p.string();
  }

 private:
  std::filesystem::path m_path;
};

// The bytes of a file; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace bex::testing
