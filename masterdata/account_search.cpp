#include "masterdata/account_search.h"

#include <vector>

#include "platform/db/query.h"

namespace bex::masterdata {

AccountGroup accountGroupOf(int group) {
  switch (group) {
    case 1:
      return AccountGroup::GeneralLedger;
    case 2:
      return AccountGroup::Debtors;
    case 3:
      return AccountGroup::Creditors;
    default:
      return AccountGroup::All;
  }
}

std::string accountGroupFilter(AccountGroup group) {
  switch (group) {
    case AccountGroup::GeneralLedger:
      return "Ebene0<4";
    case AccountGroup::Debtors:
      return "Ebene0=4";
    case AccountGroup::Creditors:
      return "Ebene0=5";
    case AccountGroup::All:
      break;
  }
  return {};
}

namespace {
// Charts print four-digit numbers ("0800"), the table stores the number (800).
std::string withoutLeadingZeros(const std::string& typed) {
  const std::size_t first = typed.find_first_not_of('0');
  if (first == std::string::npos) return typed.empty() ? typed : "0";
  return typed.substr(first);
}
}  // namespace

void runAccountList(db::Query& query, AccountGroup group, AccountSearch search, const std::string& prefix) {
  std::string sql = "SELECT kontonummer,kontobezeichnung FROM KONTEN";
  std::vector<std::string> conditions;
  const std::string filter = accountGroupFilter(group);
  if (!filter.empty()) conditions.push_back(filter);
  std::vector<db::Value> params;
  if (!prefix.empty()) {
    // A comparison of the leading characters instead of LIKE: no character of
    // the typed text has a meaning of its own.
    const bool byNumber = search == AccountSearch::ByNumber;
    const char* column = byNumber ? "CAST(kontonummer AS TEXT)" : "kontobezeichnung";
    const std::string wanted = byNumber ? withoutLeadingZeros(prefix) : prefix;
    conditions.push_back(std::string("substr(") + column + ",1,length(?))=?");
    params = {db::Value{wanted}, db::Value{wanted}};
  }
  for (std::size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
  // GERMAN: the engine's collation, so that "Ähnliche ..." stands among the A's and ß with ss.
  sql += search == AccountSearch::ByNumber ? " ORDER BY kontonummer" : " ORDER BY kontobezeichnung COLLATE GERMAN";
  query.close();
  query.setSql(sql);
  query.setParams(std::move(params));
  query.open();
}

}  // namespace bex::masterdata
