#include "platform/intl/code_page.h"

#include <iconv.h>

#include <cerrno>

#include "platform/base/error.h"

namespace bex::intl {
namespace {
// The bytes at p that one replacement stands for: a whole character, or the
// longest start of one that the next byte breaks off. The byte after that is
// read afresh, so a stray lead byte never swallows the separator behind it.
std::size_t utf8Unit(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  std::size_t need = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  std::size_t n = 1;
  while (n <= need && n < left) {
    const unsigned char c = p[n];
    if (n == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) break;
    ++n;
  }
  return n;
}
}  // namespace

struct CodePageConverter::Impl {
  iconv_t cd;
  Direction direction;
  char replacement;
};

CodePageConverter::CodePageConverter(const char* codePage, Direction direction, char replacement) {
  iconv_t cd = direction == Direction::FromUtf8 ? iconv_open(codePage, "UTF-8") : iconv_open("UTF-8", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw Error(std::string("Zeichensatz ") + codePage + " ist nicht verfügbar.");
  m_impl = std::make_unique<Impl>(Impl{cd, direction, replacement});
}

CodePageConverter::~CodePageConverter() { iconv_close(m_impl->cd); }

void CodePageConverter::append(std::string_view text, std::string& out) {
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t rc = iconv(m_impl->cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: a character without a counterpart, stepped over.
    if (m_impl->direction == Direction::FromUtf8) {
      const std::size_t n = utf8Unit(reinterpret_cast<const unsigned char*>(in), inLeft);
      in += n;
      inLeft -= n;
      out.push_back(m_impl->replacement);
    } else {
      ++in;
      --inLeft;
      out += "\xEF\xBF\xBD";
    }
    iconv(m_impl->cd, nullptr, nullptr, nullptr, nullptr);
  }
}

std::string fromUtf8(std::string_view utf8, const char* codePage, char replacement) {
  return CodePageConverter(codePage, CodePageConverter::Direction::FromUtf8, replacement).convert(utf8);
}

std::string toUtf8(std::string_view bytes, const char* codePage) {
  return CodePageConverter(codePage, CodePageConverter::Direction::ToUtf8).convert(bytes);
}
}  // namespace bex::intl
