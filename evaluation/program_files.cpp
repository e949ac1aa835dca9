/*
 * Walks the source directory once and passes on only those regular files whose name the program
 * directory lacks; each goes through a temporary file, and the text templates take the same path
 * from their subdirectory.
 */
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
void copyUnderTemporaryName(const fs::path& source, const fs::path& destination) {
  // The temporary file sits beside the destination because a rename cannot cross file systems, and
  // the process id keeps two programs starting together from writing to the same one.
  const fs::path temporary =
      destination.parent_path() / ("." + destination.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  std::error_code failure;
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, failure);
  // Copy and rename share one error code, so the branch below cleans up and reports for either
  // step.
  if (!failure) fs::rename(temporary, destination, failure);
  if (failure) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw Error("Die Datei " + destination.string() + " kann nicht angelegt werden (" +
                app::SystemErrorText(failure.value()) + ").");
  }
}
}  // namespace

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
