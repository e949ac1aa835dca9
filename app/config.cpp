/*
 * Reads and writes the working context as a text file with one value a line. Loading takes a
 * bounded piece of the file, splits it into lines and assigns them in order straight into the
 * shared CurrentContext(), then asks the installed check about the saved year's table. Saving
 * builds the whole text first and swaps the finished file in by rename. A line carries no name, so
 * the reads in LoadConfig and the writes in configText must keep the same order.
 */
#include "app/config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "app/file_helpers.h"
#include "app/strings.h"
#include "platform/base/error.h"
#include "platform/base/regular_file.h"

namespace bex::app {
namespace {
// Holds the one check that setTableExistsCheck replaces and LoadConfig calls; it is empty until
// one is installed.
TableExistsCheck& tableExistsCheck() {
  static TableExistsCheck check;
  return check;
}

// Far above the largest file SaveConfig writes (about 4 KB with the longest
// paths), so blank lines an editor added still fit.
constexpr std::size_t kMaxConfigBytes = 16 * 1024;

// A cursor over the file's lines that reads the way text-file reads do.
class ConfigReader {
 public:
  // truncated: content is the file's beginning only; a line the cut split is dropped.
  ConfigReader(std::string path, const std::string& content, bool truncated)
      : m_path(std::move(path)), m_truncated(truncated) {
    // With no line feed in the content rfind gives npos, and npos + 1 wraps to 0, so a cut file
    // that is one long line yields no lines.
    const std::size_t size = truncated ? content.rfind('\n') + 1 : content.size();
    std::size_t start = 0;
    while (start < size) {
      std::size_t end = content.find('\n', start);
      if (end == std::string::npos) end = content.size();
      std::string line = content.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      m_lines.push_back(std::move(line));
      start = end + 1;
    }
  }

  // Takes the first blank-separated word of the next non-blank line and ignores the rest of that
  // line: "12 abc" gives 12. When parsing fails m_next still points at the line, so damaged() can
  // name it.
  std::int32_t integer() {
    while (true) {
      if (m_next >= m_lines.size()) throw shortFile();
      const std::string& line = m_lines[m_next];
      std::size_t begin = line.find_first_not_of(" \t");
      if (begin != std::string::npos) {
        std::size_t end = line.find_first_of(" \t", begin);
        if (end == std::string::npos) end = line.size();
        const char* first = line.data() + begin;
        const char* last = line.data() + end;
        // from_chars accepts no leading '+', so it is skipped when a digit follows; "+-5" keeps
        // its '+' and is refused.
        if (*first == '+' && last - first > 1 && first[1] >= '0' && first[1] <= '9') ++first;
        std::int32_t value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // Overflow sets ec and trailing characters leave ptr short of last, so 2147483648 and
        // 10000x are both refused.
        if (ec != std::errc() || ptr != last || first == last) throw damaged("keine ganze Zahl");
        ++m_next;
        return value;
      }
      ++m_next;
    }
  }

  // Unlike integer() this skips nothing: a blank line in front of a path is itself taken as the
  // path.
  std::string text(std::size_t limit) {
    if (m_next >= m_lines.size()) throw shortFile();
    std::string line = m_lines[m_next];
    if (static_cast<std::size_t>(CharLength(line)) > limit) {
      throw damaged("länger als " + std::to_string(limit) + " Zeichen");
    }
    ++m_next;
    return line;
  }

 private:
  Error shortFile() const {
    if (m_truncated)
      return Error("Die Konfigurationsdatei " + m_path + " ist zu groß: ihre " + std::to_string(kConfigLineCount) +
                   " Werte stehen nicht in ihren ersten " + std::to_string(kMaxConfigBytes / 1024) + " KB.");
    return Error("Die Konfigurationsdatei " + m_path + " ist unvollständig: sie endet nach Zeile " +
                 std::to_string(m_lines.size()) + ", erwartet werden " +
                 std::to_string(kConfigLineCount) + " Zeilen.");
  }
  Error damaged(const std::string& why) const {
    return Error("Die Konfigurationsdatei " + m_path + " ist beschädigt: Zeile " +
                 std::to_string(m_next + 1) + " ist " + why + ".");
  }

