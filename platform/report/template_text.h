#pragma once
// Texts with placeholders: "{NAME}" stands for the contents of NAME, "{{" for
// one "{". A "{" without a closing "}" is kept as it stands. The page number is
// the name SEITE.
#include <functional>
#include <string>
#include <vector>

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

 private:
  struct Piece {
    bool isName;
    std::string text;  // literal text, or the compared name
  };
  std::vector<Piece> m_pieces;
  std::vector<std::string> m_names;
};
}  // namespace bex::report
