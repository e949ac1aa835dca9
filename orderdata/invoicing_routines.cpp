/*
 * Reads and writes the client number file, and turns dialog selections, a menu command and the
 * machine's memory figures into plain values or alerts. Reading checks the first line, skips two
 * more and then walks the sections; if the data breaks off on the way, the reader calls the writer
 * to produce a complete file again. The two date routines are inverses built on the same base
 * year. Apart from the quit flag that the quit question may set, the routines keep no state
 * between calls.
 */
#include "orderdata/invoicing_routines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "orderdata/date_text.h"
#include "orderdata/file_io.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/merxdll.h"
#include "orderdata/messages.h"
#include "orderdata/quit_flag.h"
#include "orderdata/record_file.h"

namespace bex::merx {
namespace {

constexpr const char* kHeader = "Bex-FILEFORMAT";
// The client file holds a handful of lines; anything far larger is no client file.
constexpr std::size_t kMaxClientFileSize = 1 << 20;
// Entry 0 of the year box is this year, so index 7 means 1997.
constexpr int kBaseYear = 1990;

// Walks through the file text by lines or by bytes. It only refers to the string, which must
// outlive it, and m_pos never passes the end of the data.
class LineReader {
 public:
  explicit LineReader(const std::string& data) : m_data(data) {}
  bool atEnd() const { return m_pos >= m_data.size(); }
  // The next line without its CR LF; false at the end of the data.
  bool line(std::string& out) {
    if (atEnd()) return false;
    const auto lf = m_data.find('\n', m_pos);
    const std::size_t end = lf == std::string::npos ? m_data.size() : lf;
    out = m_data.substr(m_pos, end - m_pos);
    if (!out.empty() && out.back() == '\r') out.pop_back();
    m_pos = lf == std::string::npos ? m_data.size() : lf + 1;
    return true;
  }
  bool skipBytes(std::size_t n) {
    // Comparing with what is left, instead of adding n to m_pos first, cannot overflow, and the
    // subtraction cannot wrap because m_pos is at most the size.
    if (n > m_data.size() - m_pos) return false;
    m_pos += n;
    return true;
  }

