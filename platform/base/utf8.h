#pragma once
// UTF-8 texts measured in characters, with one rule for broken bytes: a broken
// sequence (a byte that starts no character, or a lead byte with only those
// continuation bytes that validly follow it) is one character, and the byte
// after it is read afresh, so a stray lead byte never swallows the separator
// or digit behind it. Overlong forms, surrogates and values beyond U+10FFFF
// are broken. Counting and cutting keep a broken character's bytes as they
// are; a conversion to a code page writes it as one "?".
#include <cstddef>
#include <string>
#include <string_view>

namespace bex {

// The number of bytes of the character that starts at text[at]; at least 1,
// 0 only when at is at or past the end.
std::size_t characterLengthAt(std::string_view text, std::size_t at);

// True when every character of text is a whole, valid sequence.
bool isValidUtf8(std::string_view text);

std::size_t characterCount(std::string_view text);

// The byte offset at which character n (counted from 0) starts; text.size()
// when text has n characters or fewer.
std::size_t characterOffset(std::string_view text, std::size_t n);

// The first n characters of text; a sequence is never cut in two.
std::string firstCharacters(std::string_view text, std::size_t n);

// text without the bytes of blanks at its start, end or both. Blanks are ASCII
// (a byte of a multi-byte character is never one), so characters stay whole.
std::string trimmedLeft(std::string_view text, std::string_view blanks = " ");
std::string trimmedRight(std::string_view text, std::string_view blanks = " ");
std::string trimmed(std::string_view text, std::string_view blanks = " ");

}  // namespace bex
