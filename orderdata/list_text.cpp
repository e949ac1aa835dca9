/*
 * Cuts and compares short texts for lists and captions. The routines share no state, work byte by
 * byte and return new strings, so the texts passed in stay unchanged.
 */
#include "orderdata/list_text.h"

namespace bex::merx {
namespace {

constexpr std::size_t kListNameWidth = 22;
constexpr int kTabWidth = 8;

}  // namespace

std::string ListItem(std::string_view text, int index) {
  if (index < 0) return std::string();
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const auto comma = text.find(',', start);
    if (comma == std::string_view::npos) return std::string();
    start = comma + 1;
  }
  const auto end = text.find(',', start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string ListItemName(std::string_view text) {
  // The cut comes before the search, so a "=" or "(" after the 22nd character has no effect. With
  // neither in the head, the whole head is returned.
  const std::string_view head = text.substr(0, kListNameWidth);
  return std::string(head.substr(0, head.find_first_of("=(")));
}

std::string ExpandTabs(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // Adds 1 to 8 blanks: 6 after "ab", a full 8 when the text already ends on a multiple of 8.
    out.append(kTabWidth - out.size() % kTabWidth, ' ');
  }
  return out;
}

std::string StripAccessMarks(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      // A pair gives one "&" and is skipped whole; a single "&" matches neither branch and is
      // dropped, even at the end.
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

bool SameIgnoringPunctuation(std::string_view a, std::string_view b) {
  const auto strip = [](std::string_view s) {
    std::string out;
    for (char c : s)
      if (c != ' ' && c != '.' && c != '(' && c != ')' && c != '/') out += c;
    return out;
  };
  return strip(a) == strip(b);
}

}  // namespace bex::merx
