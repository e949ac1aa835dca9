#pragma once
// The account lists of the account editor and the account picker: number and
// name of the accounts of KONTEN, optionally of one account group, optionally
// only those whose number or name begins with a typed text.
//
// The trap: the typed text is matched as it stands. "%", "_" and quotes are
// plain characters, and the text reaches the engine only as a bound value. A
// number matches when its decimal text begins with the typed text, so "8" lists
// 8400 but not 18; leading zeros of the typed text do not count, so "0800"
// finds account 800 (and "0" only account 0).
#include <string>

namespace bex::db {
class Query;
}

namespace bex::masterdata {

// AccountGroup: which accounts a list shows.
enum class AccountGroup { All = 0, GeneralLedger = 1, Debtors = 2, Creditors = 3 };

// The group of a menu item's number; any other number than 1..3 means all.
AccountGroup accountGroupOf(int group);
// The condition on Ebene0 that selects the group ("Ebene0<4", "Ebene0=4",
// "Ebene0=5"); empty for all accounts.
std::string accountGroupFilter(AccountGroup group);

enum class AccountSearch { ByNumber, ByName };

// Runs the list into query (whose directory is the year directory): the fields
// kontonummer and kontobezeichnung of the group's accounts whose number (by
// number) or name (by name) begins with prefix, every one for an empty prefix,
// ordered by number or by name (German order: umlauts with their base
// letters, ß as ss, case second). Throws the engine's bex::Error when KONTEN
// cannot be read; the query is then closed.
void runAccountList(db::Query& query, AccountGroup group, AccountSearch search, const std::string& prefix);

}  // namespace bex::masterdata
