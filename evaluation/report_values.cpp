/*
 * Turns a value name into text and fills templates with such texts. GetReportValue splits a width
 * off the name, picks the source by the name's prefix and pads or cuts the result;
 * LoadTemplateText splits a file into lines and has each placeholder looked up that way. State and
 * client are passed in and nothing is kept between calls, so each client column opens MANDANT
 * anew.
 */
#include "evaluation/report_values.h"

#include <cstdio>
#include <memory>

#include "app/context.h"
#include "app/numbers.h"
#include "app/strings.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/program_files.h"
#include "platform/base/error.h"
#include "platform/base/regular_file.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/db/number_text.h"
#include "platform/db/table.h"
#include "platform/intl/code_page.h"

namespace bex::evaluation {
namespace {
constexpr int kMaxLine = 255;
// A header of a few lines; far more is no template.
constexpr std::size_t kMaxTemplateBytes = 1024 * 1024;
// Limits how far a value can be padded: a 10-character VAT value asked for with width 60 comes
// back with 56 characters.
const std::string kFill(46, ' ');

// Changes ASCII letters only, so the bytes of a UTF-8 umlaut stay intact and the result does not
// depend on the locale.
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string rightAligned(const std::string& text, int width) {
  const int length = app::CharLength(text);
  return length >= width ? text : std::string(static_cast<std::size_t>(width - length), ' ') + text;
}

// "UST." + box + "N"/"S": the box is the text from the fifth character up to the last one.
std::string vatValue(const std::string& n, const EvaluationState& state) {
  // For "UST.83S" this takes characters 5 to 6, "83"; for "UST.S" the range is empty and the
  // number check below rejects it.
  const std::string boxText = app::MidStrRange(n, 5, app::CharLength(n) - 1);
  const std::int32_t box = app::StrToIntLoose(boxText);
  // StrToIntLoose reads "X" as 0 too; only a written number names a box.
  if (box == 0 && !db::parseIntegerText(boxText)) return {};
  // Must come before the indexing below, since the box is used directly as the array index.
  if (box < 0 || box > 100) return {};
  const auto k = static_cast<std::size_t>(box);
  std::string value = n.back() == 'S' ? rightAligned(app::FormatReal(state.VatTax[k], 2), 10)
                                      : rightAligned(app::FormatReal(state.VatBase[k], 0), 10);
  // Tests the formatted text, not the amount, so 0.004 becomes "0.00" and is suppressed as well.
  if (state.SuppressZero && app::StrToRealLoose(app::TrimStr(value)) == 0) value.clear();
  return value;
}

std::string clientColumn(const std::string& column, const ClientSource& client) {
  db::Table clients(client.programDir, "MANDANT");
  clients.open();
  // Looked up before the row is searched, so an unknown column throws even for a client without a
  // row.
  const db::Field& field = clients.fieldByName(column);
  if (!clients.findKey(db::Value{std::int64_t{client.clientNo}})) return {};
  return field.displayText();
}

std::string readTemplateFile(const std::string& path, const std::string& fileName) {
  RegularFile file = readRegularFile(path, kMaxTemplateBytes);
  switch (file.status) {
    case RegularFileStatus::NotAFile:
      throw Error("Die Vorlage " + fileName + " ist keine gewöhnliche Datei.");
    case RegularFileStatus::Missing:
    case RegularFileStatus::Unreadable:
      throw Error("Die Vorlage " + fileName + " kann nicht gelesen werden.");
    case RegularFileStatus::Read:
      break;
  }
  // Exactly kMaxTemplateBytes is still accepted; one byte more is refused.
  if (file.truncated) throw Error("Die Vorlage " + fileName + " ist zu groß.");
  std::string bytes = std::move(file.content);
  // A UTF-8 byte order mark would otherwise become part of the first line.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  // Templates written on Windows hold Windows-1252 bytes.
  return isValidUtf8(bytes) ? bytes : intl::toUtf8(bytes, intl::kWindows1252);
}

std::string expandPlaceholders(std::string line, const EvaluationState& state, const ClientSource& client) {
  // p moves on by one character after each "{", also into an inserted value; the
  // line never grows beyond 255 characters, so the walk ends.
  for (int p = 1;; ++p) {
    p = app::InStr(p, line, "{");
    if (p == 0) return line;
    // An opening brace with no closing one after it stays in the line as it is, and the walk goes
    // on behind it.
    const int q = app::InStr(p, line, "}");
    if (q > 0) {
      line = app::LeftStr(app::LeftStr(line, p - 1) + GetReportValue(app::MidStrRange(line, p + 1, q - 1), state, client) +
                              app::MidStr(line, q + 1, 250),
                          kMaxLine);
    }
  }
}
}  // namespace

ClientSource currentClient() {
  const app::TCurrentContext& context = app::CurrentContext();
  return ClientSource{context.ProgramDir, context.ClientNo};
}

std::string GetReportValue(std::string_view name, const EvaluationState& state, const ClientSource& client) {
  std::string n = upperAscii(app::TrimStr(name));
  int width = 0;
  if (const int p = app::InStrRev(1, n, "."); p > 0) {
    // Only the text after the last dot can be a width. In "FIRMA.FIRMA1.-21" that is -21; in
    // "FIRMA.FIRMA1" it reads as 0, so the name stays whole.
    width = app::StrToIntLoose(app::MidStr(n, p + 1, 250));
    if (width != 0) n = app::LeftStr(n, p - 1);
  }
  std::string value;
  if (app::InStr(1, n, "UST.") > 0) value = vatValue(n, state);
  else if (app::InStr(1, n, "FIRMA.") > 0) value = clientColumn(app::MidStr(n, 7, 250), client);
  else if (n == "ZEITRAUM") value = state.PeriodText;
  else if (n == "BERICHTIGT") value = std::to_string(state.CorrectedFlag);
  // A positive width keeps the left end and a negative one the right end: "   1234.50" becomes "
  // 12" with 5 and "34.50" with -5. Unknown names are padded too.
  if (width > 0) value = app::LeftStr(value + kFill, width);
  else if (width < 0) value = app::RightStr(kFill + value, -width);
  return value;
}

void LoadTemplateText(const std::string& fileName, std::vector<std::string>& lines, const EvaluationState& state,
                      const ClientSource& client) {
  lines.clear();
  const auto path = findFileIgnoringCase(client.programDir, fileName);
  if (!path) return;
  const std::string text = readTemplateFile(*path, fileName);
  std::size_t start = 0;
  // A line end at the very end of the file adds no empty last line, because start has then reached
  // the size.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The line is appended only once its expansion has succeeded, so an exception leaves just the
    // finished lines.
    lines.push_back(expandPlaceholders(app::LeftStr(line, kMaxLine), state, client));
    start = end + 1;
  }
}
}  // namespace bex::evaluation
