/*
 * Opens a Paradox table file, proves its structure against the file's real size, and then decodes
 * records one at a time as they are asked for. openRecords checks the header, refuses encrypted
 * tables, turns the field descriptions into columns and walks the chain of blocks to note which
 * row each one starts with. It hands all this, with the file descriptor, to ParadoxRecords, whose
 * read finds the block of a row, loads the record into a buffer and passes each field's bytes to
 * valueOf. Structural faults therefore surface at opening, while a bad value surfaces when its row
 * is read, in an error naming row and field.
 */
#include "platform/db/paradox_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/base/error.h"
#include "platform/intl/code_page.h"

namespace bex::db {
namespace {
// Field types as the file names them.
enum : unsigned char {
  kAlpha = 0x01,
  kDate = 0x02,
  kShort = 0x03,
  kLong = 0x04,
  kCurrency = 0x05,
  kNumber = 0x06,
  kLogical = 0x09,
  kMemo = 0x0C,
  kBlob = 0x0D,
  kFormattedMemo = 0x0E,
  kOle = 0x0F,
  kGraphic = 0x10,
  kTime = 0x14,
  kTimestamp = 0x15,
  kAutoInc = 0x16,
  kBcd = 0x17,
  kBytes = 0x18,
};

// Smallest header accepted, and also the place where the field descriptions start when the version
// byte is below 5.
constexpr unsigned kMinimalHeader = 0x58;
constexpr unsigned kExtendedHeader = 0x78;  // data tables of version 4 and later
constexpr unsigned kFirstLongNameVersion = 0x0C;  // version 7 keeps 261 bytes for the table name, earlier ones 79
constexpr int kBlockHead = 6;  // next block, previous block, offset of the block's last record
constexpr int kBcdLength = 17;
constexpr int kBcdDigits = 32;
constexpr std::int64_t kLastDay = 3652059;  // 31.12.9999
constexpr double kMsPerDay = 86400000.0;

// Header and block numbers are little-endian, unlike the field values in the records: the bytes 34
// 12 give 0x1234.
unsigned u16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::int16_t s16(const unsigned char* p) { return static_cast<std::int16_t>(u16(p)); }
std::uint32_t u32(const unsigned char* p) {
  // The top byte is widened before the shift, since a byte of 0x80 or more shifted by 24 does not
  // fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The record length of a type with a fixed one; 0 for the others.
int fixedLength(unsigned char type) {
  switch (type) {
    case kLogical: return 1;
    case kShort: return 2;
    case kDate: case kLong: case kTime: case kAutoInc: return 4;
    case kCurrency: case kNumber: case kTimestamp: return 8;
    case kBcd: return kBcdLength;
    default: return 0;
  }
}

// For these types the size byte in the header is the record length itself, so there is no fixed
// value to compare it with.
bool hasFreeLength(unsigned char type) {
  switch (type) {
    case kAlpha: case kMemo: case kBlob: case kFormattedMemo: case kOle: case kGraphic: case kBytes: return true;
    default: return false;
  }
}

FieldType typeOf(unsigned char type) {
  switch (type) {
    case kAlpha: return FieldType::Text;
    // A timestamp keeps its day alone; valueOf drops the time of day.
    case kDate: case kTimestamp: return FieldType::Date;
    case kShort: case kLong: case kAutoInc: case kTime: return FieldType::Integer;
    case kCurrency: return FieldType::Money;
    case kNumber: case kBcd: return FieldType::Float;
    case kLogical: return FieldType::Logical;
    default: return FieldType::Text;  // memo, blob, graphic, OLE, bytes: read empty
  }
}

// Code page 0 stands for none given, as openRecords passes for versions below 5, and becomes
// CP437.
std::string codePageName(unsigned dosCodePage) { return "CP" + std::to_string(dosCodePage > 0 ? dosCodePage : 437); }

// Numbers are stored big-endian with the sign bit flipped, so that their bytes
// sort as their values do; a field of zero bytes is empty.
std::optional<std::int64_t> integerOf(const unsigned char* p, int length) {
  std::uint64_t raw = 0;
  for (int i = 0; i < length; ++i) raw = (raw << 8) | p[i];
  // Without this test two zero bytes would decode as -32768. A stored 0 is 80 00 and so stays
  // distinct from an empty field.
  if (raw == 0) return std::nullopt;
  const std::uint64_t sign = std::uint64_t{1} << (length * 8 - 1);
  raw ^= sign;
  // Two bytes 80 03 become 0x0003 after the flip, which is 3. The bytes 7F FE become 0xFFFE, and
  // as the sign bit is now set, 65536 is taken off 65534 to give -2.
  return static_cast<std::int64_t>(raw) - ((raw & sign) ? static_cast<std::int64_t>(sign * 2) : 0);
}

// A positive double has its sign bit set, a negative one all its bits inverted.
std::optional<double> doubleOf(const unsigned char* p) {
  std::uint64_t raw = 0;
  for (int i = 0; i < 8; ++i) raw = (raw << 8) | p[i];
  if (raw == 0) return std::nullopt;
  const std::uint64_t sign = std::uint64_t{1} << 63;
  // 1.0 is 3FF0... in memory and BF F0 00... in the file; -1.0 is BFF0... in memory and 40 0F
  // FF... in the file. Clearing the top bit or inverting everything brings both back.
  raw = (raw & sign) ? raw ^ sign : ~raw;
  double v;
  std::memcpy(&v, &raw, sizeof v);
  return v;
}

// One field as it lies in the record: offset and length count bytes from the record's start.
// openRecords makes sure that the columns together fill the record exactly, which keeps valueOf
// inside the buffer.
struct Column {
  unsigned char type;
  int offset;
  int length;
  int decimals;  // BCD only
};

struct Block {
  std::int64_t offset;  // of the block's first record
  // Zero-based. Blocks without rows are left out of the list, so these numbers strictly ascend and
  // can be searched by halving.
  int firstRow;
};

// Thrown by valueOf, which knows neither row nor field name; ParadoxRecords::read catches it and
// builds the full message. The text is a string literal, so nothing needs to be freed.
struct BadValue {
  const char* what;
};

Value valueOf(const Column& c, const unsigned char* p, intl::CodePageConverter& decode) {
  switch (c.type) {
    case kAlpha: {
      // A text that fills its field has no terminating zero, hence the bounded search. Trailing
      // blanks go next, and a field of blanks alone comes out empty.
      std::size_t n = strnlen(reinterpret_cast<const char*>(p), static_cast<std::size_t>(c.length));
      while (n > 0 && p[n - 1] == ' ') --n;
      if (n == 0) return std::monostate{};
      return decode.convert(std::string_view(reinterpret_cast<const char*>(p), n));
    }
    case kShort: case kLong: case kAutoInc: case kTime: {
      const auto v = integerOf(p, c.length);
      if (!v) return std::monostate{};
      return *v;
    }
    case kDate: {
      // Day numbers count from 1 January of year 1, as ours do.
      const auto v = integerOf(p, c.length);
      // A day of 0 or below counts as empty here, whereas a timestamp before year 1 is an error.
      if (!v || *v <= 0) return std::monostate{};
      if (*v > kLastDay) throw BadValue{"kein gültiges Datum"};
      return *v;
    }
    case kCurrency: case kNumber: case kTimestamp: {
      const auto v = doubleOf(p);
      if (!v) return std::monostate{};
      // The eight bytes can hold any bit pattern, including infinity and NaN.
      if (!std::isfinite(*v)) throw BadValue{"keine Zahl"};
      if (c.type != kTimestamp) return *v;
      const double day = std::floor(*v / kMsPerDay);
      // The range is tested while the value is still a double, because converting one that does
      // not fit an integer is undefined. For example, 729025 days and one hour give 729025.04,
      // which is floored to 729025.
      if (!(day >= 1 && day <= static_cast<double>(kLastDay))) throw BadValue{"kein gültiges Datum"};
      return static_cast<std::int64_t>(day);
    }
    case kBcd: {
      if (std::all_of(p, p + kBcdLength, [](unsigned char b) { return b == 0; })) return std::monostate{};
      // The first byte holds the sign (set: positive); then 32 decimal digits,
      // each a half byte, all inverted for a negative number.
      const bool negative = (p[0] & 0x80) == 0;
      double digits = 0;
      for (int i = 0; i < kBcdDigits; ++i) {
        // Even positions take the high half of a byte, odd ones the low half: 0x12 yields 1, then
        // 2. In a negative number a 7 is stored as 8, and the inversion turns it back.
        unsigned d = (p[1 + i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0x0F;
        if (negative) d ^= 0x0F;
        if (d > 9) throw BadValue{"keine Zahl"};
        digits = digits * 10 + d;
      }
      // The digits are gathered as a whole number and scaled once: 12345 with 2 decimals gives
      // 123.45. Numbers beyond the 53 bits of a double lose their last digits.
      const double v = digits / std::pow(10.0, c.decimals);
      return negative ? -v : v;
    }
    case kLogical:
      if (p[0] == 0) return std::monostate{};
      // The low seven bits decide: 0x80 is false, 0x81 is true, and a zero byte was already taken
      // as empty.
      return static_cast<std::int64_t>((p[0] & 0x7F) != 0);
    default:
      return std::monostate{};
  }
}

class ParadoxRecords : public ForeignTable::Records {
 public:
  ParadoxRecords(FileDescriptor file, std::string shown, const std::string& codePage, std::vector<Column> columns,
                 std::vector<FieldDef> defs, std::vector<Block> blocks, int count, int recordSize)
      : m_fd(std::move(file)), m_shown(std::move(shown)),
        m_decode(codePage.c_str(), intl::CodePageConverter::Direction::ToUtf8), m_columns(std::move(columns)),
        m_defs(std::move(defs)), m_blocks(std::move(blocks)), m_count(count),
        m_record(static_cast<std::size_t>(recordSize)) {}

  const std::vector<FieldDef>& fields() const override { return m_defs; }
  int count() const override { return m_count; }

  // The caller must pass a row with at least as many elements as there are fields, since values
  // are assigned by index and the vector is not resized. The index is zero-based; messages show it
  // plus one.
  void read(int index, std::vector<Value>& row) override {
    if (index < 0 || index >= m_count) throw Error("Zeile " + std::to_string(index + 1) + " der Datei '" + m_shown + "' gibt es nicht.");
    // Finds the first block that starts after the row; the one before it holds the row. With first
    // rows 0, 40 and 80, index 45 stops at the third block, so the second is used and the row is
    // its record 5. The step back is valid because the first block starts at row 0.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), index,
                                        [](int i, const Block& b) { return i < b.firstRow; });
    const Block& block = *std::prev(after);
    const std::int64_t at = block.offset + static_cast<std::int64_t>(index - block.firstRow) * static_cast<std::int64_t>(m_record.size());
    // The size was checked at opening, but the file can have become shorter since.
    if (!readAt(m_fd.get(), at, m_record.data(), m_record.size()))
      throw Error("Zeile " + std::to_string(index + 1) + " der Datei '" + m_shown + "' lässt sich nicht lesen.");
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
      try {
        row[i] = valueOf(m_columns[i], m_record.data() + m_columns[i].offset, m_decode);
      } catch (const BadValue& bad) {
        throw Error("Zeile " + std::to_string(index + 1) + ", Feld " + m_defs[i].name + ": der Wert ist " + bad.what + ".");
      }
    }
  }

 private:
  FileDescriptor m_fd;
  std::string m_shown;
  intl::CodePageConverter m_decode;
  std::vector<Column> m_columns;
  // Runs parallel to m_columns: the same index means the same field.
  std::vector<FieldDef> m_defs;
  std::vector<Block> m_blocks;  // the blocks that hold rows, in the chain's order
  int m_count;
  // Holds one record and is overwritten by each read, so two reads on one object must not overlap.
  std::vector<unsigned char> m_record;
};
}  // namespace

ParadoxTable::ParadoxTable() = default;

// Because this delegates, the object counts as constructed before the setters run, so the
// destructor still runs if one of them throws.
ParadoxTable::ParadoxTable(const std::string& directory, const std::string& fileName) : ParadoxTable() {
  setDirectory(directory);
  setFileName(fileName);
}

ParadoxTable::~ParadoxTable() { close(); }

std::unique_ptr<ForeignTable::Records> ParadoxTable::openRecords(FileDescriptor file, const std::string& shown) {
  const auto notParadox = [&] { return Error("Die Datei '" + shown + "' ist keine Paradox-Tabelle."); };
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) throw notParadox();
  const auto fileSize = static_cast<std::int64_t>(st.st_size);
  unsigned char start[kMinimalHeader];
  if (fileSize < kMinimalHeader || !readAt(file.get(), 0, start, sizeof start)) throw notParadox();
  const unsigned headerSize = u16(start + 0x02);
  // The header size is a 16-bit number and no larger than the file, which bounds the allocation
  // below.
  if (headerSize < kMinimalHeader || headerSize > fileSize) throw notParadox();
  std::vector<unsigned char> header(headerSize);
  if (!readAt(file.get(), 0, header.data(), header.size())) throw notParadox();
  const unsigned char* h = header.data();

