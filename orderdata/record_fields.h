#pragma once
// Fields inside a record buffer. A text field of width w holds the bytes of the
// text and one zero byte when it is shorter; the bytes after that zero keep what
// they held, and a read stops at the first zero or after w bytes. Integers are
// little-endian, reals 8-byte IEEE doubles, packed without alignment.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace bex::merx {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

inline std::string getText(ConstBytes rec, std::size_t offset, std::size_t width) {
  std::size_t n = 0;
  while (n < width && rec[offset + n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(rec.data() + offset), n);
}

inline void putText(Bytes rec, std::size_t offset, std::size_t width, std::string_view text) {
  const std::size_t n = text.size() < width ? text.size() : width;
  std::memcpy(rec.data() + offset, text.data(), n);
  if (n < width) rec[offset + n] = 0;
}

inline std::int32_t getI32(ConstBytes rec, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | rec[offset + i];
  return static_cast<std::int32_t>(v);
}

inline void putI32(Bytes rec, std::size_t offset, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i, v >>= 8) rec[offset + i] = static_cast<std::uint8_t>(v & 0xFF);
}

inline std::int16_t getI16(ConstBytes rec, std::size_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(rec[offset] | (rec[offset + 1] << 8)));
}

inline void putI16(Bytes rec, std::size_t offset, std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  rec[offset] = static_cast<std::uint8_t>(v & 0xFF);
  rec[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline double getF64(ConstBytes rec, std::size_t offset) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | rec[offset + i];
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

inline void putF64(Bytes rec, std::size_t offset, double value) {
  std::uint64_t v;
  std::memcpy(&v, &value, sizeof v);
  for (int i = 0; i < 8; ++i, v >>= 8) rec[offset + i] = static_cast<std::uint8_t>(v & 0xFF);
}

inline void fillBlanks(Bytes rec) { std::memset(rec.data(), ' ', rec.size()); }

// n bytes from src to dst, cut to the smaller buffer; overlapping ranges are
// copied as if through a temporary.
inline void CopyRecordBytes(Bytes dst, ConstBytes src, std::size_t n) {
  n = std::min({n, dst.size(), src.size()});
  if (n > 0) std::memmove(dst.data(), src.data(), n);
}

// A field's place in its record, so that a record's layout reads as a table of
// its fields: `getText(rec, TArticleRecord::NUMMER)`.
struct TextField {
  std::size_t offset;
  std::size_t width;
};
struct Int16Field {
  std::size_t offset;
};
struct Int32Field {
  std::size_t offset;
};
struct RealField {
  std::size_t offset;
};

inline std::string getText(ConstBytes rec, TextField f) { return getText(rec, f.offset, f.width); }
inline void putText(Bytes rec, TextField f, std::string_view text) { putText(rec, f.offset, f.width, text); }
inline std::int16_t getI16(ConstBytes rec, Int16Field f) { return getI16(rec, f.offset); }
inline void putI16(Bytes rec, Int16Field f, std::int16_t value) { putI16(rec, f.offset, value); }
inline std::int32_t getI32(ConstBytes rec, Int32Field f) { return getI32(rec, f.offset); }
inline void putI32(Bytes rec, Int32Field f, std::int32_t value) { putI32(rec, f.offset, value); }
inline double getF64(ConstBytes rec, RealField f) { return getF64(rec, f.offset); }
inline void putF64(Bytes rec, RealField f, double value) { putF64(rec, f.offset, value); }

}  // namespace bex::merx
