/*
 * Turns the line-based text of a report project into a Project and back. parseProject cuts each
 * statement line into tokens and hands them to a Reader, which consumes them from left to right
 * while checking kinds and ranges. A few flags in parseProject decide which statement may come
 * next, and syntax errors leave through fail with a line number counted from 1. writeProject emits
 * the same grammar, so quoting, number format and keywords must change on both sides together.
 * loadProjectFile joins readProjectText and parseProject and turns a missing file into an error.
 */
#include "platform/report/project_text.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/base/regular_file.h"
#include "platform/report/report_error.h"

namespace bex::report {
namespace {
// Counted in bytes, after a trailing carriage return has been removed.
constexpr std::size_t kMaxLineLength = 10000;
constexpr std::size_t kMaxObjects = 10000;
constexpr std::size_t kMaxColumns = 100;
constexpr double kMaxLength = 2000;  // mm: larger than any paper

// The number is set for Kind::Number alone; the text of such a token keeps the spelling for error
// messages.
struct Token {
  enum class Kind { Word, Number, String, Name, Op };
  Kind kind;
  std::string text;  // word upper-cased; string without quotes; name without braces
  double number = 0;
};

// Being noreturn, it lets callers use a token right after the check that would have failed.
[[noreturn]] void fail(int line, const std::string& what) {
  throw ReportError(kErrSyntax, "Fehler in Zeile " + std::to_string(line) + ": " + what);
}

// Changes ASCII letters only, which is enough for the keywords.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Blanks are needed only where two tokens would otherwise run together: IF NAME<>"x" gives the
// words IF and NAME, the operator <> and the string x.
std::vector<Token> tokenize(const std::string& line, int lineNo) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '"') {
      std::string s;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // A doubled quote stands for one quote: "a""b" reads as a"b. Two separate strings
          // therefore need a blank between them.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            s += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        s += line[i++];
      }
      if (!closed) fail(lineNo, "Anführungszeichen nicht geschlossen");
      out.push_back({Token::Kind::String, std::move(s)});
    } else if (c == '{') {
      // A name in braces runs to the next "}" and may hold blanks. "{}" gives an empty name, which
      // readCondition refuses.
      const std::size_t close = line.find('}', i);
      if (close == std::string::npos) fail(lineNo, "\"}\" fehlt");
      out.push_back({Token::Kind::Name, line.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else if (c == '=') {
      out.push_back({Token::Kind::Op, "="});
      ++i;
    } else if (c == '<' && i + 1 < line.size() && line[i + 1] == '>') {
      out.push_back({Token::Kind::Op, "<>"});
      i += 2;
    } else {
      std::size_t e = i;
      // ">" and "}" do not end a word, unlike the characters that begin another token.
      while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '"' && line[e] != '=' &&
             line[e] != '<' && line[e] != '{')
        ++e;
      // Reached for a "<" without ">" after it, the one character that neither starts a token nor
      // belongs to a word.
      if (e == i) fail(lineNo, "unerwartetes Zeichen '" + std::string(1, c) + "'");
      std::string w = line.substr(i, e - i);
      Token t{Token::Kind::Word, upper(w)};
      const char f = w[0];
      // A word beginning like a number must be one to its end, so "4,5" and "12abc" are errors. A
      // condition name of that form has to stand in braces.
      if ((f >= '0' && f <= '9') || f == '-' || f == '.') {
        double v = 0;
        auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(v))
          fail(lineNo, "'" + w + "' ist keine Zahl");
        t.kind = Token::Kind::Number;
        t.number = v;
        t.text = w;
      } else {
        // Names of conditions keep their spelling.
        t.text = w;
      }
      out.push_back(std::move(t));
      i = e;
    }
  }
  return out;
}

