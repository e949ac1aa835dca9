#pragma once
// Small text routines the invoicing program's lists and captions use: items of
// comma-separated texts, names of "name=value" entries, tabs, access marks and
// a comparison that ignores punctuation.
#include <string>
#include <string_view>

namespace bex::merx {

// Item `index` (from 0) of a comma-separated text; empty past the last item.
std::string ListItem(std::string_view text, int index);
// The part of the first 22 characters before the first "=" or "(".
std::string ListItemName(std::string_view text);
// Each tab replaced by blanks up to the next column that is a multiple of 8.
std::string ExpandTabs(std::string_view text);
// A caption without its "&" access marks; "&&" stands for one "&".
std::string StripAccessMarks(std::string_view caption);
// Equal when the two differ only in blanks, ".", "(", ")" and "/".
bool SameIgnoringPunctuation(std::string_view a, std::string_view b);

}  // namespace bex::merx
