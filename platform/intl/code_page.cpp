/*
 * Converts text with one iconv descriptor that lives as long as the converter. append() feeds
 * iconv in rounds through a fixed buffer, and steps over input it rejects by putting a replacement
 * in its place. The free functions build a converter for a single call, paying for the opening
 * each time.
 */
#include "platform/intl/code_page.h"

#include <iconv.h>

#include <cerrno>

#include "platform/base/error.h"

namespace bex::intl {
namespace {
// Says how many bytes to skip for a rejected character. A byte that can start no sequence counts
// as 1, so the caller moves on; a sequence cut off at the end is limited to the bytes left, e.g.
// 0xC3 as last byte gives 1, not 2.
std::size_t utf8SequenceLength(unsigned char lead, std::size_t left) {
  std::size_t n = 1;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
  return n <= left ? n : left;
}
}  // namespace

struct CodePageConverter::Impl {
  iconv_t cd;
  Direction direction;
  char replacement;
};

CodePageConverter::CodePageConverter(const char* codePage, Direction direction, char replacement) {
  // iconv_open takes the target first, then the source.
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
    // E2BIG means that the buffer is full: its content is already appended, so the next round goes
    // on where the input stopped.
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: a character without a counterpart, stepped over.
    if (m_impl->direction == Direction::FromUtf8) {
      const std::size_t n = utf8SequenceLength(static_cast<unsigned char>(*in), inLeft);
      in += n;
      inLeft -= n;
      out.push_back(m_impl->replacement);
    } else {
      ++in;
      --inLeft;
      out += "\xEF\xBF\xBD";
    }
    // Puts the descriptor back into its initial state before the text after the skipped input.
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
