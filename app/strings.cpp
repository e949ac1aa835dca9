/*
 * Implements the text helpers by decoding UTF-8 into one char32_t per character, working on those
 * positions, and encoding the result again. Invalid bytes pass through as marked values, so they
 * count as one character and come back unchanged. Some helpers decode in full, while others go
 * through cut() and see at most 200 characters; which of the two a helper uses is part of its
 * result.
 */
#include "app/strings.h"

#include <algorithm>

namespace bex::app {
namespace {

constexpr int kCut = 200;
// Caps the width in PadRightStr, not the length of a text passed in: a longer text is returned
// whole.
constexpr int kLongestText = 255;
// A byte that starts no valid UTF-8 sequence travels as this plus the byte, so
// that it comes back unchanged.
constexpr char32_t kRawByte = 0x110000;

// Turns bytes into characters. "ß" is C3 9F: C3 announces one further byte and gives 3, then 3 *
// 64 + 31 = 0xDF. Anything malformed becomes raw-byte values instead of an error.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // Continuation bytes without a start, C0 and C1 (which could only begin overlong forms) and
      // F5 to FF end up here.
      out.push_back(kRawByte + c);
      ++i;
      continue;
    }
    // The whole sequence must lie inside s; this test keeps the loop below from reading past the
    // end.
    bool ok = i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no characters.
    if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    // Only the first byte is given up. The following bytes are examined afresh, so a "€" cut off
    // after two of its three bytes yields two raw values and a valid character after a bad byte is
    // still found.
    if (!ok) {
      out.push_back(kRawByte + c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// The inverse of decode(): for an unchanged text the original bytes come back. Raw values must be
// tested first, as they lie above the highest Unicode character and would otherwise take the
// four-byte branch.
std::string encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) {
    if (cp >= kRawByte) {
      out.push_back(static_cast<char>(cp - kRawByte));
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u32string cut(std::string_view s) {
  std::u32string t = decode(s);
  if (t.size() > static_cast<std::size_t>(kCut)) t.resize(kCut);
  return t;
}

void cutInPlace(std::u32string& t) {
  if (t.size() > static_cast<std::size_t>(kCut)) t.resize(kCut);
}

// index counts from 1. Both checks come before the casts, because a negative count would turn into
// a huge unsigned one; substr itself stops at the end of the text.
std::u32string mid(const std::u32string& t, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<std::size_t>(index) > t.size()) return {};
  return t.substr(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count));
}

}  // namespace

int CharLength(std::string_view s) { return static_cast<int>(decode(s).size()); }

std::string MidStr(std::string_view s, int index, int count) { return encode(mid(decode(s), index, count)); }

std::string MidStrRange(std::string_view s, int from, int to) {
  // A range wider than int would overflow the count; no text is that long.
  const long long count = static_cast<long long>(to) - from + 1;
  // Positions 2 to 4 give a count of 3; 4 to 2 give -1, which becomes 0 and so the empty text.
  return MidStr(s, from, static_cast<int>(std::clamp<long long>(count, 0, 0x7FFFFFFF)));
}

std::string LeftStr(std::string_view s, int n) { return MidStr(s, 1, n); }

std::string RightStr(std::string_view s, int n) {
  const std::u32string t = decode(s);
  // Must precede the cast below: a negative n would become huge and return the whole text.
  if (n <= 0) return {};
  if (static_cast<std::size_t>(n) >= t.size()) return encode(t);
  return encode(t.substr(t.size() - static_cast<std::size_t>(n)));
}

int InStr(int start, std::string_view s, std::string_view sub) {
  const std::u32string t = decode(s);
  const std::u32string u = decode(sub);
  if (u.empty()) return 0;
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start) > t.size()) return 0;
  // find() counts from 0, hence the shift by one both ways: start 3 in "abcabc" searches from
  // index 2, finds "bc" at 4 and returns 5.
  const std::size_t at = t.find(u, static_cast<std::size_t>(start) - 1);
  return at == std::u32string::npos ? 0 : static_cast<int>(at) + 1;
}

int InStrRev(int start, std::string_view s, std::string_view sub) {
  const std::u32string t = cut(s);
  const std::u32string u = cut(sub);
  if (u.empty()) return 0;
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start) > t.size()) return 0;
  const std::size_t at = t.rfind(u);
  // The search covers the whole text, and if even the last match begins before start, no other can
  // qualify. For "bc" in "abcabc" the last match is at index 4, so start 5 finds it and start 6
  // gives 0.
  if (at == std::u32string::npos || at < static_cast<std::size_t>(start) - 1) return 0;
  return static_cast<int>(at) + 1;
}

std::string ReverseStr(std::string_view s) {
  std::u32string t = cut(s);
  std::reverse(t.begin(), t.end());
  return encode(t);
}

std::string ReplaceStr(std::string_view s, std::string_view oldText, std::string_view newText) {
  std::u32string t = cut(s);
  const std::u32string o = cut(oldText);
  const std::u32string n = cut(newText);
  if (o.empty()) return encode(t);
  // Also covers equal old and new texts, which would otherwise be replaced by themselves over and
  // over.
  if (n.find(o) != std::u32string::npos) {
    // Searching from the start again would find the replacement itself for ever.
    std::size_t from = 0;
    for (std::size_t at = t.find(o, from); at != std::u32string::npos; at = t.find(o, from)) {
      t.replace(at, o.size(), n);
      cutInPlace(t);
      // Continues behind the inserted text: "a.b" with "." to ".." becomes "a..b" and the search
      // resumes at index 3. As from grows each time and the text stays within 200 characters, the
      // loop ends.
      from = at + n.size();
    }
    return encode(t);
  }
  // A bound on the steps: even without new holding old, rewrites of a text that
  // is cut to 200 characters could in principle come round again.
  constexpr int kMaxSteps = 100000;
  int steps = 0;
  // Restarting at the front finds matches that a replacement has just formed: removing "ab" from
  // "aabb" leaves "ab", which is removed as well. If the step bound is reached, the text is
  // returned as it then stands.
  for (std::size_t at = t.find(o); at != std::u32string::npos && steps < kMaxSteps; at = t.find(o), ++steps) {
    t.replace(at, o.size(), n);
    cutInPlace(t);
  }
  return encode(t);
}

std::string LTrimStr(std::string_view s) {
  const std::u32string t = cut(s);
  std::size_t b = 0;
  while (b < t.size() && t[b] == U' ') ++b;
  return encode(std::u32string_view(t).substr(b));
}

std::string RTrimStr(std::string_view s) {
  const std::u32string t = cut(s);
  std::size_t e = t.size();
  while (e > 0 && t[e - 1] == U' ') --e;
  return encode(std::u32string_view(t).substr(0, e));
}

std::string TrimStr(std::string_view s) { return RTrimStr(LTrimStr(s)); }

std::string CutRightStr(std::string_view s, int n) {
  const std::u32string t = decode(s);
  if (n <= 0) return encode(t);
  // Keeps the unsigned subtraction below from wrapping round; n equal to the length passes and
  // gives the empty text.
  if (static_cast<std::size_t>(n) > t.size()) return {};
  return encode(std::u32string_view(t).substr(0, t.size() - static_cast<std::size_t>(n)));
}

std::string PadRightStr(std::string_view s, std::string_view pad, int width) {
  std::u32string t = decode(s);
  const std::u32string p = decode(pad);
  // Without this return the loop below would never end.
  if (p.empty()) return encode(t);
  const std::size_t target = static_cast<std::size_t>(std::clamp(width, 0, kLongestText));
  while (t.size() < target) t += p;
  return encode(t);
}

}  // namespace bex::app
