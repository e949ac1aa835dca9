/*
 * Converts text through one iconv descriptor that lives as long as its converter. append() feeds
 * the input through a fixed buffer, and where iconv stops at a character it cannot convert, it
 * writes a replacement, steps over it and goes on; the free functions build a converter for a
 * single text.
 */
#include "platform/intl/code_page.h"

#include <iconv.h>

#include <cerrno>

#include "platform/base/error.h"
#include "platform/base/utf8.h"

namespace bex::intl {
struct CodePageConverter::Impl {
  iconv_t cd;
  Direction direction;
  char replacement;
};

CodePageConverter::CodePageConverter(const char* codePage, Direction direction, char replacement) {
  iconv_t cd = direction == Direction::FromUtf8 ? iconv_open(codePage, "UTF-8") : iconv_open("UTF-8", codePage);
  // Thrown before m_impl exists; the destructor does not run for a failed constructor, so it never
  // meets a missing descriptor.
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
    // A full buffer (E2BIG) is no error: iconv has moved in and inLeft forward, and the next round
    // continues there with an empty buffer.
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: a character without a counterpart, stepped over.
    if (m_impl->direction == Direction::FromUtf8) {
      // A broken sequence is one character, so one replacement.
      const std::size_t n = characterLengthAt(std::string_view(in, inLeft), 0);
      in += n;
      inLeft -= n;
      out.push_back(m_impl->replacement);
    } else {
      // In a single-byte page one byte is one character.
      ++in;
      --inLeft;
      out += "\xEF\xBF\xBD";
    }
    // Puts the descriptor back into its initial state after the failure.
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