  const unsigned recordSize = u16(h + 0x00);
  const unsigned fileType = h[0x04];
  const std::int64_t blockSize = 1024LL * h[0x05];
  // Used for nothing but the comparison after the block walk; no memory is taken by it.
  const std::uint32_t declaredRows = u32(h + 0x06);
  const unsigned fileBlocks = u16(h + 0x0C);
  const unsigned firstBlock = u16(h + 0x0E);
  const unsigned fieldCount = u16(h + 0x21);
  const unsigned version = h[0x39];
  const bool extended = version >= 5;
  // Only data tables: indexed (0) and not indexed (2).
  if ((fileType != 0 && fileType != 2) || blockSize == 0 || blockSize > 32 * 1024 || recordSize == 0 ||
      recordSize + kBlockHead > blockSize || fieldCount == 0 || fieldCount > 255 ||
      (extended && headerSize < kExtendedHeader) || headerSize + fileBlocks * blockSize > fileSize)
    throw notParadox();
  // Every field that turns decryption on in some version: the old key (its first
  // byte alone in later versions), the new key, the auxiliary passwords.
  if (h[0x25] != 0 || (!extended && u32(h + 0x25) != 0) || (extended && u32(h + 0x5C) != 0) || h[0x3D] != 0)
    throw Error("Die Paradox-Tabelle '" + shown + "' ist verschlüsselt.");

