/*
 * Decides an account's normal side from its level codes and positions the accounts table by
 * number. The rule itself works on plain numbers; AccountIsCreditSide feeds it from the current
 * row, and LocateAccountForUpdate joins lookup, edit state and that decision.
 */
#include "evaluation/account_nature.h"

#include "app/progress.h"
#include "platform/db/field.h"
#include "platform/db/number_text.h"
#include "platform/db/table.h"

namespace bex::evaluation {
bool CreditSideByLevels(std::int32_t ebene0, std::int32_t ebene1, std::int32_t ebene2, std::int32_t /*ebene3*/) {
  switch (ebene0) {
    case 0:
      // The pair decides, not the code alone: 0/8 is credit-side, 1/8 is not.
      return (ebene1 == 0 && (ebene2 == 1 || ebene2 == 3 || ebene2 == 8)) || (ebene1 == 1 && ebene2 == 10);
    case 2:
    case 5:
      return true;
    default:
      return false;
  }
}

bool AccountIsCreditSide(const db::Dataset& accounts) {
  const std::int32_t ebene0 = accounts.fieldByName("Ebene0").asInteger();
  // Outside class 0 the class alone decides, so zeros can stand in for the other levels.
  if (ebene0 != 0) return CreditSideByLevels(ebene0, 0, 0, 0);
  return CreditSideByLevels(0, accounts.fieldByName("Ebene1").asInteger(), accounts.fieldByName("Ebene2").asInteger(),
                            accounts.fieldByName("Ebene3").asInteger());
}

bool LocateAccount(const std::string& number, db::Table& accounts) {
  const auto key = db::parseIntegerText(number);
  // Refused before the lookup, which leaves the cursor where it was.
  if (!key || *key < INT32_MIN || *key > INT32_MAX) return false;
  return accounts.findKey(db::Value{*key});
}

std::string notFoundLine(std::int32_t number) { return "Kontonr:" + std::to_string(number) + " nicht gefunden ?!?!"; }

std::optional<bool> LocateAccountForUpdate(db::Table& accounts, std::int32_t number, app::ErrorList& errors) {
  if (!accounts.findKey(db::Value{std::int64_t{number}})) {
    errors.addLine(notFoundLine(number));
    errors.show();
    return std::nullopt;
  }
  // The row stays in edit state: the caller has to post or cancel. An empty result means not
  // found, whereas false means a debit-side account.
  accounts.edit();
  return AccountIsCreditSide(accounts);
}
}  // namespace bex::evaluation
