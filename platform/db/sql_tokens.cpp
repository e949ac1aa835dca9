/*
 * Splits SQL text into tokens in one pass from left to right, each branch moving i past what it
 * consumed. Blanks and comments leave no token. isKeyword and isParameterMark then judge single
 * tokens by the word and quoted flags that tokenize set.
 */
#include "platform/db/sql_tokens.h"

#include "platform/base/ascii.h"

namespace bex::db::sql {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// Bytes from 0x80 up count as word characters, so a UTF-8 umlaut stays inside its word.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::vector<Token> tokenize(const std::string& sql) {
  std::vector<Token> out;
  int depth = 0;
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (isSpace(c)) {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const auto e = sql.find("*/", i + 2);
      i = e == std::string::npos ? sql.size() : e + 2;
    } else if (c == '\'') {
      const std::size_t start = i;
      ++i;
      while (i < sql.size()) {
        // A doubled quote stands for one quote inside the literal, so 'it''s' is a single token.
        if (sql[i] == '\'' && !(i + 1 < sql.size() && sql[i + 1] == '\'')) break;
        i += sql[i] == '\'' ? 2 : 1;
      }
      ++i;
      out.push_back({"'", false, false, depth, start, i});
    } else if (c == '"' || c == '[' || c == '`') {
      const char close = c == '[' ? ']' : c;
      const std::size_t start = i;
      std::string name;
      ++i;
      while (i < sql.size()) {
        if (sql[i] == close) {
          if (close == '"' && i + 1 < sql.size() && sql[i + 1] == '"') {
            name += '"';
            i += 2;
            continue;
          }
          break;
        }
        name += sql[i++];
      }
      ++i;
      out.push_back({name, true, true, depth, start, i});
    } else if (isWordChar(c)) {
      const std::size_t start = i;
      std::string w;
      while (i < sql.size() && (isWordChar(sql[i]) || sql[i] == '$')) w += sql[i++];
      out.push_back({w, true, false, depth, start, i});
    } else {
      // Counted up before the push and down after it, so both brackets carry the inner depth: a(b)
      // gives 0, 1, 1, 1.
      if (c == '(') ++depth;
      out.push_back({std::string(1, c), false, false, depth, i, i + 1});
      if (c == ')') --depth;
      ++i;
    }
  }
  return out;
}

// kw must be given in upper case, since only the token's text is folded.
bool isKeyword(const Token& t, const char* kw) { return t.word && !t.quoted && toUpperAscii(t.text) == kw; }

bool isParameterMark(const Token& t) {
  return !t.word && (t.text == "?" || t.text == ":" || t.text == "@" || t.text == "$");
}
}  // namespace bex::db::sql
