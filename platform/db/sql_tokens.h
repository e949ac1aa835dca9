#pragma once
// The words and symbols of one SQL statement, as far as the query needs them to
// tell a statement's shape (which table a plain select reads, where its order
// starts): literals and comments are skipped, quoted names unquoted, and each
// token carries its bracket depth and its place in the text.
#include <cstddef>
#include <string>
#include <vector>

namespace bex::db::sql {
bool isSpace(char c);
bool isWordChar(char c);

struct Token {
  std::string text;   // identifier unquoted, keyword upper-cased, or the character
  bool word = false;  // identifier or keyword
  bool quoted = false;
  int depth = 0;
  std::size_t start = 0;  // offset of the token's first character
  std::size_t end = 0;    // offset just after the token
};

// Splits a statement into top-level words and symbols; literals become "'".
std::vector<Token> tokenize(const std::string& sql);

bool isKeyword(const Token& t, const char* kw);
bool isParameterMark(const Token& t);
}  // namespace bex::db::sql
