/*
 * Sets up and switches the library's one shared state, and holds the small date, environment and
 * folder helpers this needs. initialiseLibrary sets modes and paths first, because the steps after
 * them work from those, then makes the buffers on the first call and reads the settings last.
 * switchDataPath repeats just the path and settings steps. Both return the result of the version
 * check, which is also kept in lastResult.
 */
#include "orderdata/library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "orderdata/date_text.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/record_fields.h"
#include "orderdata/side_records.h"
#include "orderdata/windows1252.h"

extern char** environ;

namespace bex::merx {
namespace {

constexpr double kRefusedVersion = 4.0;

// Needs paths.data and listFileMode already set, since the default settings are built from them.
// The blanking has to come before ClearSpezialRecord, or it would overwrite what that call sets.
void allocateBuffers(Library& l) {
  l.buffers.blankAll();
  // Blanks would give every new position a discount of 32 % (byte 20 hex).
  ClearSpezialRecord(l, -1);
  l.net.ownLockRecord.fill(' ');
  l.counters = NumberCounters{};
  l.orderKind = 0;
  SetDefaults(l.settings, l.paths.data, l.listFileMode);
  NetLogOff(l);
}

// Leaves tempDir and stationId alone, so after switchDataPath they still belong to the path given
// to initialiseLibrary.
void setFileGroupPaths(Library& l, const std::string& dataPath) {
  l.paths.data = dataPath;
  l.paths.client = l.paths.settings = l.paths.customer = l.paths.article = l.paths.order = dataPath;
}

// Reads the settings of the current data path and refuses those of an
// invoicing program newer than this library.
std::int32_t readSettingsChecked(Library& l) {
  SetDefaults(l.settings, l.paths.data, l.listFileMode);
  ReadSettings(l.settings, l.counters, l.orderKind, l.paths.settings, l.paths.data, l.listFileMode);
  // The limit itself is refused: 3.9 passes, 4.0 does not. The check can only follow ReadSettings,
  // because the version is one of the settings read.
  if (l.settings.version >= kRefusedVersion) {
    showAlert(MERX_ALERT_VERSION, kIconStop, " Abbruch ",
              toWindows1252("Auf diese Version von Bex-Faktura kann nicht zugegriffen werden!| |"
                            "Bitte besorgen Sie sich eine neuere Version|der Bibliothek libmerxdll."));
    l.lastResult = 0;
    return 0;
  }
  l.lastResult = 1;
  return 1;
}

std::string chooseTempDir(const std::string& dataPath) {
  std::string base = trimBlanks(GetEnvironmentValue("TEMP="));
  if (base.empty()) return dataPath;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string dir = privateTempDir(base);
  // The test for an empty name must come first: TestDirectoryWritable turns an empty name into "/"
  // and would probe the root folder.
  if (dir.empty() || TestDirectoryWritable(dir) == 0) return dataPath;
  return dir;
}

}  // namespace

void RecordBuffers::blankAll() {
  // The buffers are listed by hand, so one added to RecordBuffers is blanked only if it is added
  // here too.
  for (Bytes b : {Bytes(customer), Bytes(searchMask), Bytes(customerExt), Bytes(customerExtKept), Bytes(special),
                  Bytes(specialKept), Bytes(article), Bytes(articleSecond), Bytes(stock), Bytes(order),
                  Bytes(orderSecond), Bytes(orderDoc), Bytes(position), Bytes(positionSecond), Bytes(positionExt),
                  Bytes(staff), Bytes(staffSecond), Bytes(memo)})
    fillBlanks(b);
}

Library& lib() {
  static Library instance;
  return instance;
}

std::int32_t initialiseLibrary(const std::string& dataPath) {
  Library& l = lib();
  l.networkMode = 10;
  l.listFileMode = 1;
  setFileGroupPaths(l, dataPath);
  l.paths.tempDir = chooseTempDir(dataPath);
  l.paths.stationId = dataPath + "/FIBUFA.CFG";
  // A repeated call keeps the record buffers and their contents; modes, paths and settings are set
  // anew.
  if (!l.buffersAllocated) allocateBuffers(l);
  l.buffersAllocated = true;
  l.net.exclusiveLockHeld = false;
  return readSettingsChecked(l);
}

std::int32_t switchDataPath(const std::string& dataPath) {
  Library& l = lib();
  setFileGroupPaths(l, dataPath);
  return readSettingsChecked(l);
}

std::string todayText() {
  return DateText(libraryToday());
}

void SplitTodaysDate(std::uint8_t& day, std::uint8_t& month, std::int32_t& year) {
  // The text is fetched once, so day, month and year belong to the same date even if midnight
  // passes in between. In "05.03.1997" they start at 0, 3 and 6.
  const std::string today = todayText();
  day = static_cast<std::uint8_t>(valueOfText(today.substr(0, 2)));
  month = static_cast<std::uint8_t>(valueOfText(today.substr(3, 2)));
  year = static_cast<std::int32_t>(valueOfText(today.substr(6)));
}

std::string GetEnvironmentValue(const std::string& name) {
  const std::string wanted = upperAscii(name);
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    // The match may lie anywhere in the entry: "TEMP=" is also found in "MYTEMP=/a" and gives
    // "/a". The position is found in the capitals copy but used on the entry itself, so upperAscii
    // must keep the length.
    const auto pos = upperAscii(entry).find(wanted);
    if (pos == std::string::npos) continue;
    std::string value = entry.substr(pos + wanted.size());
    if (!value.empty()) return value;
  }
  return std::string();
}

int TestDirectoryWritable(const std::string& dir) {
  std::string d = trimBlanks(dir);
  if (d.empty() || d.back() != '/') d += '/';
  const std::string probe = d + "TESTV.TMP";
  // O_EXCL makes the call fail if the probe file already exists, so no existing file is opened or
  // removed; the folder then counts as not writable.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  ::close(fd);
  return ::unlink(probe.c_str()) == 0 ? -1 : 0;
}

std::string privateTempDir(const std::string& base) {
  const uid_t uid = ::getuid();
  const std::string dir = base + "/merxdll-" + std::to_string(uid);
  // A folder left by an earlier run is accepted here and has to pass the checks below. Mode 0700
  // passes them; 0750 fails, because 0750 & 077 leaves 050.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st {};
  // lstat: a link planted under our name is refused, not followed.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0)
    return std::string();
  return dir;
}

}  // namespace bex::merx
