/*
 * Turns a database table into separated text. exportTable opens the table first and then creates
 * the temporary file, so a missing table leaves nothing behind. Each name and value goes through
 * LineWriter, which quotes it, collects the line, recodes it at the line's end and hands
 * PendingFile blocks of bytes. The target changes only when flush and then place have run; a
 * cancel or an exception leaves it to PendingFile's destructor to remove the temporary file.
 */
#include "exchange/text_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/base/error.h"
#include "platform/db/table.h"
#include "platform/intl/code_page.h"

namespace bex::exchange {
namespace {
// Compared after whole lines only, so a block may exceed 65536 bytes by part of its last line.
constexpr std::size_t kFlushSize = 1 << 16;

// The temporary file beside the target; removed unless it was renamed into place.
class PendingFile {
 public:
  // mkstemp replaces the six X in m_temp itself, so later calls use the real name. Being beside
  // the target keeps the file on the same file system, which rename needs. When creation fails the
  // destructor does not run, and there is nothing to remove.
  explicit PendingFile(const std::string& target) : m_target(target), m_temp(target + ".XXXXXX") {
    m_fd = ::mkstemp(m_temp.data());
    if (m_fd < 0) throw Error("Die Exportdatei „" + target + "“ kann nicht angelegt werden.");
    // mkstemp gives 0600; the export is an ordinary file for other programs.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd, 0666 & ~mask);
  }
  // m_fd is -1 once place has taken the descriptor, so it is not closed twice.
  ~PendingFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_placed) ::unlink(m_temp.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void write(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // write may take fewer bytes than offered, so the rest is offered again. A signal only repeats
    // the call; a result of 0 counts as failure, or the loop could spin forever.
    while (left > 0) {
      const ssize_t n = ::write(m_fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fail();
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  void place() {
    // The member is cleared before close, because the destructor must not close the number again
    // even when close fails.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) fail();
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) fail();
    m_placed = true;
  }

 private:
  [[noreturn]] void fail() { throw Error("Die Exportdatei „" + m_target + "“ konnte nicht geschrieben werden."); }

  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  bool m_placed = false;
};

// Keeps references to the file and to the format's separator, so both must outlive the writer.
class LineWriter {
 public:
  LineWriter(PendingFile& file, const ExportFormat& format) : m_file(file), m_separator(format.separator) {
    if (format.charset == ExportCharset::Windows1252)
      m_encoder.emplace(intl::kWindows1252, intl::CodePageConverter::Direction::FromUtf8, '?');
  }
  void value(const std::string& text) {
    m_line += exportValue(text, m_separator);
    m_line += m_separator;
  }
  void endLine() {
    m_line += "\r\n";
    // Recoding comes after quoting, so exportValue compares text and separator in UTF-8. Without
    // an encoder the bytes pass unchanged.
    if (m_encoder) m_encoder->append(m_line, m_pending);
    else m_pending += m_line;
    m_line.clear();
    if (m_pending.size() >= kFlushSize) flush();
  }
  void flush() {
    m_file.write(m_pending);
    m_pending.clear();
  }

 private:
  PendingFile& m_file;
  const std::string& m_separator;
  std::optional<intl::CodePageConverter> m_encoder;
  std::string m_line;
  std::string m_pending;
};
}  // namespace

ExportSource exportSourceOf(ExportChoice choice, const std::string& yearDirectory, const std::string& programDirectory) {
  switch (choice) {
    case ExportChoice::Buchungen: return {yearDirectory, "BUCHUNG.DB"};
    case ExportChoice::Buchungsstapel: return {yearDirectory, "STAPEL.DB"};
    case ExportChoice::Kontenrahmen: return {yearDirectory, "KONTEN.DB"};
    case ExportChoice::Mandanten: return {programDirectory, "MANDANT.DB"};
  }
  return {yearDirectory, "BUCHUNG.DB"};
}

std::string exportSeparator(const std::string& typed) {
  return typed.find_first_not_of(' ') == std::string::npos ? ";" : typed;
}

// Zoll "EU" becomes "Zoll ""EU""". An empty separator is skipped in the search, as find would
// report it in every text.
std::string exportValue(const std::string& text, const std::string& separator) {
  const bool quote = text.find_first_of("\"\r\n") != std::string::npos ||
                     (!separator.empty() && text.find(separator) != std::string::npos);
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

ExportOutcome exportTable(const ExportSource& source, const std::string& file, const ExportFormat& format,
                          app::ProgressReporter& progress) {
  db::Table table(source.directory, source.table);
  table.open();
  const int fields = table.fieldCount();
  const int rows = table.recordCount();

  app::ProgressScope scope(progress, "Datenexport ...");
  scope.advance(0);
  PendingFile pending(file);
  LineWriter out(pending, format);
  for (int i = 0; i < fields; ++i) out.value(table.field(i).name());
  out.endLine();

  int written = 0;
  for (table.first(); !table.eof(); table.next()) {
    for (int i = 0; i < fields; ++i) out.value(table.field(i).asText());
    out.endLine();
    ++written;
    // Row 1 of 3 gives 33. The product is taken in long long, since an int would overflow from
    // 21474837 rows on.
    if (scope.advance(rows > 0 ? static_cast<int>(static_cast<long long>(written) * 100 / rows) : 100))
      return ExportOutcome::Cancelled;
  }
  // Writes the rest below the block size; place closes the descriptor, so this must come first.
  out.flush();
  pending.place();
  return ExportOutcome::Completed;
}
}  // namespace bex::exchange
