#pragma once
// Day, month and year as parts of a date edit's text, found by the date
// separator, so that a click or the focus selects one part for overtyping; and
// which typed characters the date edit lets through. Positions count UTF-16
// units, as the edit's own cursor does.
#include <string_view>

namespace bex::ui {
struct DateParts {
  int CurrentPart = 1;  // 1 ... 3, in the text's order
  int FirstSeparatorPos = 0;  // 1-based, 0 when the text has no separator
  int SecondSeparatorPos = 0;  // 1-based; kept from earlier texts when there is no second one
};

// Finds the first separator and the next one after it.
void LocateDateParts(DateParts& parts, std::u16string_view text, char16_t separator);
// CurrentPart from the end of the selection (0-based; the caret when nothing is selected).
void PartAtCaret(DateParts& parts, int selectionEnd);

// [start, end) offsets of a selection.
struct PartSelection {
  int start;
  int end;
};
// The offsets of CurrentPart, always inside the text and start <= end, also
// when the text has fewer separators than a date.
PartSelection SelectDatePart(const DateParts& parts, int textLength);

enum class TypedCharUse {
  ToEdit,  // inserted as typed: digits, the separator, Backspace
  KeyPress,  // Enter: handled as by any line edit, so the form sees it
  Drop,  // everything else
};
TypedCharUse useOfTypedChar(char32_t c, char separator);
}  // namespace bex::ui
