#pragma once
// The statements the posting core runs on the posting tables, all over the
// fields in their physical order and with every value bound.
#include <cstdint>
#include <string>
#include <string_view>

namespace bex::db {
class Query;
}

namespace bex::posting {
// The table's name as SQL names it: ".DB" dropped, quoted.
std::string quotedTable(std::string_view table);
// INSERT of all fourteen fields, in physical order.
std::string insertStatement(std::string_view table);
// How many rows of the table have that BuchNr; the query is closed afterwards.
int countWithBuchNr(db::Query& query, std::string_view table, std::int32_t buchNr);
}  // namespace bex::posting
