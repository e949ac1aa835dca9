#include "platform/db/dbase_table.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/base/error.h"
#include "platform/db/database.h"
#include "platform/db/day_number.h"
#include "platform/db/number_text.h"

namespace bex::db {
namespace {
struct Column {
  char type;
  int offset;  // within the record, after the deletion flag
  int length;
  int decimals;
};

const char* codePage(unsigned char driver) {
  switch (driver) {
    case 0x02: case 0x10: case 0x37: return "CP850";
    case 0x03: case 0x57: case 0x58: case 0x59: return "CP1252";
    case 0x64: return "CP852";
    case 0x65: case 0x26: return "CP866";
    case 0x66: return "CP865";
    case 0x67: return "CP861";
    case 0x6B: return "CP857";
    case 0xC8: return "CP1250";
    case 0xC9: return "CP1251";
    case 0xCA: return "CP1254";
    case 0xCB: return "CP1253";
    default: return "CP437";
  }
}

// Bytes the code page lacks become "?"; nothing is lost silently beyond that.
class Decoder {
 public:
  explicit Decoder(const char* page) : m_cd(iconv_open("UTF-8", page)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) throw Error(std::string("Zeichensatz ") + page + " ist nicht verfügbar.");
  }
  ~Decoder() { iconv_close(m_cd); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  std::string operator()(const char* data, std::size_t size) const {
    std::string out;
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    char buf[256];
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* o = buf;
      std::size_t oLeft = sizeof buf;
      const std::size_t r = iconv(m_cd, &in, &inLeft, &o, &oLeft);
      out.append(buf, static_cast<std::size_t>(o - buf));
      if (r == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        out += '?';
        ++in;
        --inLeft;
      }
    }
    return out;
  }

 private:
  iconv_t m_cd;
};

std::string trimmed(const char* p, std::size_t n) {
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
  std::size_t b = 0;
  while (b < n && p[b] == ' ') ++b;
  return std::string(p + b, n - b);
}

std::int64_t littleEndian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  if (bytes < 8 && (v >> (bytes * 8 - 1)) & 1) v |= ~std::uint64_t{0} << (bytes * 8);
  return static_cast<std::int64_t>(v);
}

std::optional<std::int64_t> dayFromDigits(const std::string& s) {
  if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(4, 2)), d = std::stoi(s.substr(6, 2));
  if (y < 1 || !bex::intl::isValidDate({y, m, d})) return std::nullopt;
  return static_cast<std::int64_t>(toDayNumber({y, m, d}));
}

Value readValue(const Column& c, const unsigned char* p, const Decoder& decode) {
  const char* text = reinterpret_cast<const char*>(p);
  switch (c.type) {
    case 'C': {
      std::string s = trimmed(text, static_cast<std::size_t>(c.length));
      if (s.empty()) return std::monostate{};
      return decode(s.data(), s.size());
    }
    case 'N':
    case 'F': {
      const std::string s = trimmed(text, static_cast<std::size_t>(c.length));
      const auto v = parseNumberText(s);
      if (!v) return std::monostate{};
      if (c.type == 'N' && c.decimals == 0 && c.length <= 9) return static_cast<std::int64_t>(*v);
      return *v;
    }
    case 'D': {
      const auto day = dayFromDigits(trimmed(text, static_cast<std::size_t>(c.length)));
      if (!day) return std::monostate{};
      return *day;
    }
    case 'L': {
      switch (text[0]) {
        case 'T': case 't': case 'Y': case 'y': case 'J': case 'j': return std::int64_t{1};
        case 'F': case 'f': case 'N': case 'n': return std::int64_t{0};
        default: return std::monostate{};
      }
    }
    case 'I':
      if (c.length != 4) return std::monostate{};
      return littleEndian(p, 4);
    case 'B': {
      if (c.length != 8) return std::monostate{};
      double d;
      std::memcpy(&d, p, 8);
      return d;
    }
    case 'Y':
      if (c.length != 8) return std::monostate{};
      return static_cast<double>(littleEndian(p, 8)) / 10000.0;
    case 'T': {
      if (c.length != 8) return std::monostate{};
      const std::int64_t julian = littleEndian(p, 4);
      if (julian <= 1721425) return std::monostate{};
      return julian - 1721425;  // Julian day 1721426 is 1 January of year 1
    }
    default:
      return std::monostate{};
  }
}

