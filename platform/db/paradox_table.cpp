/*
 * Reads Paradox tables through pxlib behind the row interface of ForeignTable. openRecords() first
 * checks the raw header against the file size and refuses encrypted tables; only then does
 * ParadoxRecords hand the descriptor to the library, copy the field list and work out where each
 * column lies in a record. After that, read() fetches one record into a shared buffer and value()
 * turns each column into a Value. Library errors arrive through a callback that only records them,
 * and the C++ side throws afterwards.
 */
#include "platform/db/paradox_table.h"

// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/base/error.h"
#include "platform/db/number_text.h"
#include "platform/intl/code_page.h"

namespace bex::db {
namespace {
constexpr int kMinimalHeader = 0x58;
constexpr int kExtendedHeader = 0x78;  // tables of version 4 and later

// Header numbers are little-endian. The bytes are unsigned, so none is sign-extended, and the top
// byte is widened before its shift so that it cannot reach the sign bit of an int.
unsigned readU16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t readU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// What the library reported last; its handler only records, the caller throws.
struct Failure {
  // Optional, so that an error reported without a text still counts as one.
  std::optional<std::string> message;
};

// Runs inside the C library, through which no exception may pass. Warnings are ignored, and the
// first error is kept because later ones are often its consequences.
void recordFailure(pxdoc_t*, int level, const char* message, void* data) {
  if (level == PX_Warning || !data) return;
  auto* failure = static_cast<Failure*>(data);
  if (!failure->message) failure->message = message ? message : "";
}

// Must agree with value(), which picks the stored form by the same type codes: a timestamp is a
// Date here and is reduced to its day there.
FieldType typeOf(char type) {
  switch (type) {
    case pxfAlpha: return FieldType::Text;
    case pxfDate: case pxfTimestamp: return FieldType::Date;
    case pxfShort: case pxfLong: case pxfAutoInc: case pxfTime: return FieldType::Integer;
    case pxfCurrency: return FieldType::Money;
    case pxfNumber: case pxfBCD: return FieldType::Float;
    case pxfLogical: return FieldType::Logical;
    default: return FieldType::Text;  // memo, blob, graphic, OLE, bytes: read empty
  }
}

// A header without a positive code page number falls back to CP437.
std::string codePageName(int dosCodePage) { return "CP" + std::to_string(dosCodePage > 0 ? dosCodePage : 437); }

class ParadoxRecords : public ForeignTable::Records {
 public:
  ParadoxRecords(FileDescriptor file, const std::string& shown) : m_shown(shown) {
    // The library's global setup runs once per process, even when several threads open tables at
    // the same time.
    static std::once_flag booted;
    std::call_once(booted, [] { PX_boot(); });
    // The descriptor is released only after fdopen has succeeded. Until then file closes it,
    // afterwards fclose does; without the release it would be closed twice.
    m_fp.reset(::fdopen(file.get(), "rb"));
    if (!m_fp) throw Error("Die Datei '" + shown + "' lässt sich nicht lesen.");
    (void)file.release();  // the stream owns it now
    m_doc.doc = PX_new3(recordFailure, nullptr, nullptr, nullptr, &m_failure);
    if (!doc()) throw Error("Die Datei '" + shown + "' lässt sich nicht lesen.");
    doc()->warnings = px_false;
    // An error may arrive by return value or by callback alone, so both are checked. opened is set
    // only afterwards, so a refusal here deletes the document without closing it.
    if (PX_open_fp(doc(), m_fp.get()) < 0 || m_failure.message) refuse();
    m_doc.opened = true;
    const int fields = PX_get_num_fields(doc());
    pxfield_t* list = PX_get_fields(doc());
    if (fields <= 0 || !list) refuse();
    // The code page is known only from the opened header, and the field names below already need
    // the converter.
    m_converter.emplace(codePageName(doc()->px_head->px_doscodepage).c_str(), intl::CodePageConverter::Direction::ToUtf8);
    int offset = 0;
    for (int i = 0; i < fields; ++i) {
      const pxfield_t& f = list[i];
      FieldDef def;
      def.name = m_converter->convert(f.px_fname ? f.px_fname : "");
      def.type = typeOf(f.px_ftype);
      def.size = def.type == FieldType::Text ? std::clamp(f.px_flen, 1, 255) : 0;
      m_defs.push_back(def);
      // Fields lie in the record one after another: lengths 10, 4 and 8 give the offsets 0, 10 and
      // 14 and a sum of 22.
      m_columns.push_back({f.px_ftype, offset, f.px_flen});
      offset += f.px_flen;
    }
    const int recordSize = PX_get_recordsize(doc());
    // Keeps the columns inside m_record, since value() adds the offsets without another check.
    if (offset > recordSize || recordSize <= 0) refuse();
    m_record.assign(static_cast<std::size_t>(recordSize), 0);
    m_count = std::max(0, PX_get_num_records(doc()));
  }
  // The document holds a pointer to m_failure, which a copy would leave pointing into the other
  // object.
  ParadoxRecords(const ParadoxRecords&) = delete;
  ParadoxRecords& operator=(const ParadoxRecords&) = delete;

