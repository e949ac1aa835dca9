#pragma once
// For tests and fuzzing seeds only: Paradox tables written by pxlib's own
// writer, and the crafted variants of one that a reader must refuse or read soundly.
// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bex::db::testing {
struct PxField {
  const char* name;
  char type;
  int length;
  int decimals = 0;
};

inline const std::vector<PxField> kPxFields = {{"Kontonummer", pxfLong, 4}, {"Kontoname", pxfAlpha, 30},
                                               {"Anzahl", pxfShort, 2},     {"Saldo", pxfNumber, 8},
                                               {"Betrag", pxfCurrency, 8},  {"Seit", pxfDate, 4},
                                               {"Aktiv", pxfLogical, 1},    {"Notiz", pxfMemoBLOb, 20}};
// Where the field array keeps the length byte of field i.
constexpr std::size_t pxLengthAt(std::size_t i) { return 0x78 + 2 * i + 1; }

struct PxRow {
  long konto;
  const char* name;  // in the table's code page; nullptr: empty
  short anzahl;
  double saldo;
  double betrag;
  long seit;  // the library's day number; 0: empty
  bool aktiv;
};

inline std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes a table of the given fields; fill puts one row's values into the record. False when pxlib refuses.
template <typename Fill>
bool writePxTable(const std::string& path, const std::vector<PxField>& defs, int rows, Fill fill, int codePage = 1252) {
  pxdoc_t* doc = PX_new();
  auto* fields = static_cast<pxfield_t*>(std::malloc(defs.size() * sizeof(pxfield_t)));  // the library frees it
  for (std::size_t i = 0; i < defs.size(); ++i)
    fields[i] = {strdup(defs[i].name), defs[i].type, defs[i].length, defs[i].decimals};
  bool ok = PX_create_file(doc, fields, static_cast<int>(defs.size()), path.c_str(), pxfFileTypNonIndexDB) >= 0;
  if (ok) {
    PX_set_value(doc, "codepage", static_cast<float>(codePage));
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
    for (int r = 0; r < rows && ok; ++r) {
      std::fill(record.begin(), record.end(), 0);
      fill(doc, r, record.data());
      ok = PX_put_record(doc, record.data()) >= 0;
    }
    PX_close(doc);
  }
  PX_delete(doc);
  return ok;
}

// The account table of kPxFields; every row fills every field but the memo.
inline bool writeParadox(const std::string& path, const std::vector<PxRow>& rows, int codePage = 1252) {
  return writePxTable(path, kPxFields, static_cast<int>(rows.size()), [&](pxdoc_t* doc, int i, char* p) {
    const PxRow& r = rows[static_cast<std::size_t>(i)];
    PX_put_data_long(doc, p, 4, static_cast<int>(r.konto));
    if (r.name) PX_put_data_alpha(doc, p + 4, 30, const_cast<char*>(r.name));
    PX_put_data_short(doc, p + 34, 2, r.anzahl);
    PX_put_data_double(doc, p + 36, 8, r.saldo);
    PX_put_data_double(doc, p + 44, 8, r.betrag);
    if (r.seit) PX_put_data_long(doc, p + 52, 4, static_cast<int>(r.seit));
    PX_put_data_byte(doc, p + 56, 1, r.aktiv ? 1 : 0);
  }, codePage);
}

// A table of a number, a BCD amount with two decimals and a timestamp (milliseconds).
inline bool writeBcdTable(const std::string& path, const std::vector<const char*>& amounts, double stamp) {
  const std::vector<PxField> defs = {{"Nummer", pxfLong, 4}, {"Betrag", pxfBCD, 17, 2}, {"Zeit", pxfTimestamp, 8}};
  return writePxTable(path, defs, static_cast<int>(amounts.size()), [&](pxdoc_t* doc, int i, char* p) {
    PX_put_data_long(doc, p, 4, i + 1);
    PX_put_data_bcd(doc, p + 4, 2, const_cast<char*>(amounts[static_cast<std::size_t>(i)]));
    PX_put_data_double(doc, p + 21, 8, stamp);
  });
}

struct CraftedFile {
  const char* name;
  std::string bytes;
  bool encrypted;  // refused as encrypted, else as no Paradox table
};

// One change each to a good table, every one of which once crashed, hung or misread the table.
inline std::vector<CraftedFile> craftedParadoxFiles(const std::string& scratch) {
  std::vector<PxRow> rows;
  for (int i = 0; i < 40; ++i) rows.push_back({1000 + i, "Konto", 1, 2.5, 3.25, 729025, true});
  writeParadox(scratch, rows);
  const std::string good = bytesOf(scratch);
  std::vector<CraftedFile> out;
  const auto variant = [&](const char* name, bool encrypted, auto change) {
    std::string b = good;
    change(b);
    out.push_back({name, b, encrypted});
  };
  // A number longer than a double, the record length kept by a shorter memo.
  variant("NUMMER9.DB", false, [](std::string& b) {
    b[pxLengthAt(3)] = 9;
    b[pxLengthAt(7)] = 19;
  });
  variant("ZEIT9.DB", false, [](std::string& b) {
    b[0x78 + 2 * 4] = pxfTimestamp;
    b[pxLengthAt(4)] = 9;
    b[pxLengthAt(7)] = 19;
  });
  // The first data block (right after the header) names itself as the next one.
  variant("KREIS.DB", false, [](std::string& b) {
    const std::size_t header = static_cast<unsigned char>(b[2]) | (static_cast<unsigned char>(b[3]) << 8);
    b[header] = 1;
    b[header + 1] = 0;
  });
  variant("SCHLUESSEL.DB", true, [](std::string& b) { b[0x25] = 1; });
  variant("SCHLUESSEL2.DB", true, [](std::string& b) { b[0x5C] = 0x12; });
  // 7,000,000 rows claimed, 40 in the blocks.
  variant("ZEILEN.DB", false, [](std::string& b) {
    const std::uint32_t n = 7000000;
    for (int i = 0; i < 4; ++i) b[0x06 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  });
  variant("BLOCK.DB", false, [](std::string& b) { b[0x0E] = static_cast<char>(0xFF); });
  variant("FELDER.DB", false, [](std::string& b) { b[0x21] = static_cast<char>(0xC0); });
  return out;
}
}  // namespace bex::db::testing