  const unsigned fieldInfo = extended ? kExtendedHeader : kMinimalHeader;
  const std::size_t tableName = version >= kFirstLongNameVersion ? 261 : 79;
  // Field types and lengths, a pointer to the table name, one per field name, the table name, the field names.
  std::size_t names = fieldInfo + 2 * fieldCount + 4 + 4 * fieldCount + tableName;
  // For 8 fields in a version 12 table the names start at 120 + 16 + 4 + 32 + 261 = 433. They must
  // start inside the header, as the unsigned difference headerSize - names would otherwise wrap.
  if (names >= headerSize) throw notParadox();
  const std::string page = codePageName(extended ? u16(h + 0x6A) : 0);
  intl::CodePageConverter decodeNames(page.c_str(), intl::CodePageConverter::Direction::ToUtf8);
  std::vector<Column> columns;
  std::vector<FieldDef> defs;
  int offset = 0;
  for (unsigned i = 0; i < fieldCount; ++i) {
    const unsigned char type = h[fieldInfo + 2 * i];
    const int size = h[fieldInfo + 2 * i + 1];
    Column c{type, offset, size, 0};
    if (type == kBcd) {
      // The header gives a BCD field's decimals; its record length is fixed.
      if (size > kBcdDigits) throw notParadox();
      c.decimals = size;
      c.length = kBcdLength;
    } else if (hasFreeLength(type)) {
      if (size < 1) throw notParadox();
    } else if (fixedLength(type) == 0 || size != fixedLength(type)) {
      throw notParadox();
    }
    offset += c.length;
    const std::size_t nameLength = strnlen(reinterpret_cast<const char*>(h + names), headerSize - names);
    // Equality means that no terminating zero was found before the header's end. It also catches a
    // previous name whose terminator was the header's last byte.
    if (names + nameLength >= headerSize) throw notParadox();
    FieldDef def;
    def.name = decodeNames.convert(std::string_view(reinterpret_cast<const char*>(h + names), nameLength));
    def.type = typeOf(type);
    def.size = def.type == FieldType::Text ? std::clamp(c.length, 1, 255) : 0;
    names += nameLength + 1;
    columns.push_back(c);
    defs.push_back(def);
  }
  // This ties the columns to the record buffer: their lengths add up to its size, so no field
  // reaches past it.
  if (static_cast<unsigned>(offset) != recordSize) throw notParadox();

