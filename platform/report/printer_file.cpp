/*
 * Derives the path of a project's printer file, reads that file into PrinterSettings and writes
 * the settings back. Reading forgives the content: lines without "=" and unknown keys are skipped,
 * and a number that does not parse gives its default. The state of the file itself is what raises
 * a ReportError. Writing fills a temporary file first and renames it at the end, so the old
 * settings stay in place when the writing fails.
 */
#include "platform/report/printer_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/base/regular_file.h"
#include "platform/base/utf8.h"
#include "platform/report/report_error.h"

namespace bex::report {
namespace {
std::string trim(const std::string& s) { return trimmed(s, " \t\r"); }

// Folds ASCII letters without asking the locale; the bytes of UTF-8 umlauts pass unchanged.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The whole text must be one finite number, with a comma or a point. For -50..50 and fallback 0,
// "1,5" gives 1.5, "80" gives 50 and "5mm" gives 0.
double number(const std::string& text, double fallback, double lo, double hi) {
  std::string t = text;
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return fallback;
  return std::min(hi, std::max(lo, v));
}

// Shortest text that reads back as the same double, with a point in any locale; 32 bytes hold the
// longest one.
std::string num(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string printerFileOf(const std::string& projectPath) {
  const std::size_t slash = projectPath.find_last_of('/');
  const std::size_t dot = projectPath.find_last_of('.');
  // A dot in a directory name is no extension ("/a.b/FILE"), and a trailing dot leaves no letter
  // to replace; both give "".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 >= projectPath.size())
    return {};
  std::string out = projectPath;
  const char last = out.back();
  // The new letter follows the case of the old one: "x.lst" becomes "x.lsp".
  out.back() = (last >= 'a' && last <= 'z') ? 'p' : 'P';
  return out;
}

PrinterSettings readPrinterSettings(const std::string& printerFile) {
  PrinterSettings s;
  const RegularFile file = readRegularFile(printerFile, kMaxPrinterFileBytes);
  switch (file.status) {
    case RegularFileStatus::Missing:
      return s;
    case RegularFileStatus::NotAFile:
      throw ReportError(kErrMissing, "Die Druckerdatei " + printerFile + " ist keine gewöhnliche Datei.");
    case RegularFileStatus::Unreadable:
      throw ReportError(kErrMissing, "Die Druckerdatei " + printerFile + " kann nicht gelesen werden.");
    case RegularFileStatus::Read:
      break;
  }
  if (file.truncated) throw ReportError(kErrMissing, "Die Druckerdatei " + printerFile + " ist zu groß.");
  std::istringstream in(file.content);
  std::string line;
  while (std::getline(in, line)) {
    // The first "=" splits the line, so further ones belong to the value. The section line has
    // none and is skipped.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = lower(trim(line.substr(0, eq)));
    const std::string value = trim(line.substr(eq + 1)).substr(0, 1000);
    // A repeated key overwrites the earlier value.
    if (key == "name") s.name = value;
    else if (key == "datei") s.file = value;
    else if (key == "papier") s.paper = value.empty() ? "A4" : value;
    else if (key == "ausrichtung") s.landscape = lower(value) == "querformat";
    else if (key == "kopien") s.copies = static_cast<int>(number(value, 1, 1, 99));
    else if (key == "versatzx") s.offsetX = number(value, 0, -50, 50);
    else if (key == "versatzy") s.offsetY = number(value, 0, -50, 50);
  }
  return s;
}

void writePrinterSettings(const std::string& printerFile, const PrinterSettings& s) {
  // The temporary file lies in the target's directory, so the rename stays within one file system.
  const std::string temp = printerFile + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "[Drucker]\n"
        << "Name=" << s.name << "\n"
        << "Datei=" << s.file << "\n"
        << "Papier=" << s.paper << "\n"
        << "Ausrichtung=" << (s.landscape ? "Querformat" : "Hochformat") << "\n"
        << "Kopien=" << s.copies << "\n"
        << "VersatzX=" << num(s.offsetX) << "\n"
        << "VersatzY=" << num(s.offsetY) << "\n";
    // Brings buffered write errors into the stream state before it is tested.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      throw ReportError(kErrNotWritable, "Die Druckereinstellungen " + printerFile + " können nicht geschrieben werden.");
    }
  }
  // The block above has closed the stream, so the complete file is renamed.
  if (std::rename(temp.c_str(), printerFile.c_str()) != 0) {
    std::remove(temp.c_str());
    throw ReportError(kErrNotWritable, "Die Druckereinstellungen " + printerFile + " können nicht geschrieben werden.");
  }
}
}  // namespace bex::report
