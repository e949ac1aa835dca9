/*
 * Creates, empties and probes folders through POSIX calls and finds the folder of the loaded
 * module. The int results are -1 for success and 0 for failure.
 */
#include "orderdata/directories.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace bex::merx {

int MakeDirectory(const std::string& dir) {
  if (dir.empty()) return 0;
  return ::mkdir(dir.c_str(), 0777) == 0 ? -1 : 0;
}

int RemoveDirectory(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (d.empty() || d == "/") return 0;
  const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  // On success the listing owns fd, and closedir closes it.
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return 0;
  }
  while (const dirent* e = ::readdir(listing)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(fd, name.c_str(), 0);
  }
  ::closedir(listing);
  // Fails if a link or subfolder is left; the regular files are gone by then.
  return ::rmdir(d.c_str()) == 0 ? -1 : 0;
}

int DirectoryUsable(const std::string& dir) {
  if (dir.empty()) return 0;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 && MakeDirectory(dir) == 0) return 0;
  const std::string probe = dir + "/TEST.TMP";
  // O_EXCL makes an existing TEST.TMP count as failure instead of overwriting it.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  ::close(fd);
  return ::unlink(probe.c_str()) == 0 ? -1 : 0;
}

std::string ProgramDirectory() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ProgramDirectory), &info) == 0 || info.dli_fname == nullptr)
    return std::string();
  std::string path = info.dli_fname;
  // A module loaded by a bare name gives no folder: take the real one.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) path = resolved;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  // For a module directly under the root, substr would give an empty text.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace bex::merx
