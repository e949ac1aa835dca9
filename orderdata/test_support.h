/*
 * Builds input files from records and reads fields back by byte offset, low byte first whatever
 * the host's own order. A test chains the setters of Rec, writeRecords joins the records without
 * gaps and replaces the file, and after the library has run readFile supplies the bytes for the
 * field readers. The setters and field readers go through at(), so an offset outside the record or
 * file throws instead of touching stray memory.
 */
#pragma once
// Fixtures for the order-data tests: a temporary directory and record bytes
// laid out by hand, so that a test never relies on the library's own writer.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bex::merx::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "merxtest-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards. Without a
    // directory the run aborts, since the tests would write elsewhere.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code reports failure there rather than by the usual file system
    // exception, which must not leave a destructor.
    std::filesystem::remove_all(m_path, ec);
  }
  // A copy would remove the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// One record, blank-filled unless told otherwise, written field by field.
class Rec {
 public:
  explicit Rec(std::size_t length, std::uint8_t fill = ' ') : m_bytes(length, fill) {}
  // 442 is 0x1BA and is stored as BA 01 00 00. Negative values go through the unsigned type, so -1
  // becomes four FF bytes.
  Rec& i32(std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) m_bytes.at(at + k) = static_cast<std::uint8_t>(u >> (8 * k));
    return *this;
  }
  Rec& i16(std::size_t at, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    m_bytes.at(at) = static_cast<std::uint8_t>(u);
    m_bytes.at(at + 1) = static_cast<std::uint8_t>(u >> 8);
    return *this;
  }
  Rec& f64(std::size_t at, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) m_bytes.at(at + k) = static_cast<std::uint8_t>(u >> (8 * k));
    return *this;
  }
  // The text, then one zero byte when it is shorter than the field.
  Rec& text(std::size_t at, std::size_t width, const std::string& s) {
    // "A-100" in a field of 13 gives five characters and a zero; the other seven bytes keep the
    // fill. A text of full width or more is cut and gets no zero.
    for (std::size_t k = 0; k < s.size() && k < width; ++k) m_bytes.at(at + k) = static_cast<std::uint8_t>(s[k]);
    if (s.size() < width) m_bytes.at(at + s.size()) = 0;
    return *this;
  }
  Rec& byte(std::size_t at, std::uint8_t b) {
    m_bytes.at(at) = b;
    return *this;
  }
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Lets a test pass std::string() to create a file of zero length.
inline void writeFile(const std::string& path, const std::string& bytes) {
  writeFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

inline void writeRecords(const std::string& path, const std::vector<Rec>& records) {
  std::vector<std::uint8_t> all;
  for (const Rec& r : records) all.insert(all.end(), r.bytes().begin(), r.bytes().end());
  writeFile(path, all);
}

// A file that cannot be opened gives an empty vector, on which the field readers then throw.
inline std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int k = 3; k >= 0; --k) u = (u << 8) | b.at(at + k);
  return static_cast<std::int32_t>(u);
}

inline std::int16_t i16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The bytes are combined as int, so FF FF is 65535 first and becomes -1 through the cast.
  return static_cast<std::int16_t>(b.at(at) | (b.at(at + 1) << 8));
}

inline double f64At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint64_t u = 0;
  for (int k = 7; k >= 0; --k) u = (u << 8) | b.at(at + k);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// The text of a field: up to its first zero byte or its full width.
inline std::string textAt(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width) {
  std::string s;
  // Blanks are kept, so a blank-filled field without a zero byte comes back as its full width of
  // blanks, not as an empty text.
  for (std::size_t k = 0; k < width && b.at(at + k) != 0; ++k) s += static_cast<char>(b.at(at + k));
  return s;
}

inline std::size_t fileSize(const std::string& path) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::size_t>(n);
}

// "**gelöscht**" in Windows-1252.
inline const std::string kDeleted = "**gel\xF6scht**";

}  // namespace bex::merx::test
