#pragma once
// Articles found by example (SearchMask laid out as an article record) or by
// number. ArticleNumberList keeps every article number by record number in
// memory, so a scanned or typed number is found without reading the file;
// records beyond its bound are read from the file, the same bytes the list
// holds. The list search writes KList.TMP and ArtList.TMP in the private
// temporary folder. ArtikelN.QMV is only read.
//
// Pattern rule: the pattern is the text trimmed and upper-cased (a-z). Without
// "*" the candidate contains it; "*10" anchors at the start (numbers that
// begin with 10), "10*" at the end; a lone "*" matches everything.
//
// Group prefix mode: a WARENGRUPPE criterion ending in "*" matches every group
// containing the text before it. The searches take the "*" out of the mask
// while they run and always put the criterion back as it was.
#include <cstdint>
#include <string>
#include <string_view>

namespace bex::merx {

struct Library;

inline constexpr const char* kArticleListFile = "ArtList.TMP";

bool MatchesPattern(std::string_view text, std::string_view candidate);
// text with every occurrence of find replaced; the search restarts at the
// beginning of the changed text, so replacement must not contain find (a
// replacement that does is refused: text comes back unchanged).
std::string ReplaceAll(std::string text, std::string_view find, std::string_view replacement);

// The number of article i as the list and the file scan read it: the first
// ArticleNumberLength + 1 bytes of NUMMER (at most its 21), up to a zero byte.
// False when it cannot be read.
bool ReadArticleNumber(const Library& lib, std::int64_t i, std::string& number);

// Indices 0 to m, m = file length / 442 + 10 rounded; entries 0..count-1 hold
// the trimmed numbers, the others are empty. Erased on any file error.
void BuildArticleNumberList(Library& lib);
// Index of the entry equal to text trimmed, from start with wrap-around; -1 none.
std::int32_t FindInStringList(const Library& lib, std::int32_t start, const std::string& text);
// The first entry at or after start matching text under the pattern rule; -1 none.
std::int32_t FindInArticleNumberList(const Library& lib, std::int32_t start, const std::string& text);
// By the number itself, then (for keys longer than 12) without its last
// character, then that shortened key without leading zeros.
bool FindArticleByNumber(Library& lib, const std::string& text, std::int32_t& n);
// The first record at or after n whose field k (0-3 BEZEICHNUNG1-4, 4-6
// VK-VK3, 7 WARENGRUPPE, 8 EINHEIT, 9 ZUSATZ1, 10 ZUSATZ2, 11 EK, other
// NUMMER) matches text under the pattern rule.
bool FindArticleByField(Library& lib, int k, const std::string& text, std::int32_t& n);
// The list search; count receives the articles listed, n the first of them.
// firstOnly stops after the first. A NUMMER criterion alone lists the
// articles whose number contains it.
bool BuildArticleList(Library& lib, bool firstOnly, std::int32_t& count, std::int32_t& n, bool& byNumber);
// The step search from n (resume) or record 0; the article buffer holds the
// last record read.
bool FindNextArticle(Library& lib, bool resume, std::int32_t& n, bool& byNumber);

}  // namespace bex::merx
