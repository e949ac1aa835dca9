/*
 * Makes a folder and, unless it is to be kept, removes it with its contents when the owning object
 * goes away or reports a failure.
 */
#include "masterdata/created_folder.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/file_helpers.h"
#include "platform/base/error.h"

namespace bex::masterdata {
namespace {
bool removeFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return !ec;
}
}  // namespace

void makeFolder(const std::string& dir) {
  if (app::MakeDir(dir)) return;
  removeFolder(dir);
  throw Error(kDirectoryNotCreated + dir);
}

CreatedFolder::CreatedFolder(std::string dir) : m_dir(std::move(dir)) { makeFolder(m_dir); }

CreatedFolder::~CreatedFolder() {
  if (!m_keep) removeFolder(m_dir);
}

void CreatedFolder::failWith(const std::string& message) {
  // Keeps the destructor from trying the removal again while the exception unwinds.
  m_keep = true;
  if (removeFolder(m_dir)) throw Error(message);
  throw Error(message + "\nDas Verzeichnis " + m_dir + " konnte nicht wieder entfernt werden.");
}

}  // namespace bex::masterdata
