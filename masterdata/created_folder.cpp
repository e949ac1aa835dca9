#include "masterdata/created_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/file_helpers.h"
#include "platform/base/error.h"
#include "platform/db/engine.h"

namespace bex::masterdata {
namespace {
constexpr const char* kMarker = ".bex-im-aufbau";

bool removeFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return !ec;
}

// The temporary name beside dir: ".1998" for ".../1998".
std::string buildingName(const std::string& dir) {
  const auto slash = dir.rfind('/');
  if (slash == std::string::npos) return "." + dir;
  return dir.substr(0, slash + 1) + "." + dir.substr(slash + 1);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
  return text;
}
}  // namespace

void makeFolder(const std::string& dir) {
  if (app::MakeDir(dir)) return;
  removeFolder(dir);
  throw Error(kDirectoryNotCreated + dir);
}

namespace {
enum class Marker { None, Held, Abandoned };

Marker markerOf(const std::string& dir) {
  const std::string marker = dir + "/" + kMarker;
  const int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Marker::None;
  // The building run holds the lock until it ends; a killed run holds nothing.
  const bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return abandoned ? Marker::Abandoned : Marker::Held;
}
}  // namespace

bool isUnfinishedFolder(const std::string& dir) { return markerOf(dir) == Marker::Abandoned; }

CreatedFolder::CreatedFolder(std::string dir) : m_dir(std::move(dir)), m_building(buildingName(m_dir)) {
  std::error_code ec;
  // The temporary name is ours alone: there anything but a running build is a
  // leftover (a run killed before its marker was written leaves none).
  const bool staleBuilding = std::filesystem::exists(m_building, ec) && markerOf(m_building) != Marker::Held;
  const bool staleFolder = std::filesystem::exists(m_dir, ec) && isUnfinishedFolder(m_dir);
  for (const auto& [left, stale] : {std::pair{&m_building, staleBuilding}, std::pair{&m_dir, staleFolder}}) {
    if (!stale) continue;
    if (!removeFolder(*left))
      throw Error("Das Verzeichnis " + m_dir + " ist von einem abgebrochenen Anlegen übrig und lässt sich nicht "
                  "entfernen.");
  }
  // A folder under the real name that is no leftover stays as it is: MakeDir refuses it.
  if (std::filesystem::exists(m_dir, ec)) app::MakeDir(m_dir);
  try {
    makeFolder(m_building);
  } catch (const Error& e) {
    throw Error(replaced(e.what(), m_building, m_dir));
  }
  const std::string marker = m_building + "/" + kMarker;
  m_marker = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (m_marker < 0 || ::flock(m_marker, LOCK_EX | LOCK_NB) != 0) {
    if (m_marker >= 0) ::close(m_marker);
    m_marker = -1;
    failWith(kDirectoryNotCreated + m_dir);
  }
}

CreatedFolder::~CreatedFolder() {
  if (!m_keep) removeFolder(path());
  if (m_marker >= 0) ::close(m_marker);
}

void CreatedFolder::place() {
  // A connection kept open would go on under the old name.
  db::releaseLiveScans();
  // rename() replaces an empty folder; one that appeared meanwhile must stay.
  std::error_code ec;
  if (std::filesystem::exists(m_dir, ec) || ::rename(m_building.c_str(), m_dir.c_str()) != 0)
    failWith("Das Verzeichnis " + m_dir + " konnte nicht angelegt werden: es ist bereits vorhanden.");
  m_placed = true;
}

void CreatedFolder::keep() {
  m_keep = true;
  ::unlink((path() + "/" + kMarker).c_str());
  if (m_marker >= 0) ::close(m_marker);
  m_marker = -1;
}

void CreatedFolder::failWith(const std::string& message) {
  m_keep = true;
  const std::string text = replaced(message, m_building, m_dir);
  if (removeFolder(path())) throw Error(text);
  throw Error(text + "\nDas Verzeichnis " + path() + " konnte nicht wieder entfernt werden.");
}

}  // namespace bex::masterdata