// Walks over the tokens of one line. It holds a reference, so the vector must outlive it; the
// position moves only when a token is accepted.
class Reader {
 public:
  Reader(const std::vector<Token>& tokens, int line) : m_t(tokens), m_line(line) {}
  bool atEnd() const { return m_pos >= m_t.size(); }
  const Token* peek() const { return atEnd() ? nullptr : &m_t[m_pos]; }
  // Keywords match in any case while the token keeps its spelling; w must be given in capitals.
  bool peekWord(const char* w) const {
    const Token* t = peek();
    return t && t->kind == Token::Kind::Word && upper(t->text) == w;
  }
  // Both bounds are allowed values. A failed check throws before the position moves, so the
  // message can quote the offending token.
  double number(const char* what, double lo, double hi) {
    const Token* t = peek();
    if (!t || t->kind != Token::Kind::Number) fail(m_line, std::string(what) + " erwartet");
    if (t->number < lo || t->number > hi)
      fail(m_line, std::string(what) + " " + t->text + " liegt außerhalb von " + fmt(lo) + " bis " + fmt(hi));
    ++m_pos;
    return t->number;
  }
  std::string string(const char* what) {
    const Token* t = peek();
    if (!t || t->kind != Token::Kind::String) fail(m_line, std::string(what) + " in Anführungszeichen erwartet");
    ++m_pos;
    return t->text;
  }
  // Must not be called at the end of the line; callers peek first or know that a token is there.
  Token take() { return m_t[m_pos++]; }
  // Called after the last expected item, so that surplus items are an error instead of being
  // ignored.
  void end() {
    if (!atEnd()) fail(m_line, "überzählige Angabe '" + m_t[m_pos].text + "'");
  }
  int line() const { return m_line; }

  // Shortest text that from_chars reads back as the same value; writeProject uses it through num.
  static std::string fmt(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }

 private:
  const std::vector<Token>& m_t;
  std::size_t m_pos = 0;
  int m_line;
};

// Consumes the word only when it is an alignment; otherwise reader and align stay as they were.
// Callers can thus use it as one branch of an option chain.
bool takeAlign(Reader& r, Align& align) {
  if (r.peekWord("LEFT")) align = Align::Left;
  else if (r.peekWord("CENTER")) align = Align::Center;
  else if (r.peekWord("RIGHT")) align = Align::Right;
  else return false;
  r.take();
  return true;
}

// Reads what follows IF. Without an operator the condition stays NotBlank, and a string coming
// next is left for the caller as the object's text.
Condition readCondition(Reader& r) {
  Condition c;
  const Token* t = r.peek();
  if (!t || (t->kind != Token::Kind::Word && t->kind != Token::Kind::Name))
    fail(r.line(), "Name nach IF erwartet");
  c.name = r.take().text;
  if (c.name.empty()) fail(r.line(), "Name nach IF erwartet");
  const Token* op = r.peek();
  if (op && op->kind == Token::Kind::Op) {
    // The tokenizer makes only "=" and "<>" operators, so whatever is not "=" means unequal.
    c.op = op->text == "=" ? Condition::Op::Equal : Condition::Op::NotEqual;
    r.take();
    c.value = r.string("Vergleichswert");
  }
  return c;
}

// The position must lie on the paper, whereas width and height are limited by kMaxLength alone and
// may reach past its edge.
TextObject readText(Reader& r, double maxX, double maxY) {
  TextObject o;
  o.x = r.number("x", 0, maxX);
  o.y = r.number("y", 0, maxY);
  o.w = r.number("Breite", 0, kMaxLength);
  o.h = r.number("Höhe", 0, kMaxLength);
  // Options come in any order up to the first string, and a repeated one replaces the earlier. The
  // compared value of IF does not end the loop, because readCondition has already consumed it.
  while (!r.atEnd() && r.peek()->kind != Token::Kind::String) {
    if (r.peekWord("SIZE")) {
      r.take();
      o.size = r.number("Schriftgröße", 1, 200);
    } else if (r.peekWord("BOLD")) {
      r.take();
      o.bold = true;
    } else if (takeAlign(r, o.align)) {
    } else if (r.peekWord("IF")) {
      r.take();
      o.condition = readCondition(r);
    } else {
      fail(r.line(), "unbekannte Angabe '" + r.peek()->text + "'");
    }
  }
  o.text = r.string("Text");
  r.end();
  return o;
}

