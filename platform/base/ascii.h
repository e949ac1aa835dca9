#pragma once
// Case folding of the ASCII letters only. Names of tables, fields and SQL words
// fold this way whatever the process locale says (the GUI sets one), and
// umlauts and other UTF-8 bytes pass unchanged.
#include <string>
#include <string_view>

namespace bex {
constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string toUpperAscii(std::string s) {
  for (char& c : s) c = upperAscii(c);
  return s;
}

inline std::string toLowerAscii(std::string s) {
  for (char& c : s) c = lowerAscii(c);
  return s;
}

constexpr bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}
}  // namespace bex
