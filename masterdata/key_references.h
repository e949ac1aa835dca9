#pragma once
// Whether a year's rows still name a key (an account, a VAT rate): the questions
// behind every refusal to delete or renumber master data that postings use.
//
// The trap: a year created before a posting table existed lacks that table; it
// holds no reference, it is no error.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace bex::masterdata {

// The tables of a year that hold posting rows: the journal, the batch, the
// posting templates and the split rows.
inline constexpr std::array<const char*, 4> kPostingTables = {"BUCHUNG", "STAPEL", "MACRO", "SPLITT"};

// True when a row of table in dataDir holds value in one of fields; false when
// the year lacks the table. The value reaches the engine as a bound parameter.
// Throws the engine's bex::Error when the table cannot be read.
bool anyRowHolds(const std::string& dataDir, const char* table, std::initializer_list<const char*> fields,
                 std::int32_t value);

}  // namespace bex::masterdata