double readWidth(Reader& r) {
  // The same default as in LineObject and BoxObject.
  if (!r.peekWord("WIDTH")) return 0.2;
  r.take();
  return r.number("Strichstärke", 0, 10);
}

// A UTF-8 byte order mark would otherwise become part of the first word, and BEXREPORT would not
// be recognised.
std::string stripBom(const std::string& text) {
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) return text.substr(3);
  return text;
}
}  // namespace

// Reads one statement per line. The header comes first, then page statements; TABLE switches to
// table statements until END. Nothing is returned unless the whole text is valid.
Project parseProject(const std::string& input) {
  if (input.size() > kMaxProjectBytes) fail(1, "die Datei ist zu groß");
  // Binary data is refused here, before it could lead to puzzling syntax errors.
  if (input.find('\0') != std::string::npos) fail(1, "die Datei ist keine Textdatei");
  const std::string text = stripBom(input);
  Project p;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool header = false;
  bool inTable = false;
  bool pageSeen = false;
  bool objectsSeen = false;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline removes the line feed only, so files with CRLF endings still carry the carriage
    // return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLineLength) fail(lineNo, "die Zeile ist zu lang");
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') {
      // Blank lines and comments are skipped only after the header, which must therefore be the
      // very first line.
      if (!header) fail(lineNo, "\"BEXREPORT 1 LIST\", \"CARD\" oder \"LABEL\" erwartet");
      continue;
    }
    const std::vector<Token> tokens = tokenize(line, lineNo);
    Reader r(tokens, lineNo);
    // The line is not blank, so there is at least one token to take.
    const Token head = r.take();
    // A string, number or braced name at the start gives an empty word, which matches no
    // statement.
    const std::string word = head.kind == Token::Kind::Word ? upper(head.text) : std::string();
    if (!header) {
      if (word != "BEXREPORT") fail(lineNo, "\"BEXREPORT 1 LIST\", \"CARD\" oder \"LABEL\" erwartet");
      const Token* v = r.peek();
      // Compared as a number, so "1.0" is accepted as well as "1".
      if (!v || v->kind != Token::Kind::Number || v->number != 1) fail(lineNo, "Version 1 erwartet");
      r.take();
      if (r.peekWord("LIST")) p.kind = ProjectKind::List;
      else if (r.peekWord("CARD")) p.kind = ProjectKind::Card;
      else if (r.peekWord("LABEL")) p.kind = ProjectKind::Label;
      else fail(lineNo, "LIST, CARD oder LABEL erwartet");
      r.take();
      r.end();
      header = true;
      continue;
    }
    // Each table line ends in continue or an error, so page statements cannot occur before END.
    if (inTable) {
      Table& t = *p.table;
      if (word == "COLUMN") {
        if (t.columns.size() >= kMaxColumns) fail(lineNo, "zu viele Spalten");
        // Columns are closed once the footer is read; FOOTER can be followed by END alone.
        if (t.footer) fail(lineNo, "COLUMN nach FOOTER");
        Column c;
        c.width = r.number("Spaltenbreite", 0, kMaxLength);
        // SUM and an alignment may stand in either order, but before the two strings.
        while (!r.atEnd() && r.peek()->kind != Token::Kind::String) {
          if (r.peekWord("SUM")) {
            r.take();
            c.sum = true;
          } else if (!takeAlign(r, c.align)) {
            fail(lineNo, "unbekannte Angabe '" + r.peek()->text + "'");
          }
        }
        c.head = r.string("Spaltenkopf");
        c.cell = r.string("Zelleninhalt");
        r.end();
        t.columns.push_back(std::move(c));
      } else if (word == "FOOTER") {
        if (t.footer) fail(lineNo, "die Tabelle hat schon einen FOOTER");
        Footer f;
        f.height = r.number("Höhe", 0.5, kMaxLength);
        // Footer starts out bold by default, whereas in the text a footer is bold only when BOLD
        // is written.
        f.bold = false;
        if (r.peekWord("BOLD")) {
          r.take();
          f.bold = true;
        }
        f.text = r.string("Text");
        r.end();
        t.footer = std::move(f);
      } else if (word == "END") {
        r.end();
        if (t.columns.empty()) fail(lineNo, "die Tabelle hat keine Spalte");
        inTable = false;
      } else {
        fail(lineNo, "COLUMN, FOOTER oder END erwartet");
      }
      continue;
    }
    if (word == "PAGE") {
      // Coordinates are checked against the page size as they are read, so changing it later would
      // leave objects that were tested against another page.
      if (pageSeen || objectsSeen) fail(lineNo, "PAGE steht nur einmal vor allen Objekten");
      p.pageWidth = r.number("Papierbreite", 10, kMaxLength);
      p.pageHeight = r.number("Papierhöhe", 10, kMaxLength);
      r.end();
      pageSeen = true;
    } else if (word == "FONT") {
      // May stand before or after the objects; the last FONT counts for the whole project.
      p.fontSize = r.number("Schriftgröße", 1, 200);
      r.end();
    } else if (word == "TEXT" || word == "LINE" || word == "BOX") {
      if (p.objects.size() >= kMaxObjects) fail(lineNo, "zu viele Objekte");
      objectsSeen = true;
      PageObject o;
      if (word == "TEXT") {
        o.kind = PageObject::Kind::Text;
        o.text = readText(r, p.pageWidth, p.pageHeight);
      } else if (word == "LINE") {
        o.kind = PageObject::Kind::Line;
        // Without a PAGE line the limits are 210 by 297, so x1 = 250 fails; after "PAGE 297 210"
        // it is accepted.
        o.line.x1 = r.number("x1", 0, p.pageWidth);
        o.line.y1 = r.number("y1", 0, p.pageHeight);
        o.line.x2 = r.number("x2", 0, p.pageWidth);
        o.line.y2 = r.number("y2", 0, p.pageHeight);
        o.line.width = readWidth(r);
        r.end();
      } else {
        o.kind = PageObject::Kind::Box;
        o.box.x = r.number("x", 0, p.pageWidth);
        o.box.y = r.number("y", 0, p.pageHeight);
        o.box.w = r.number("Breite", 0, kMaxLength);
        o.box.h = r.number("Höhe", 0, kMaxLength);
        o.box.width = readWidth(r);
        r.end();
      }
      p.objects.push_back(std::move(o));
    } else if (word == "TABLE") {
      // The kind is known from the header, so cards and labels cannot get a table.
      if (p.kind != ProjectKind::List) fail(lineNo, "eine Tabelle gibt es nur in einer Liste");
      if (p.table) fail(lineNo, "eine Liste hat nur eine Tabelle");
      objectsSeen = true;
      Table t;
      t.x = r.number("x", 0, p.pageWidth);
      t.y = r.number("y", 0, p.pageHeight);
      t.w = r.number("Breite", 0, kMaxLength);
      t.h = r.number("Höhe", 0.5, kMaxLength);
      bool rowSeen = false;
      // ROW, HEAD and SIZE come in any order. ROW is required; without HEAD the height stays 0 and
      // there is no head row.
      while (!r.atEnd()) {
        if (r.peekWord("ROW")) {
          r.take();
          t.rowHeight = r.number("Zeilenhöhe", 0.5, kMaxLength);
          rowSeen = true;
        } else if (r.peekWord("HEAD")) {
          r.take();
          t.headHeight = r.number("Kopfhöhe", 0, kMaxLength);
        } else if (r.peekWord("SIZE")) {
          r.take();
          t.size = r.number("Schriftgröße", 1, 200);
        } else {
          fail(lineNo, "unbekannte Angabe '" + r.peek()->text + "'");
        }
      }
      if (!rowSeen) fail(lineNo, "ROW mit der Zeilenhöhe fehlt");
      // Stored before its columns are read; the following lines add to it in place.
      p.table = std::move(t);
      inTable = true;
    } else if (word == "COLUMN" || word == "FOOTER" || word == "END") {
      // Known words in the wrong place get their own message instead of "unknown statement".
      fail(lineNo, word + " steht nur in einer Tabelle");
    } else {
      fail(lineNo, "unbekannte Anweisung '" + head.text + "'");
    }
  }
  if (!header) fail(lineNo + 1, "\"BEXREPORT 1 LIST\", \"CARD\" oder \"LABEL\" erwartet");
  if (inTable) fail(lineNo + 1, "END der Tabelle fehlt");
  if (p.kind == ProjectKind::List && !p.table) fail(lineNo + 1, "eine Liste braucht eine Tabelle (TABLE)");
  return p;
}

