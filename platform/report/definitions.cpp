#include "platform/report/definitions.h"

namespace bex::report {
namespace {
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
  m_entries.clear();
}

void Definitions::define(const std::string& name, const std::string& contents) {
  toCompared(name, m_scratch);
  auto it = m_index.find(m_scratch);
  if (it != m_index.end()) {
    m_entries[it->second].contents = contents;
    return;
  }
  m_index.emplace(m_scratch, m_entries.size());
  m_entries.push_back({name, contents});
}

const std::string* Definitions::findCompared(const std::string& comparedName) const {
  auto it = m_index.find(comparedName);
  return it == m_index.end() ? nullptr : &m_entries[it->second].contents;
}
}  // namespace bex::report