  std::string m_path;
  bool m_truncated;
  std::vector<std::string> m_lines;
  std::size_t m_next = 0;
};

// configText passes the same limits that LoadConfig applies, so a saved text is not refused as too
// long when read back.
void checkText(const std::string& value, std::size_t limit, const char* what) {
  if (value.find_first_of("\r\n") != std::string::npos) {
    throw Error(std::string("Die Konfiguration kann nicht gespeichert werden: ") + what +
                " enthält einen Zeilenumbruch.");
  }
  if (static_cast<std::size_t>(CharLength(value)) > limit) {
    throw Error(std::string("Die Konfiguration kann nicht gespeichert werden: ") + what +
                " ist länger als " + std::to_string(limit) + " Zeichen.");
  }
}

// 0, or the errno of the failed write.
int writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked, so the rest is sent from done onwards until
    // everything is out or a call reports an error.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}
}  // namespace

void setTableExistsCheck(TableExistsCheck check) { tableExistsCheck() = std::move(check); }

// Built anew on each call, so InitGlobals must have set ProgramDir first; an empty one would give
// /VODI.CFG in the root directory.
std::string configPath() { return CurrentContext().ProgramDir + "/VODI.CFG"; }

bool LoadConfig() {
  const std::string path = configPath();
  const RegularFile file = readRegularFile(path, kMaxConfigBytes);
  switch (file.status) {
    case RegularFileStatus::Missing:
      return false;
    case RegularFileStatus::NotAFile:
      throw Error("Die Konfigurationsdatei " + path + " ist keine gewöhnliche Datei.");
    case RegularFileStatus::Unreadable:
      throw Error("Die Konfigurationsdatei " + path + " kann nicht gelesen werden: " + SystemErrorText(file.error) +
                  ".");
    case RegularFileStatus::Read:
      break;
  }

  ConfigReader in(path, file.content, file.truncated);
  TCurrentContext& c = CurrentContext();
  c.ClientNo = in.integer();
  c.DataDir = in.text(kMaxPathLength);
  c.FiscalYear = in.integer();
  c.ClientDir = in.text(kMaxPathLength);
  c.InvoicingDataDir = in.text(kMaxInvoicingDirLength);
  c.CollectiveCustomerAccount = in.integer();
  c.CollectiveSupplierAccount = in.integer();
  c.UseCollectiveAccounts = in.integer();
  for (std::size_t i = 0; i < kAccountMapSize; ++i) {
    c.SalesAccountMap[i] = in.integer();
    c.OrderAccountMap[i] = in.integer();
    c.PaymentAccountMap[i] = in.integer();
  }
  const TableExistsCheck& exists = tableExistsCheck();
  // Calling an empty std::function throws, and an empty DataDir means no year was saved, so both
  // are ruled out before the call.
  return !c.DataDir.empty() && exists && exists(c.DataDir, "MWST");
}

std::string configText(const TCurrentContext& c) {
  checkText(c.DataDir, kMaxPathLength, "das Datenverzeichnis");
  checkText(c.ClientDir, kMaxPathLength, "das Mandantenverzeichnis");
  checkText(c.InvoicingDataDir, kMaxInvoicingDirLength, "das Datenverzeichnis von Bex-Faktura");
  std::string out;
  auto line = [&out](const std::string& value) { out += value + "\r\n"; };
  auto number = [&line](std::int32_t value) { line(std::to_string(value)); };
  number(c.ClientNo);
  line(c.DataDir);
  number(c.FiscalYear);
  line(c.ClientDir);
  line(c.InvoicingDataDir);
  number(c.CollectiveCustomerAccount);
  number(c.CollectiveSupplierAccount);
  number(c.UseCollectiveAccounts);
  for (std::size_t i = 0; i < kAccountMapSize; ++i) {
    number(c.SalesAccountMap[i]);
    number(c.OrderAccountMap[i]);
    number(c.PaymentAccountMap[i]);
  }
  return out;
}

void SaveConfig() {
  // Built before any file is created, so a refused text throws without touching the directory.
  const std::string text = configText(CurrentContext());
  const std::string path = configPath();
  // A name in the same directory keeps rename within one file system, where it replaces the old
  // file in one step. mkstemp writes the chosen suffix into temp, which rename and unlink then
  // use.
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    throw Error("Die Konfigurationsdatei " + path + " kann nicht geschrieben werden: " +
                SystemErrorText(errno) + ".");
  }
  int failure = writeAll(fd, text);
  // mkstemp gives access to the owner alone, hence fchmod; fsync puts the contents on disk before
  // rename gives them the real name.
  if (failure == 0 && (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)) failure = errno;
  // close also runs after a failure, so the descriptor is released, but the first errno is the one
  // reported.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temp.c_str());
    throw Error("Die Konfigurationsdatei " + path + " kann nicht geschrieben werden: " +
                SystemErrorText(failure) + ".");
  }
}
}  // namespace bex::app