namespace {
std::string num(double v) { return Reader::fmt(v); }

// Counterpart of the string branch in tokenize: a"b is written as "a""b".
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

const char* alignWord(Align a) {
  switch (a) {
    case Align::Left: return "LEFT";
    case Align::Center: return "CENTER";
    case Align::Right: return "RIGHT";
  }
  return "LEFT";
}

// Whether a name reads back as one word; "}" ends only a name in braces.
bool plainName(const std::string& name) {
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '"' || c == '=' || c == '<' || c == '{') return false;
  }
  // Such a first character would make the tokenizer expect a number. A name like 1997X is
  // therefore written as {1997X}.
  return !name.empty() && !(name[0] >= '0' && name[0] <= '9') && name[0] != '-' && name[0] != '.';
}
}  // namespace

// Writes a normal form: PAGE, FONT, alignment and line widths appear even when they equal the
// defaults, while comments and blank lines of a parsed text are not kept.
std::string writeProject(const Project& p) {
  std::ostringstream out;
  out << "BEXREPORT 1 "
      << (p.kind == ProjectKind::List ? "LIST" : p.kind == ProjectKind::Card ? "CARD" : "LABEL") << "\n";
  out << "PAGE " << num(p.pageWidth) << ' ' << num(p.pageHeight) << "\n";
  out << "FONT " << num(p.fontSize) << "\n";
  // The order of the objects is their painting order and must be preserved.
  for (const PageObject& o : p.objects) {
    switch (o.kind) {
      case PageObject::Kind::Text: {
        const TextObject& t = o.text;
        out << "TEXT " << num(t.x) << ' ' << num(t.y) << ' ' << num(t.w) << ' ' << num(t.h);
        // Size 0 means the project's font size. It is left out because the parser accepts SIZE
        // only from 1 to 200.
        if (t.size > 0) out << " SIZE " << num(t.size);
        if (t.bold) out << " BOLD";
        out << ' ' << alignWord(t.align);
        if (t.condition) {
          const Condition& c = *t.condition;
          // A condition without an operator ends after the name, which reads back as NotBlank.
          out << " IF " << (plainName(c.name) ? c.name : "{" + c.name + "}");
          if (c.op == Condition::Op::Equal) out << " = " << quoted(c.value);
          if (c.op == Condition::Op::NotEqual) out << " <> " << quoted(c.value);
        }
        out << ' ' << quoted(t.text) << "\n";
        break;
      }
      case PageObject::Kind::Line:
        out << "LINE " << num(o.line.x1) << ' ' << num(o.line.y1) << ' ' << num(o.line.x2) << ' '
            << num(o.line.y2) << " WIDTH " << num(o.line.width) << "\n";
        break;
      case PageObject::Kind::Box:
        out << "BOX " << num(o.box.x) << ' ' << num(o.box.y) << ' ' << num(o.box.w) << ' ' << num(o.box.h)
            << " WIDTH " << num(o.box.width) << "\n";
        break;
    }
  }
  // Project does not record where TABLE stood among the objects, so it follows them all.
  if (p.table) {
    const Table& t = *p.table;
    out << "TABLE " << num(t.x) << ' ' << num(t.y) << ' ' << num(t.w) << ' ' << num(t.h) << " ROW "
        << num(t.rowHeight) << " HEAD " << num(t.headHeight);
    if (t.size > 0) out << " SIZE " << num(t.size);
    out << "\n";
    for (const Column& c : t.columns) {
      // SUM comes before the strings, as the parser expects, and the blank between head and cell
      // keeps their quotes from merging.
      out << "COLUMN " << num(c.width) << ' ' << alignWord(c.align) << (c.sum ? " SUM " : " ") << quoted(c.head)
          << ' ' << quoted(c.cell) << "\n";
    }
    if (t.footer) out << "FOOTER " << num(t.footer->height) << (t.footer->bold ? " BOLD " : " ")
                      << quoted(t.footer->text) << "\n";
    out << "END\n";
  }
  return out.str();
}

