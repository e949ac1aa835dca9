/*
 * Cuts a text once into literal pieces and names, then joins the pieces with current contents as
 * often as needed. The constructor fixes the pieces; both fill methods walk them in order, one
 * asking a callback, the other a set of definitions.
 */
#include "platform/report/template_text.h"


namespace bex::report {
TemplateText::TemplateText(const std::string& text) {
  std::string literal;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '{') {
      literal += c;
      ++i;
      continue;
    }
    // Tested before the search for "}", so "a{{b{Nr}c" becomes the literal "a{b", one name and the
    // literal "c".
    if (i + 1 < text.size() && text[i + 1] == '{') {
      literal += '{';
      i += 2;
      continue;
    }
    const std::size_t close = text.find('}', i + 1);
    if (close == std::string::npos) {
      literal.append(text, i, std::string::npos);
      break;
    }
    if (!literal.empty()) m_pieces.push_back({false, std::move(literal)});
    // A moved-from string has no defined contents, so it is emptied before it collects again.
    literal.clear();
    std::string name = compareName(text.substr(i + 1, close - i - 1));
    m_names.push_back(name);
    m_pieces.push_back({true, std::move(name)});
    i = close + 1;
  }
  if (!literal.empty()) m_pieces.push_back({false, std::move(literal)});
}

std::string TemplateText::fill(
    const std::function<const std::string*(const std::string&)>& lookup) const {
  std::string out;
  for (const Piece& p : m_pieces) {
    if (!p.isName) {
      out += p.text;
    } else if (const std::string* v = lookup(p.text)) {
      out += *v;
    }
  }
  return out;
}
void TemplateText::fill(const Definitions& definitions, const std::string& pageNumber, std::string& out) const {
  out.clear();
  for (const Piece& p : m_pieces) {
    if (!p.isName) {
      out += p.text;
      continue;
    }
    if (p.text == kPageName) {
      out += pageNumber;
      continue;
    }
    // The cached position holds for one definitions object at one generation; an undefined name is
    // cached too, as -1, and prints nothing.
    if (p.from != &definitions || p.generation != definitions.generation()) {
      const std::optional<std::size_t> at = definitions.positionOf(p.text);
      p.from = &definitions;
      p.generation = definitions.generation();
      p.position = at ? static_cast<std::ptrdiff_t>(*at) : -1;
    }
    if (p.position >= 0) out += definitions.entries()[static_cast<std::size_t>(p.position)].contents;
  }
}
}  // namespace bex::report
