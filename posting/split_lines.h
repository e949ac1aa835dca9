#pragma once
// The lines of the split form in SPLITT of a year directory.
#include <string>

namespace bex::posting {
// Deletes every line, in one transaction, so a new split starts empty. Throws the engine's bex::Error.
void ClearSplitLines(const std::string& directory);
}  // namespace bex::posting