  // The chain of data blocks, walked once: every link inside the file, no block twice.
  std::vector<Block> blocks;
  // Blocks are numbered from 1, and 0 ends the chain, so element 0 stays unused. As a block seen
  // twice is refused, the loop runs at most fileBlocks times.
  std::vector<bool> seen(fileBlocks + 1, false);
  std::int64_t rows = 0;
  for (unsigned b = firstBlock; b != 0;) {
    if (b > fileBlocks || seen[b]) throw notParadox();
    seen[b] = true;
    const std::int64_t at = headerSize + static_cast<std::int64_t>(b - 1) * blockSize;
    unsigned char head[kBlockHead];
    if (!readAt(file.get(), at, head, sizeof head)) throw notParadox();
    // Distance from the block's first record to its last; a negative one marks a block without
    // rows.
    const int last = s16(head + 4);
    if (last >= 0) {
      if (last % recordSize != 0 || kBlockHead + last + recordSize > blockSize) throw notParadox();
      blocks.push_back({at + kBlockHead, static_cast<int>(rows)});
      // With records of 50 bytes, a last offset of 100 means records at 0, 50 and 100, hence 100 /
      // 50 + 1 = 3 rows.
      rows += last / recordSize + 1;
      if (rows > std::numeric_limits<int>::max()) throw notParadox();
    }
    b = u16(head);
  }
  if (rows != declaredRows) throw notParadox();
  return std::make_unique<ParadoxRecords>(std::move(file), shown, page, std::move(columns), std::move(defs),
                                          std::move(blocks), static_cast<int>(rows), static_cast<int>(recordSize));
}
}  // namespace bex::db