  const std::vector<FieldDef>& fields() const override { return m_defs; }
  int count() const override { return m_count; }

  void read(int index, std::vector<Value>& row) override {
    // An error left from an earlier row must not make this one fail. row must already have one
    // element per column.
    m_failure.message.reset();
    if (!PX_get_record(doc(), index, reinterpret_cast<char*>(m_record.data())) || m_failure.message)
      throw Error("Zeile " + std::to_string(index + 1) + " der Datei '" + m_shown + "' lässt sich nicht lesen.");
    for (std::size_t i = 0; i < m_columns.size(); ++i) row[i] = value(m_columns[i], index, m_defs[i].name);
  }

 private:
  struct Column {
    char type;
    int offset;
    int length;
  };

  [[noreturn]] void refuse() const { throw Error("Die Datei '" + m_shown + "' ist keine Paradox-Tabelle."); }

  // Decodes one column of the record now in m_record. A result of zero or less from the library
  // gives an empty value, not an error.
  Value value(const Column& c, int index, const std::string& name) {
    char* data = reinterpret_cast<char*>(m_record.data()) + c.offset;
    switch (c.type) {
      case pxfAlpha: {
        char* text = nullptr;
        if (PX_get_data_alpha(doc(), data, c.length, &text) <= 0 || !text) return std::monostate{};
        std::string bytes(text);
        // The library allocated the text, so its own free function has to release it, after the
        // copy is made.
        doc()->free(doc(), text);
        while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
        // Trailing blanks are padding: "AB  " is stored as "AB", and a field of blanks alone
        // counts as empty.
        if (bytes.empty()) return std::monostate{};
        return m_converter->convert(bytes);
      }
      case pxfShort: {
        short v = 0;
        if (PX_get_data_short(doc(), data, c.length, &v) <= 0) return std::monostate{};
        return static_cast<std::int64_t>(v);
      }
      case pxfLong: case pxfAutoInc: case pxfDate: case pxfTime: {
        long v = 0;
        if (PX_get_data_long(doc(), data, c.length, &v) <= 0) return std::monostate{};
        // The library's day numbers count from 1 January of year 1, as ours do.
        if (c.type == pxfDate && v <= 0) return std::monostate{};
        return static_cast<std::int64_t>(v);
      }
      case pxfCurrency: case pxfNumber: case pxfTimestamp: {
        double v = 0;
        if (PX_get_data_double(doc(), data, c.length, &v) <= 0) return std::monostate{};
        // An infinity or NaN fails the whole row, with row and field named, rather than reaching
        // later calculations.
        if (!std::isfinite(v))
          throw Error("Zeile " + std::to_string(index + 1) + ", Feld " + name + ": der Wert ist keine Zahl.");
        // 86400000 milliseconds make a day: 129600000 is 1.5 days and gives day 1, and the time of
        // day is dropped. floor also rounds down before day zero, where a cast would round towards
        // it.
        if (c.type == pxfTimestamp) return static_cast<std::int64_t>(std::floor(v / 86400000.0));
        return v;
      }
      case pxfBCD: {
        char* text = nullptr;
        if (PX_get_data_bcd(doc(), reinterpret_cast<unsigned char*>(data), c.length, &text) <= 0 || !text)
          return std::monostate{};
        // The digits come as text; parseNumberText takes either decimal separator, so the one the
        // library writes does not matter.
        const std::optional<double> v = parseNumberText(text);
        doc()->free(doc(), text);
        if (!v) return std::monostate{};
        return *v;
      }
      case pxfLogical: {
        char v = 0;
        if (PX_get_data_byte(doc(), data, c.length, &v) <= 0) return std::monostate{};
        // Any non-zero byte becomes 1.
        return static_cast<std::int64_t>(v != 0);
      }
      default:
        return std::monostate{};
    }
  }

  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Closed and deleted before the stream it reads goes.
  struct Document {
    pxdoc_t* doc = nullptr;
    bool opened = false;
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document() {
      if (opened) PX_close(doc);
      if (doc) PX_delete(doc);
    }
  };
  pxdoc_t* doc() const { return m_doc.doc; }

