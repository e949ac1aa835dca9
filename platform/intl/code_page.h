#pragma once
// Texts between UTF-8, which the program holds, and the single-byte code pages
// of files other programs read or wrote (Windows-1252 above all), through the
// C library's iconv. A character the other side lacks becomes a replacement: a
// text is never cut short at it.
#include <memory>
#include <string>
#include <string_view>

namespace bex::intl {
inline constexpr const char* kWindows1252 = "WINDOWS-1252";

// One direction of conversion, kept open for many texts (opening one costs far
// more than converting a line).
class CodePageConverter {
 public:
  enum class Direction { FromUtf8, ToUtf8 };
  // Throws bex::Error "Zeichensatz <page> ist nicht verfügbar." for a code page
  // iconv does not know.
  CodePageConverter(const char* codePage, Direction direction, char replacement = '?');
  ~CodePageConverter();
  CodePageConverter(const CodePageConverter&) = delete;
  CodePageConverter& operator=(const CodePageConverter&) = delete;

  // Appends the converted text. From UTF-8, a character the page lacks
  // becomes the replacement, and so does each broken sequence (a lead byte
  // with the continuation bytes that follow it validly), the next byte then
  // read afresh; to UTF-8, a byte the page leaves undefined becomes U+FFFD.
  void append(std::string_view text, std::string& out);
  std::string convert(std::string_view text) {
    std::string out;
    append(text, out);
    return out;
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// One-off conversions; throw like the constructor.
std::string fromUtf8(std::string_view utf8, const char* codePage, char replacement = '?');
std::string toUtf8(std::string_view bytes, const char* codePage);
}  // namespace bex::intl
