/*
 * Stores definitions in a vector and finds them through two maps of positions, one keyed by the
 * compared name and one by the exact spelling a caller used. define tries the spelling first and
 * normalises the name only when that misses. Positions hold because entries are only appended
 * until clear empties all three containers.
 */
#include "platform/report/definitions.h"

namespace bex::report {
namespace {
// Generations are unique across all sets, so a filler never mistakes a new set
// at the address of an old one for the old one.
std::uint64_t nextGeneration() {
  static std::uint64_t counter = 0;
  return ++counter;
}

void toCompared(const std::string& name, std::string& out) {
  std::size_t b = 0;
  std::size_t e = name.size();
  while (b < e && name[b] == ' ') ++b;
  while (e > b && name[e - 1] == ' ') --e;
  out.assign(name, b, e - b);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}
}  // namespace

std::string compareName(const std::string& name) {
  std::string out;
  toCompared(name, out);
  return out;
}

void Definitions::clear() {
  m_index.clear();
  m_spelled.clear();
  m_entries.clear();
  m_generation = nextGeneration();
}

void Definitions::define(const std::string& name, const std::string& contents) {
  if (auto spelled = m_spelled.find(name); spelled != m_spelled.end()) {
    m_entries[spelled->second].contents = contents;
    return;
  }
  toCompared(name, m_scratch);
  auto it = m_index.find(m_scratch);
  if (it != m_index.end()) {
    m_entries[it->second].contents = contents;
    // A new spelling of a known name: after FIRMA, defining firma adds a second key for the same
    // entry, so the next firma skips toCompared.
    m_spelled.emplace(name, it->second);
    return;
  }
  // size() is the index that push_back is about to fill, so both maps have to be set before it.
  m_index.emplace(m_scratch, m_entries.size());
  m_spelled.emplace(name, m_entries.size());
  m_entries.push_back({name, contents});
  m_generation = nextGeneration();
}

std::optional<std::size_t> Definitions::positionOf(const std::string& comparedName) const {
  auto it = m_index.find(comparedName);
  if (it == m_index.end()) return std::nullopt;
  return it->second;
}

const std::string* Definitions::findCompared(const std::string& comparedName) const {
  auto it = m_index.find(comparedName);
  return it == m_index.end() ? nullptr : &m_entries[it->second].contents;
}
}  // namespace bex::report
