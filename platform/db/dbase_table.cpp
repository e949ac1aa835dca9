/*
 * Turns a dBASE file into rows of typed values. openRecords checks the header, builds a Column and
 * a FieldDef per field descriptor and hands the open file to DbaseRecords. On construction its
 * LiveRows passes over the deletion flags to learn the row count. After that, read() maps a row
 * index to a record number, fetches that record into one reused buffer and decodes it field by
 * field with readValue. That buffer, the decoder and the cached stretch change with every read, so
 * one object must not serve two readers at once.
 */
#include "platform/db/dbase_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/db/day_number.h"
#include "platform/db/number_text.h"
#include "platform/intl/code_page.h"

namespace bex::db {
namespace {
// openRecords makes sure that length is at least 1 and that the flag and all columns fit into the
// record; readValue relies on both and checks no bounds itself.
struct Column {
  char type;
  int offset;  // within the record, after the deletion flag
  int length;
  int decimals;
};

// An unknown driver byte is not refused: 0x57 gives CP1252, while 0x00 falls through to CP437. The
// results are literals, so callers may keep the pointer.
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

// Blanks and zero bytes after a value are padding; before it only in numbers and dates.
std::string trimmedRight(const char* p, std::size_t n) {
  return bex::trimmedRight(std::string_view(p, n), std::string_view(" \0", 2));
}

std::string trimmed(const char* p, std::size_t n) { return trimmedLeft(trimmedRight(p, n)); }

// Reads a signed number and extends its sign below eight bytes: FF FF FF FF with bytes = 4 gives
// -1. Eight bytes fill v already, and a shift by 64 would be undefined.
std::int64_t littleEndian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  if (bytes < 8 && (v >> (bytes * 8 - 1)) & 1) v |= ~std::uint64_t{0} << (bytes * 8);
  return static_cast<std::int64_t>(v);
}

// Takes exactly eight digits, year first: "19970101" gives 729025. Blank, "00000000" and
// impossible dates give nothing, which readValue turns into null instead of refusing the row. The
// digit check comes first, so std::stoi cannot throw.
std::optional<std::int64_t> dayFromDigits(const std::string& s) {
  if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(4, 2)), d = std::stoi(s.substr(6, 2));
  if (y < 1 || !bex::intl::isValidDate({y, m, d})) return std::nullopt;
  return static_cast<std::int64_t>(toDayNumber({y, m, d}));
}

using Decoder = intl::CodePageConverter;

// A number that does not fit the field's type; the caller names row and field.
struct OutOfRange {
  std::string text;
};

// std::monostate stands for null. Only number fields throw OutOfRange; other types turn content
// they cannot use into null.
Value readValue(const Column& c, const unsigned char* p, Decoder& decode) {
  const char* text = reinterpret_cast<const char*>(p);
  switch (c.type) {
    case 'C': {
      const std::string s = trimmedRight(text, static_cast<std::size_t>(c.length));
      if (s.find_first_not_of(' ') == std::string::npos) return std::monostate{};
      return decode.convert(s);
    }
    case 'N':
    case 'F': {
      const std::string s = trimmed(text, static_cast<std::size_t>(c.length));
      if (s.empty()) return std::monostate{};
      const auto v = parseNumberText(s);
      if (!v || !std::isfinite(*v)) throw OutOfRange{s};
      if (c.type == 'N' && c.decimals == 0 && c.length <= 9) {
        // Nine characters can still spell a number too large, such as "3e9", or one with a
        // fraction, such as "12.5". Both are refused before the cast, which would be undefined for
        // a value like 1e99.
        if (*v != std::trunc(*v) || *v < std::numeric_limits<std::int32_t>::min() ||
            *v > std::numeric_limits<std::int32_t>::max())
          throw OutOfRange{s};
        return static_cast<std::int64_t>(*v);
      }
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
      // The length comes from the file. A binary field of another length is read as null, since a
      // fixed read of four or eight bytes could run past the column and the record buffer.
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
      // Only the first four bytes, the day, are used; the time of day is dropped. Julian day
      // 2450450 becomes 729025, the same day number that a 'D' field gives for 1 January 1997.
      if (julian <= 1721425) return std::monostate{};
      return julian - 1721425;  // Julian day 1721426 is 1 January of year 1
    }
    default:
      return std::monostate{};
  }
}

// Has to agree with readValue: the test for a whole-number 'N' field is the same in both, and
// changing one alone would give a field values of another kind than its type.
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

// The live rows are counted per stretch of records; a row is found through the
// counts and one pass over its stretch's deletion flags. So the memory kept is
// four bytes per 65,536 records, whatever number of rows the header claims.
class LiveRows {
 public:
  // Places within a stretch run from 0 to 65535 and just fit the std::uint16_t entries of m_live;
  // a larger stretch would need a wider type.
  static constexpr std::int64_t kStretch = 65536;

