#pragma once
// For tests: a dBASE III file built byte by byte (header, field descriptors,
// fixed-width rows with numbers right-aligned, end mark), so the import reads
// bytes that no code of ours wrote.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bex::exchange::testing {

struct DbfField {
  std::string name;
  char type;
  int length;
  int decimals = 0;
};

inline void writeDbf(const std::string& path, const std::vector<DbfField>& fields,
                     const std::vector<std::vector<std::string>>& values) {
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
  std::string h(32, '\0');
  h[0] = 0x03;
  const auto n = static_cast<std::uint32_t>(values.size());
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  h[8] = static_cast<char>(headerLength & 0xFF);
  h[9] = static_cast<char>(headerLength >> 8);
  h[10] = static_cast<char>(recordLength & 0xFF);
  h[11] = static_cast<char>(recordLength >> 8);
  for (const auto& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    h += d;
  }
  h += '\x0D';
  for (const auto& row : values) {
    h += ' ';
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string v = row[i].substr(0, static_cast<std::size_t>(fields[i].length));
      const std::string pad(static_cast<std::size_t>(fields[i].length) - v.size(), ' ');
      h += fields[i].type == 'N' ? pad + v : v + pad;
    }
  }
  h += '\x1A';
  std::ofstream(path, std::ios::binary) << h;
}

}  // namespace bex::exchange::testing