 private:
  const std::string& m_data;
  std::size_t m_pos = 0;
};

enum class ReadOutcome { Done, BrokeOff };

// A section is a key line, a count line and its content. Data that ends between two sections is
// complete even without the EOF key; data that ends inside one is BrokeOff.
ReadOutcome readSections(LineReader& in, std::int32_t& clientNo) {
  std::string key, count, value;
  while (in.line(key)) {
    if (key == "EOF") return ReadOutcome::Done;
    if (!in.line(count)) return ReadOutcome::BrokeOff;
    const double n = valueOfText(count);
    // This section takes exactly one value line, whatever its count says.
    if (key == "Mandant") {
      if (!in.line(value)) return ReadOutcome::BrokeOff;
      const double v = valueOfText(value);
      // Converting a double outside the integer's range is undefined, so such a value is passed
      // over and clientNo keeps its old number.
      if (v >= INT32_MIN && v <= INT32_MAX) clientNo = static_cast<std::int32_t>(v);
      continue;
    }
    // A positive count skips lines, a negative one raw bytes, and zero nothing: with -4 the text
    // "ab" and its CR LF go. The cap of 1e15 keeps the conversion to size_t in range and still
    // exceeds any file accepted here, so skipBytes reports the break.
    if (n > 0) {
      // Each skipped line uses up data, so a huge count ends with the file.
      for (double i = 0; i < n; ++i)
        if (!in.line(value)) return ReadOutcome::BrokeOff;
    } else if (n < 0 && !in.skipBytes(static_cast<std::size_t>(std::min(-n, 1e15)))) {
      return ReadOutcome::BrokeOff;
    }
  }
  return ReadOutcome::Done;
}

}  // namespace

void ReadClientFile(const std::string& dir, std::int32_t& clientNo) {
  if (dir.empty()) return;
  const auto path = findFileNoCase(dir, kClientFileName);
  if (!path) return;
  const auto data = ReadRegularFile(*path, kMaxClientFileSize, true);
  if (!data) return;
  LineReader in(*data);
  std::string first, ignored;
  if (!in.line(first) || first != kHeader) return;
  if (!in.line(ignored) || !in.line(ignored)) {
    WriteClientFile(dir, clientNo);
    return;
  }
  // A number read before the break is already in clientNo, so the new file carries that number and
  // not the caller's earlier one.
  if (readSections(in, clientNo) == ReadOutcome::BrokeOff) WriteClientFile(dir, clientNo);
}

bool WriteClientFile(const std::string& dir, std::int32_t clientNo) {
  if (dir.empty()) return false;
  const std::string target = filePath(dir, kClientFileName);
  const std::string text = std::string(kHeader) + "\r\nVERSION 1.0\r\n0\r\nMandant\r\n1\r\n" +
                           NumberText(static_cast<double>(clientNo)) + "\r\nEOF\r\n0\r\n";
  // A fresh name beside the target; O_EXCL and O_NOFOLLOW refuse anything planted there.
  const std::string temp = dir + "/.Bex_FAKT.EIN." + std::to_string(::getpid()) + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, text);
  // Each call stands before "&& ok" so that it runs even after an earlier failure; otherwise the
  // descriptor would stay open. The sync comes before the rename so that the final name does not
  // get content that has not reached the disk.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

void DispatchCommand(std::int32_t command, std::uint8_t& /*flag*/) {
  if (command == 1) AskToQuit();
}

std::string GetDateFromCombos(int dayIndex, int monthIndex, int yearIndex) {
  // Indices are not checked, so -1 for "no selection" gives day 00, month 00 or year 1989.
  return DateText({yearIndex + kBaseYear, monthIndex + 1, dayIndex + 1});
}

ComboIndices SetDateInCombos(const std::string& date) {
  int day = 0, month = 0, year = 0;
  SplitDateText(date, day, month, year);
  return {day - 1, month - 1, year - kBaseYear};
}

std::int16_t ReadFilterChecks(std::span<const int> tickedBoxes) {
  const auto ticked = [&](int box) { return std::find(tickedBoxes.begin(), tickedBoxes.end(), box) != tickedBoxes.end(); };
  std::uint16_t flags = 0xFFFF;
  // The mask 0x3E is bits 1 to 5, so box 110 has the same effect as ticking 100 to 104 together
  // and makes their own state irrelevant.
  if (ticked(110)) {
    flags &= static_cast<std::uint16_t>(~0x3E);
  } else {
    for (int box = 100; box <= 104; ++box)
      if (ticked(box)) flags &= static_cast<std::uint16_t>(~(1u << (box - 99)));
  }
  if (ticked(105)) flags &= static_cast<std::uint16_t>(~(1u << 6));
  return static_cast<std::int16_t>(flags);
}

int ShowSystemResources() {
  struct sysinfo info {};
  std::string text;
  if (::sysinfo(&info) != 0) {
    text = "Die freien Systemressourcen|sind nicht zu ermitteln.";
  } else {
    // The kernel reports memory in units of mem_unit bytes; a zero there is taken as one byte. The
    // percentages need no unit because it cancels out.
    const auto unit = static_cast<double>(info.mem_unit == 0 ? 1 : info.mem_unit);
    const auto percent = [](double part, double whole) {
      // A machine without swap has a total of 0, which must not be divided by.
      return whole > 0 ? NumberText(RoundTo(part * 100 / whole, 0)) : std::string("0");
    };
    const auto mb = [&](unsigned long v) { return NumberText(RoundTo(static_cast<double>(v) * unit / 1048576.0, 0)); };
    text = percent(static_cast<double>(info.freeram), static_cast<double>(info.totalram)) + "% Arbeitsspeicher frei|" +
           percent(static_cast<double>(info.freeswap), static_cast<double>(info.totalswap)) +
           "% Auslagerungsspeicher frei|" + mb(info.freeram) + " MB Arbeitsspeicher frei|" + mb(info.freeswap) +
           " MB Auslagerungsspeicher frei";
  }
  return showAlert(MERX_ALERT_RESOURCES, kIconStop, "OK", text);
}

}  // namespace bex::merx
