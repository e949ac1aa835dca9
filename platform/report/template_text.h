#pragma once
// Texts with placeholders: "{NAME}" stands for the contents of NAME, "{{" for
// one "{". A "{" without a closing "}" is kept as it stands. The page number is
// the name SEITE.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/report/definitions.h"

namespace bex::report {
inline constexpr const char* kPageName = "SEITE";

// A text cut into literal pieces and names, ready to be filled many times.
class TemplateText {
 public:
  TemplateText() = default;
  explicit TemplateText(const std::string& text);

  // Names in compareName form, in the order they appear (repeats kept).
  const std::vector<std::string>& names() const { return m_names; }
  // lookup gets a name in compareName form and returns its contents or nullptr;
  // an unknown name gives "".
  std::string fill(const std::function<const std::string*(const std::string&)>& lookup) const;
  // The same from one set of definitions, {SEITE} from pageNumber. Remembers
  // where each name was found, so a text filled row after row looks each name
  // up only when the set of names changes.
  void fill(const Definitions& definitions, const std::string& pageNumber, std::string& out) const;

 private:
  struct Piece {
    bool isName;
    std::string text;  // literal text, or the compared name
    mutable const Definitions* from = nullptr;
    mutable std::uint64_t generation = 0;
    mutable std::ptrdiff_t position = -1;  // -1: not defined
  };
  std::vector<Piece> m_pieces;
  std::vector<std::string> m_names;
};
}  // namespace bex::report