  // The order of these members matters, since they are destroyed from the bottom up: m_doc goes
  // while the stream it reads and the m_failure its callback writes to still exist.
  std::string m_shown;
  Failure m_failure;
  std::unique_ptr<std::FILE, CloseFile> m_fp;
  Document m_doc;
  std::optional<intl::CodePageConverter> m_converter;
  std::vector<FieldDef> m_defs;
  std::vector<Column> m_columns;
  std::vector<unsigned char> m_record;
  int m_count = 0;
};
}  // namespace

ParadoxTable::ParadoxTable() = default;

ParadoxTable::ParadoxTable(const std::string& directory, const std::string& fileName) : ParadoxTable() {
  setDirectory(directory);
  setFileName(fileName);
}

// Closes while the object is still a ParadoxTable, so virtual calls made on the way still reach
// its overrides. On a closed table this does nothing.
ParadoxTable::~ParadoxTable() { close(); }

std::unique_ptr<ForeignTable::Records> ParadoxTable::openRecords(FileDescriptor file, const std::string& shown) {
  // The library trusts its header: sizes are checked against the file first.
  struct stat st {};
  ::fstat(file.get(), &st);
  const auto fileSize = static_cast<long long>(st.st_size);
  const auto notParadox = [&] { return Error("Die Datei '" + shown + "' ist keine Paradox-Tabelle."); };
  unsigned char h[kExtendedHeader];
  // readAt does not move the file position, so the stream opened later still starts at byte 0. The
  // full 0x78 bytes are read even for tables with the shorter header.
  if (fileSize < kExtendedHeader || !readAt(file.get(), 0, h, sizeof h)) throw notParadox();
  const unsigned recordSize = readU16(h + 0x00);
  const unsigned headerSize = readU16(h + 0x02);
  const unsigned fileType = h[0x04];
  const unsigned blockKilobytes = h[0x05];
  const std::uint32_t records = readU32(h + 0x06);
  const unsigned fileBlocks = readU16(h + 0x0C);
  const unsigned fields = h[0x21];
  const long long blockSize = 1024LL * blockKilobytes;
  // Header, blocks and records must fit into each other. With a header of 2048 bytes and 3 blocks
  // of 2 KB the file needs at least 8192 bytes, and 100 records of 60 bytes fit into the 6144
  // bytes of blocks. blockSize is 64 bits wide, so the products cannot overflow. A table with no
  // blocks and no records passes.
  if (recordSize == 0 || fields == 0 || headerSize < kMinimalHeader || headerSize > fileSize ||
      (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB) || blockKilobytes == 0 ||
      blockKilobytes > 32 || headerSize + fileBlocks * blockSize > fileSize ||
      static_cast<long long>(records) * recordSize > fileBlocks * blockSize)
    throw notParadox();
  // Tables of version 4 and later keep the key in the extended header; before it
  // the library would try to decrypt, and garbage keeps it busy for good.
  const bool extended = h[0x39] >= 5;
  // The extended key lies at 0x5C to 0x5F, past the end of a minimal header of 0x58 bytes; in a
  // shorter header those bytes would not belong to it.
  if (extended && headerSize < kExtendedHeader) throw notParadox();
  if (readU32(h + (extended ? 0x5C : 0x25)) != 0) throw Error("Die Paradox-Tabelle ist verschlüsselt.");
  return std::make_unique<ParadoxRecords>(std::move(file), shown);
}
}  // namespace bex::db