FieldType typeOf(const Column& c) {
  switch (c.type) {
    case 'C': return FieldType::Text;
    case 'N': return c.decimals == 0 && c.length <= 9 ? FieldType::Integer : FieldType::Float;
    case 'F': case 'B': return FieldType::Float;
    case 'Y': return FieldType::Money;
    case 'I': return FieldType::Integer;
    case 'D': case 'T': return FieldType::Date;
    case 'L': return FieldType::Logical;
    default: return FieldType::Text;
  }
}

std::string findFile(const std::string& directory, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    const std::string candidate = entry.path().filename().string();
    if (equalsIgnoreCase(candidate, name)) return entry.path().string();
  }
  return {};
}
}  // namespace

DbaseTable::DbaseTable() = default;

DbaseTable::DbaseTable(const std::string& directory, const std::string& fileName) : DbaseTable() {
  setDirectory(directory);
  setFileName(fileName);
}

DbaseTable::~DbaseTable() { close(); }

std::string DbaseTable::describe() const { return "Datei '" + m_fileName + "'"; }

void DbaseTable::setFileName(const std::string& name) {
  if (isOpen()) throw Error("Der Dateiname kann nur bei geschlossener Tabelle geändert werden.");
  m_fileName = name;
}

void DbaseTable::open() {
  if (isOpen()) return;
  if (directory().empty()) throw Error("Kein Verzeichnis angegeben.");
  const std::string shown = directory() + "/" + m_fileName;
  const std::string path = findFile(directory(), m_fileName);
  if (path.empty()) throw Error("Die Datei '" + shown + "' gibt es nicht.");
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw Error("Die Datei '" + shown + "' lässt sich nicht lesen.");
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto notDbase = [&] { return Error("Die Datei '" + shown + "' ist keine dBASE-Tabelle."); };
  if (bytes.size() < 33) throw notDbase();
  switch (b[0]) {
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32: case 0x43:
    case 0x63: case 0x83: case 0x8B: case 0x8E: case 0xCB: case 0xF5: case 0xFB: break;
    default: throw notDbase();
  }
  const std::int64_t declaredRows = littleEndian(b + 4, 4) & 0xFFFFFFFF;
  const int headerLength = static_cast<int>(b[8] | (b[9] << 8));
  const int recordLength = static_cast<int>(b[10] | (b[11] << 8));
  if (headerLength < 33 || recordLength < 1 || static_cast<std::size_t>(headerLength) > bytes.size()) throw notDbase();

  const Decoder decode(codePage(b[29]));
  std::vector<Column> columns;
  std::vector<FieldDef> defs;
  int offset = 0;
  for (int at = 32; at + 32 <= headerLength && b[at] != 0x0D; at += 32) {
    const char* raw = reinterpret_cast<const char*>(b + at);
    const std::size_t nameLength = strnlen(raw, 11);
    Column c{static_cast<char>(b[at + 11]), offset, b[at + 16], b[at + 17]};
    if (c.type == 'C') c.length |= c.decimals << 8;  // long character fields keep the high byte there
    if (c.length < 1) throw notDbase();
    offset += c.length;
    FieldDef def;
    def.name = decode(raw, nameLength);
    def.type = typeOf(c);
    def.size = def.type == FieldType::Text ? std::min(c.length, 255) : 0;
    columns.push_back(c);
    defs.push_back(def);
  }
  if (columns.empty() || offset + 1 > recordLength) throw notDbase();

  // A file cut short holds fewer rows than its header says; the whole ones count.
  const std::int64_t available = static_cast<std::int64_t>(bytes.size() - static_cast<std::size_t>(headerLength)) / recordLength;
  const std::int64_t count = std::min(declaredRows, available);
  std::vector<std::vector<Value>> rows;
  for (std::int64_t r = 0; r < count; ++r) {
    const unsigned char* rec = b + headerLength + r * recordLength;
    if (rec[0] == '*') continue;
    std::vector<Value> row;
    row.reserve(columns.size());
    for (const auto& c : columns) row.push_back(readValue(c, rec + 1 + c.offset, decode));
    rows.push_back(std::move(row));
  }

  std::vector<std::unique_ptr<Field>> fields;
  for (std::size_t i = 0; i < defs.size(); ++i)
    fields.push_back(std::make_unique<Field>(*this, static_cast<int>(i), defs[i], static_cast<int>(i)));
  showRows(std::move(rows), std::move(fields));
}

void DbaseTable::storeValue(int, Value) { throw Error("Die Datei '" + m_fileName + "' kann nur gelesen werden."); }
}  // namespace bex::db