  LiveRows(int fd, std::int64_t firstRecord, std::int64_t recordLength, std::int64_t records)
      : m_fd(fd), m_first(firstRecord), m_length(recordLength), m_records(records) {
    std::int64_t live = 0;
    for (std::int64_t s = 0; s * kStretch < m_records; ++s) {
      m_liveBefore.push_back(static_cast<std::uint32_t>(live));
      live += scan(s, nullptr);
    }
    m_count = static_cast<int>(live);
  }

  int count() const { return m_count; }

  // The record number of the index-th live row.
  std::int64_t record(int index) {
    // Finds the last stretch with no more than index live rows before it. With counts {0, 65536,
    // 65536, 70000}, index 65536 lands in stretch 2, because stretch 1 has no live row. The index
    // must lie between 0 and count() - 1.
    const auto after = std::upper_bound(m_liveBefore.begin(), m_liveBefore.end(), static_cast<std::uint32_t>(index));
    const std::int64_t stretch = (after - m_liveBefore.begin()) - 1;
    if (stretch != m_scanned) {
      // Forgotten before the scan, so that a scan that throws does not leave a half-filled m_live
      // marked as valid.
      m_scanned = -1;
      scan(stretch, &m_live);
      m_scanned = stretch;
    }
    return stretch * kStretch + m_live.at(static_cast<std::size_t>(index) - m_liveBefore[static_cast<std::size_t>(stretch)]);
  }

 private:
  // The number of live records in one stretch; live, when given, gets their places in it.
  std::int64_t scan(std::int64_t stretch, std::vector<std::uint16_t>* live) const {
    std::int64_t count = 0;
    const auto take = [&](std::int64_t r) {
      ++count;
      if (live) live->push_back(static_cast<std::uint16_t>(r));
    };
    if (live) live->clear();
    const std::int64_t begin = stretch * kStretch;
    const std::int64_t n = std::min(kStretch, m_records - begin);
    const std::int64_t from = m_first + begin * m_length;
    // A hole in a sparse file reads as zero bytes: no deletion flags there.
    const off_t data = ::lseek(m_fd, static_cast<off_t>(from), SEEK_DATA);
    // ENXIO means no data follows at all; an offset past the stretch means the hole covers all of
    // it. Its records then count as live without being read, which keeps huge sparse files quick
    // to open. Any other lseek failure falls through to plain reading.
    if ((data < 0 && errno == ENXIO) || data >= from + n * m_length) {
      if (!live) return n;
      for (std::int64_t r = 0; r < n; ++r) take(r);
      return n;
    }
    const auto fail = [] { return Error("Die Datei lässt sich nicht lesen."); };
    if (m_length > kBulkRecord) {
      for (std::int64_t r = 0; r < n; ++r) {
        unsigned char flag;
        if (!readAt(m_fd, from + r * m_length, &flag, 1)) throw fail();
        if (flag != '*') take(r);
      }
      return count;
    }
    // Reads about 1 MiB at a time: records of 28 bytes come 37,449 to a piece, so a full stretch
    // takes two reads.
    const std::int64_t piece = std::max<std::int64_t>(1, (1 << 20) / m_length);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min(piece, n) * m_length));
    for (std::int64_t r0 = 0; r0 < n; r0 += piece) {
      const std::int64_t k = std::min(piece, n - r0);
      if (!readAt(m_fd, from + r0 * m_length, buffer.data(), static_cast<std::size_t>(k * m_length))) throw fail();
      for (std::int64_t r = 0; r < k; ++r)
        if (buffer[static_cast<std::size_t>(r * m_length)] != '*') take(r0 + r);
    }
    return count;
  }

  // Longer records have their flags read one by one rather than read whole.
  static constexpr std::int64_t kBulkRecord = 512;
  int m_fd;
  std::int64_t m_first;
  std::int64_t m_length;
  std::int64_t m_records;
  std::vector<std::uint32_t> m_liveBefore;  // per stretch, the live rows of the stretches before it
  int m_count = 0;
  std::int64_t m_scanned = -1;  // the stretch m_live holds
  std::vector<std::uint16_t> m_live;
};

class DbaseRecords : public ForeignTable::Records {
 public:
  DbaseRecords(FileDescriptor file, std::vector<Column> columns, std::vector<FieldDef> defs, const char* page, int headerLength,
               int recordLength, std::int64_t records)
      : m_fd(std::move(file)), m_columns(std::move(columns)), m_defs(std::move(defs)), m_decode(page, Decoder::Direction::ToUtf8),
        m_headerLength(headerLength), m_record(static_cast<std::size_t>(recordLength)),
        m_live(m_fd.get(), headerLength, recordLength, records) {}

  const std::vector<FieldDef>& fields() const override { return m_defs; }
  int count() const override { return m_live.count(); }

