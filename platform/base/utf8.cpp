/*
 * Splits bytes into UTF-8 characters, whole or broken, and builds checking, counting and cutting
 * on that single step. characterAt judges the bytes at one offset, and the loops move on by the
 * length it returns; that is at least 1, so they end on malformed input too. The trimming
 * functions compare plain bytes and do without it.
 */
#include "platform/base/utf8.h"

namespace bex {
namespace {
struct Character {
  std::size_t length;
  bool valid;
};

// The second byte's range carries the checks a lead byte alone cannot: E0 and
// F0 would start overlong forms below A0 and 90, ED a surrogate from A0 on, F4
// a value beyond U+10FFFF from 90 on.
Character characterAt(std::string_view text, std::size_t at) {
  // at must lie inside text, which the callers check. The cast matters where char is signed: C3
  // would be negative there and pass for ASCII.
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {1, true};
  std::size_t need = 0;
  unsigned char low = 0x80, high = 0xBF;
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
  } else {
    // Lands here: continuation bytes 80 to BF, C0 and C1, which could only start overlong forms,
    // and F5 to FF.
    return {1, false};
  }
  std::size_t n = 1;
  while (n <= need && at + n < text.size()) {
    const auto c = static_cast<unsigned char>(text[at + n]);
    if (n == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) break;
    ++n;
  }
  // n counts the lead and the continuation bytes accepted. For E2 82 'x' need is 2 and the loop
  // stops at 'x' with n = 2, so the result is {2, false} and 'x' starts the next character.
  return {n, n == need + 1};
}
}  // namespace

std::size_t characterLengthAt(std::string_view text, std::size_t at) {
  return at < text.size() ? characterAt(text, at).length : 0;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Character c = characterAt(text, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

std::size_t characterCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += characterAt(text, i).length) ++n;
  return n;
}

std::size_t characterOffset(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (; i < text.size() && n > 0; --n) i += characterAt(text, i).length;
  return i;
}

std::string firstCharacters(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, characterOffset(text, n)));
}

std::string trimmedLeft(std::string_view text, std::string_view blanks) {
  const std::size_t b = text.find_first_not_of(blanks);
  return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string trimmedRight(std::string_view text, std::string_view blanks) {
  const std::size_t e = text.find_last_not_of(blanks);
  return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

std::string trimmed(std::string_view text, std::string_view blanks) {
  const std::size_t b = text.find_first_not_of(blanks);
  // Past this return a byte that is no blank exists, so the search from the end finds one as well:
  // "  a b  " gives b = 2, last 4, length 3.
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(b, text.find_last_not_of(blanks) - b + 1));
}

}  // namespace bex
