#pragma once
// Which side of an account is its normal side. A balance always lies on that
// side: debit minus credit for a debit-side account, credit minus debit for a
// credit-side one, so a positive balance is a normal one. The rule compares the
// stored level codes of the shipped report tables; Ebene3 never matters.
#include <cstdint>
#include <optional>
#include <string>

namespace bex::db {
class Dataset;
class Table;
}  // namespace bex::db

namespace bex::app {
class ErrorList;
}

namespace bex::evaluation {
// Credit-side: class 2 (liabilities) and 5 (creditors), and among the profit-
// and-loss accounts (class 0) the revenue kinds: Ebene1 0 with Ebene2 1, 3 or 8,
// Ebene1 1 with Ebene2 10. Every other account, any unknown class too, is debit-side.
bool CreditSideByLevels(std::int32_t ebene0, std::int32_t ebene1, std::int32_t ebene2, std::int32_t ebene3);

// The nature of the current row of an accounts dataset (fields Ebene0..Ebene3;
// empty fields read 0). Throws bex::Error when the dataset lacks a level field.
bool AccountIsCreditSide(const db::Dataset& accounts);

// Positions the table (on its primary index Kontonummer) on the account whose
// number the text holds. False, the cursor unmoved, when there is none or the
// text is no whole number.
bool LocateAccount(const std::string& number, db::Table& accounts);

// "Kontonr:" + number + " nicht gefunden ?!?!", the line of an account a
// posting names and the chart lacks.
std::string notFoundLine(std::int32_t number);

// Finds the account and puts its row into edit state; returns its nature. Not
// found: writes notFoundLine to the error list, shows the list, returns nothing.
std::optional<bool> LocateAccountForUpdate(db::Table& accounts, std::int32_t number, app::ErrorList& errors);
}  // namespace bex::evaluation