  // Row numbers in messages count from 1. When a value is refused, the fields before it have
  // already been overwritten in row, so a caller that wants to keep its old row must pass another
  // vector.
  void read(int index, std::vector<Value>& row) override {
    const std::int64_t at = m_headerLength + m_live.record(index) * static_cast<std::int64_t>(m_record.size());
    if (!readAt(m_fd.get(), at, m_record.data(), m_record.size()))
      throw Error("Zeile " + std::to_string(index + 1) + " der Datei lässt sich nicht lesen.");
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
      try {
        row[i] = readValue(m_columns[i], m_record.data() + 1 + m_columns[i].offset, m_decode);
      } catch (const OutOfRange& bad) {
        throw Error("Zeile " + std::to_string(index + 1) + ", Feld " + m_defs[i].name + ": '" + bad.text +
                    "' ist kein gültiger Wert für dieses Feld.");
      }
    }
  }

 private:
  // Must stay declared before m_live, whose constructor already reads through this descriptor;
  // members are initialised in order of declaration.
  FileDescriptor m_fd;
  std::vector<Column> m_columns;
  std::vector<FieldDef> m_defs;
  Decoder m_decode;
  int m_headerLength;
  std::vector<unsigned char> m_record;
  LiveRows m_live;
};
}  // namespace

DbaseTable::DbaseTable() = default;

DbaseTable::DbaseTable(const std::string& directory, const std::string& fileName) : DbaseTable() {
  setDirectory(directory);
  setFileName(fileName);
}

DbaseTable::~DbaseTable() { close(); }

std::unique_ptr<ForeignTable::Records> DbaseTable::openRecords(FileDescriptor file, const std::string& shown) {
  const int fd = file.get();
  struct stat st {};
  ::fstat(fd, &st);
  const auto fileSize = static_cast<std::int64_t>(st.st_size);
  const auto notDbase = [&] { return Error("Die Datei '" + shown + "' ist keine dBASE-Tabelle."); };
  unsigned char b[32];
  if (fileSize < 33 || !readAt(fd, 0, b, sizeof b)) throw notDbase();
  switch (b[0]) {
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32: case 0x43:
    case 0x63: case 0x83: case 0x8B: case 0x8E: case 0xCB: case 0xF5: case 0xFB: break;
    default: throw notDbase();
  }
  // The mask undoes the sign extension: a header count of 0xFFFFFFFE is 4294967294 rows, not -2.
  const std::int64_t declaredRows = littleEndian(b + 4, 4) & 0xFFFFFFFF;
  const int headerLength = static_cast<int>(b[8] | (b[9] << 8));
  const int recordLength = static_cast<int>(b[10] | (b[11] << 8));
  if (headerLength < 33 || recordLength < 1 || headerLength > fileSize) throw notDbase();
  std::vector<unsigned char> header(static_cast<std::size_t>(headerLength));
  if (!readAt(fd, 0, header.data(), header.size())) throw notDbase();

  const char* page = codePage(b[29]);
  Decoder decodeNames(page, Decoder::Direction::ToUtf8);
  std::vector<Column> columns;
  std::vector<FieldDef> defs;
  int offset = 0;
  for (int at = 32; at + 32 <= headerLength && header[static_cast<std::size_t>(at)] != 0x0D; at += 32) {
    const unsigned char* d = header.data() + at;
    const char* raw = reinterpret_cast<const char*>(d);
    // A name that fills all 11 bytes has no terminating zero, so the search is bounded.
    const std::size_t nameLength = strnlen(raw, 11);
    Column c{static_cast<char>(d[11]), offset, d[16], d[17]};
    // Bytes 44 and 1 make a text column of 44 + 256 = 300 characters.
    if (c.type == 'C') c.length |= c.decimals << 8;  // long character fields keep the high byte there
    if (c.length < 1) throw notDbase();
    offset += c.length;
    FieldDef def;
    def.name = decodeNames.convert(std::string_view(raw, nameLength));
    def.type = typeOf(c);
    def.size = def.type == FieldType::Text ? std::min(c.length, 255) : 0;
    columns.push_back(c);
    defs.push_back(def);
  }
  // The extra 1 is the deletion flag. Without this check read() would decode past the end of its
  // record buffer. A record longer than its fields is accepted.
  if (columns.empty() || offset + 1 > recordLength) throw notDbase();

  // A file cut short holds fewer rows than its header says; the whole ones count.
  const std::int64_t available = (fileSize - headerLength) / recordLength;
  // The limit of int keeps the row count within what count() can return.
  const std::int64_t count = std::min({declaredRows, available, std::int64_t{std::numeric_limits<int>::max()}});
  return std::make_unique<DbaseRecords>(std::move(file), std::move(columns), std::move(defs), page, headerLength,
                                        recordLength, count);
}
}  // namespace bex::db
