#pragma once
// The variables or the fields defined for a print: names with text contents.
// Names compare case-insensitively (only a to z are raised) and may hold any
// character but "}" ("FIRMA_EG Identnummer"); defining a name again replaces
// its contents and keeps its place in the list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace bex::report {
// The name as it is compared: blanks around it dropped, a to z raised.
std::string compareName(const std::string& name);

class Definitions {
 public:
  struct Entry {
    std::string name;  // as first defined
    std::string contents;
  };

  void clear();
  void define(const std::string& name, const std::string& contents);
  // nullptr when the name is not defined. name must be in compareName form.
  const std::string* findCompared(const std::string& comparedName) const;
  const std::string* find(const std::string& name) const { return findCompared(compareName(name)); }
  // In the order of their first definition.
  const std::vector<Entry>& entries() const { return m_entries; }
  bool empty() const { return m_entries.empty(); }

  // For fillers that remember where a name was found: the position of a
  // compared name in entries(), valid while generation() stays the same (it
  // changes when the set of names changes, not when contents are replaced).
  std::optional<std::size_t> positionOf(const std::string& comparedName) const;
  std::uint64_t generation() const { return m_generation; }

 private:
  std::unordered_map<std::string, std::size_t> m_index;
  // The names as the callers spell them: a print defines the same names row
  // after row, and this spares the comparison form each time.
  std::unordered_map<std::string, std::size_t> m_spelled;
  std::uint64_t m_generation = 0;  // 0: never changed, so never remembered
  std::vector<Entry> m_entries;
  std::string m_scratch;
};
}  // namespace bex::report
