/*
 * Finds the separators in a date text, tells which part the caret is in, turns that part into a
 * selection and sorts typed characters; locating must come first, as the other steps use its
 * positions.
 */
#include "platform/ui/date_parts.h"

#include <algorithm>

namespace bex::ui {
void LocateDateParts(DateParts& parts, std::u16string_view text, char16_t separator) {
  const auto first = text.find(separator);
  parts.FirstSeparatorPos = first == std::u16string_view::npos ? 0 : static_cast<int>(first) + 1;
  if (first == std::u16string_view::npos) return;
  const auto second = text.find(separator, first + 1);
  if (second != std::u16string_view::npos) parts.SecondSeparatorPos = static_cast<int>(second) + 1;
}

void PartAtCaret(DateParts& parts, int selectionEnd) {
  // Positions count from 1: in 19.03.1997 they are 3 and 6, so an end up to 3 is part 1, 4 to 6
  // part 2, and 7 onwards part 3.
  if (parts.FirstSeparatorPos >= selectionEnd) parts.CurrentPart = 1;
  else if (parts.SecondSeparatorPos < selectionEnd) parts.CurrentPart = 3;
  else parts.CurrentPart = 2;
}

PartSelection SelectDatePart(const DateParts& parts, int textLength) {
  PartSelection s{0, 0};
  switch (parts.CurrentPart) {
    case 1: s = {0, parts.FirstSeparatorPos - 1}; break;
    case 2: s = {parts.FirstSeparatorPos, parts.SecondSeparatorPos - 1}; break;
    default: s = {parts.SecondSeparatorPos, textLength}; break;
  }
  // Without both separators the raw offsets run below 0 or past the text.
  s.start = std::clamp(s.start, 0, textLength);
  // Bounded by the clamped start, so an empty text turns {0, -1} into {0, 0}.
  s.end = std::clamp(s.end, s.start, textLength);
  return s;
}

TypedCharUse useOfTypedChar(char32_t c, char separator) {
  if ((c >= U'0' && c <= U'9') || c == static_cast<unsigned char>(separator) || c == U'\b') return TypedCharUse::ToEdit;
  if (c == U'\r') return TypedCharUse::KeyPress;
  return TypedCharUse::Drop;
}
}  // namespace bex::ui
