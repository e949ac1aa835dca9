#include "app/strings.h"

#include <algorithm>

#include "platform/base/utf8.h"

namespace bex::app {
namespace {

constexpr int kCut = 200;
constexpr int kLongestText = 255;
// Each character as one element holding its bytes, the first byte highest: a
// broken sequence stays as it was, and ASCII keeps its own value, so that
// searching for a blank or a brace still works. Equal elements are equal
// characters, which is all the helpers below need.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = characterLengthAt(s, i);
    char32_t c = 0;
    for (std::size_t k = 0; k < n; ++k) c = (c << 8) | static_cast<unsigned char>(s[i + k]);
    out.push_back(c);
    i += n;
  }
  return out;
}

std::string encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    // The first byte of a longer character is never zero, so the length shows.
    int bytes = c > 0xFFFFFF ? 4 : c > 0xFFFF ? 3 : c > 0xFF ? 2 : 1;
    while (bytes-- > 0) out.push_back(static_cast<char>((c >> (8 * bytes)) & 0xFF));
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

int CharLength(std::string_view s) { return static_cast<int>(characterCount(s)); }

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

std::string LTrimStr(std::string_view s) { return trimmedLeft(encode(cut(s))); }

std::string RTrimStr(std::string_view s) { return trimmedRight(encode(cut(s))); }

std::string TrimStr(std::string_view s) { return trimmed(encode(cut(s))); }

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
