#pragma once
// For tests and fuzzing seeds only: dBASE III files built byte by byte.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bex::db::testing {
struct DbfField {
  std::string name;
  char type;
  int length;
  int decimals = 0;
};

// Writes a dBASE III file: header, field descriptors, rows of fixed-width bytes
// (each row's first byte the deletion flag).
inline void writeDbf(const std::string& path, const std::vector<DbfField>& fields, const std::vector<std::string>& rows,
              unsigned char driver = 0x00, std::uint32_t declaredRows = 0xFFFFFFFF) {
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
  std::string h(32, '\0');
  h[0] = 0x03;
  const std::uint32_t n = declaredRows == 0xFFFFFFFF ? static_cast<std::uint32_t>(rows.size()) : declaredRows;
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  h[8] = static_cast<char>(headerLength & 0xFF);
  h[9] = static_cast<char>(headerLength >> 8);
  h[10] = static_cast<char>(recordLength & 0xFF);
  h[11] = static_cast<char>(recordLength >> 8);
  h[29] = static_cast<char>(driver);
  for (const auto& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    h += d;
  }
  h += '\x0D';
  for (const auto& r : rows) {
    h += r;
  }
  h += '\x1A';
  std::ofstream(path, std::ios::binary) << h;
}

// One row: numbers right-aligned, everything else left-aligned, each cut or padded to its field.
inline std::string record(char flag, const std::vector<DbfField>& fields, const std::vector<std::string>& values) {
  std::string r(1, flag);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string v = values[i].substr(0, static_cast<std::size_t>(fields[i].length));
    const std::string pad(static_cast<std::size_t>(fields[i].length) - v.size(), ' ');
    r += fields[i].type == 'N' ? pad + v : v + pad;
  }
  return r;
}

}  // namespace bex::db::testing
