#include "evaluation/program_files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/file_helpers.h"
#include "platform/base/error.h"

namespace bex::evaluation {
namespace fs = std::filesystem;

namespace {
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

void copyUnderTemporaryName(const fs::path& source, const fs::path& destination) {
  const fs::path temporary =
      destination.parent_path() / ("." + destination.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  std::error_code failure;
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, failure);
  if (!failure) fs::rename(temporary, destination, failure);
  if (failure) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw Error("Die Datei " + destination.string() + " kann nicht angelegt werden (" +
                app::SystemErrorText(failure.value()) + ").");
  }
}
}  // namespace

std::optional<std::string> findFileIgnoringCase(const std::string& dir, const std::string& name) {
  std::error_code failure;
  for (fs::directory_iterator it(dir, failure), end; !failure && it != end; it.increment(failure)) {
    if (sameNameIgnoringCase(it->path().filename().string(), name)) return it->path().string();
  }
  return std::nullopt;
}

void installProgramFiles(const std::string& programDir, const std::string& sourceDir) {
  std::error_code failure;
  if (!fs::is_directory(sourceDir, failure)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (findFileIgnoringCase(programDir, name)) continue;
    copyUnderTemporaryName(entry.path(), fs::path(programDir) / name);
  }
}

void installTextTemplates(const std::string& programDir, const std::string& dataDir) {
  installProgramFiles(programDir, (fs::path(dataDir) / "texts").string());
}
}  // namespace bex::evaluation