// Only a missing file gives nullopt, so the caller can decide what that means; other failures
// throw.
std::optional<std::string> readProjectText(const std::string& path) {
  RegularFile file = readRegularFile(path, kMaxProjectBytes);
  switch (file.status) {
    case RegularFileStatus::Missing:
      return std::nullopt;
    case RegularFileStatus::NotAFile:
      throw ReportError(kErrMissing, "Die Projektdatei " + path + " ist keine gewöhnliche Datei.");
    case RegularFileStatus::Unreadable:
      throw ReportError(kErrMissing, "Die Projektdatei " + path + " kann nicht gelesen werden.");
    case RegularFileStatus::Read:
      break;
  }
  if (file.truncated) fail(1, "die Datei ist zu groß");
  // The explicit move avoids copying the text, since a member of a local is not moved by itself.
  return std::move(file.content);
}

Project loadProjectFile(const std::string& path) {
  const std::optional<std::string> text = readProjectText(path);
  // Here a missing file is an error, with the same code as an unreadable one.
  if (!text) throw ReportError(kErrMissing, "Die Projektdatei " + path + " kann nicht gelesen werden.");
  return parseProject(*text);
}

// Starting text for a new project of each kind. It has to pass parseProject, so a change to the
// grammar concerns these strings too.
std::string skeletonProject(ProjectKind kind) {
  switch (kind) {
    case ProjectKind::List:
      // A list needs a table with at least one column, hence the column with an empty cell. The
      // table ends at 24 + 258 = 282 mm, within the 297 mm of the paper.
      return "BEXREPORT 1 LIST\n"
             "PAGE 210 297\n"
             "FONT 9\n"
             "TEXT 15 10 120 7 SIZE 13 BOLD LEFT \"Titel\"\n"
             "TEXT 150 10 45 5 RIGHT \"Seite {SEITE}\"\n"
             "LINE 15 20 195 20 WIDTH 0.3\n"
             "TABLE 15 24 180 258 ROW 4.5 HEAD 6\n"
             "COLUMN 60 LEFT \"Spalte\" \"\"\n"
             "END\n";
    case ProjectKind::Card:
      return "BEXREPORT 1 CARD\n"
             "PAGE 210 297\n"
             "FONT 10\n"
             "TEXT 15 10 180 8 SIZE 14 BOLD LEFT \"Titel\"\n";
    case ProjectKind::Label:
      // No object is needed here; the parser demands content only of lists.
      return "BEXREPORT 1 LABEL\n"
             "PAGE 70 36\n"
             "FONT 10\n";
  }
  // Reached only for a value outside the enumeration.
  return {};
}
}  // namespace bex::report
