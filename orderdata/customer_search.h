#pragma once
// Customers found by example: the invoicing program's search form fills
// SearchMask, a blank customer record, with what the user typed, and these
// routines look for customers whose fields contain those texts (upper-cased,
// a-z only). The list search writes its candidates and its result as record
// numbers to KList.TMP and KundenList.TMP in the library's private temporary
// folder; the step search finds the next match from a start. Both try the
// customer number first. Kunden.QMV is only read. A file error ends a search
// with "not found".
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bex::merx {

struct Library;
class RecordFile;

inline constexpr const char* kCandidateListFile = "KList.TMP";
inline constexpr const char* kCustomerListFile = "KundenList.TMP";

// Where the step searches (customers and articles) begin; 0 at start.
std::int32_t& SearchStart();

// The list files: one record number per line, CR LF. Written in the
// temporary folder without following a link there; false when it cannot be.
bool WriteListFile(const Library& lib, const char* name, std::span<const std::int32_t> records);
// The numbers of a list file; nullopt when it is missing, no regular file or unreadable.
std::optional<std::vector<std::int32_t>> ReadListFile(const Library& lib, const char* name);

// True when a customer's NUMMER equals number exactly; n := the first such record.
bool FindCustomerByNumber(Library& lib, const std::string& number, std::int32_t& n);
// True when a record at or after n has field k (1 FIRMA, 2 NAME, 3 VORNAME,
// 4 STRASSE, 5 PLZ, 6 ORT, 7 TELEFON, 8 TELEFAX, 9 ANREDE, 10 KENNUNG, any
// other NUMMER) containing text; n := the first such record.
bool FindCustomerByField(Library& lib, int k, const std::string& text, std::int32_t& n);
// The list search. count receives the number of customers listed, n the last
// one; byNumber is set when the number key found it (the lists then stay as
// they were). The customer buffer holds the last customer loaded.
bool BuildCustomerList(Library& lib, std::int32_t& count, std::int32_t& n, bool& byNumber);
// The step search from n (continue) or from record 0; n receives the hit.
bool FindNextCustomer(Library& lib, bool resume, std::int32_t& n, bool& byNumber);
// Four raw bytes at offset into value; 0, or -1 on a read error (value unchanged).
std::int16_t ReadLongFromChannel(const RecordFile& file, std::int64_t offset, std::int32_t& value);

// Upper-cased (a-z) record text contains the upper-cased criterion.
bool containsUpper(std::string_view field, std::string_view criterion);

}  // namespace bex::merx
