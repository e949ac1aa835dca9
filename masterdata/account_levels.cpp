/*
 * Loads the choices of the four account levels from the hierarchy tables and moves their codes
 * between a KONTEN row and the selection on screen. Control runs downwards: the class selects the
 * positions, the chosen position's code selects the kinds, and the chosen kind's code selects the
 * sub kinds. Each loader therefore relies on the index one level up being set already. Only
 * writeAccountLevels changes a dataset; the cascade itself just reads the hierarchy.
 */
#include "masterdata/account_levels.h"

#include "platform/base/error.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace bex::masterdata {
namespace {
constexpr const char* kLevelFields[4] = {"Ebene0", "Ebene1", "Ebene2", "Ebene3"};

// Gives 0, not -1, for a code the list lacks, and also for an empty list, so callers first check
// that the level is offered. Of duplicate codes the first one wins.
int indexOfCode(const std::vector<LevelChoice>& list, std::int32_t code) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].code == code) return static_cast<int>(i);
  }
  return 0;
}

int firstOf(const std::vector<LevelChoice>& list) { return list.empty() ? -1 : 0; }
}  // namespace

AccountLevels readAccountLevels(const db::Dataset& accounts) {
  AccountLevels levels;
  levels.ebene0 = accounts.fieldByName(kLevelFields[0]).asInteger();
  levels.ebene1 = accounts.fieldByName(kLevelFields[1]).asInteger();
  levels.ebene2 = accounts.fieldByName(kLevelFields[2]).asInteger();
  levels.ebene3 = accounts.fieldByName(kLevelFields[3]).asInteger();
  return levels;
}

void writeAccountLevels(db::Dataset& accounts, const AccountLevels& levels) {
  if (accounts.state() != db::DatasetState::Edit && accounts.state() != db::DatasetState::Insert) accounts.edit();
  const std::int32_t values[4] = {levels.ebene0, levels.ebene1, levels.ebene2, levels.ebene3};
  for (int i = 0; i < 4; ++i) {
    db::Field& field = accounts.fieldByName(kLevelFields[i]);
    // An empty field reads as 0, so the comparison alone would leave it empty when the level is 0;
    // the null test gets that 0 stored.
    if (field.isNull() || field.asInteger() != values[i]) field.setInteger(values[i]);
  }
}

std::vector<LevelChoice> AccountLevelCascade::load(const char* table, const char* parentField,
                                                   const char* codeField, const char* textField,
                                                   std::int32_t parent) const {
  std::vector<LevelChoice> list;
  // The parent code comes from a stored row, so it travels as a parameter.
  db::Query q(m_dir);
  // The names are joined in as plain text, which works because the loaders pass only literals
  // here.
  q.setSql(std::string("SELECT * FROM ") + table + " WHERE " + parentField + "=?");
  q.setParams({db::Value{std::int64_t{parent}}});
  try {
    q.open();
  } catch (const Error&) {
    return list;  // a level whose table cannot be read offers nothing
  }
  db::Field& code = q.fieldByName(codeField);
  db::Field& text = q.fieldByName(textField);
  for (q.first(); !q.eof(); q.next()) list.push_back({code.asInteger(), text.asText()});
  return list;
}

void AccountLevelCascade::loadPositions() {
  m_positions.clear();
  if (m_class >= 0) m_positions = load("BILANZ", "ART", "Bilanzpos", "Bilanztext", m_class);
  m_position = firstOf(m_positions);
}

void AccountLevelCascade::loadKinds() {
  m_kinds.clear();
  if (positionShown() && m_position >= 0) {
    m_kinds = load("KO_ART", "ART", "Kontenart", "Art des Kontos", m_positions[m_position].code);
  }
  m_kind = kindShown() ? firstOf(m_kinds) : -1;
}

void AccountLevelCascade::loadSubKinds() {
  m_subKinds.clear();
  if (kindShown() && m_kind >= 0) {
    m_subKinds = load("KO_UART", "KONTENART", "Unterordnung", "Unterordnungstext", m_kinds[m_kind].code);
  }
  m_subKind = subKindShown() ? firstOf(m_subKinds) : -1;
}

// Each index must be set before the next list is loaded, since that list is queried with the code
// at the index. For {0, 0, 7, 52}, class 0 loads the positions, code 0 picks one of them, its
// kinds are searched for 7, and the sub kinds of 7 for 52.
void AccountLevelCascade::showStored(const AccountLevels& stored) {
  const bool validClass = isAccountClass(stored.ebene0);
  m_class = validClass ? stored.ebene0 : -1;
  loadPositions();
  if (positionShown()) m_position = indexOfCode(m_positions, stored.ebene1);
  loadKinds();
  if (kindShown()) m_kind = indexOfCode(m_kinds, stored.ebene2);
  loadSubKinds();
  if (subKindShown()) m_subKind = indexOfCode(m_subKinds, stored.ebene3);
}

void AccountLevelCascade::chooseClass(int index) {
  if (!isAccountClass(index)) return;
  m_class = index;
  loadPositions();
  loadKinds();
  loadSubKinds();
}

void AccountLevelCascade::choosePosition(int index) {
  // With no positions loaded the size is 0 and every index is refused, so no extra test for an
  // offered level is needed.
  if (index < 0 || index >= static_cast<int>(m_positions.size())) return;
  m_position = index;
  loadKinds();
  loadSubKinds();
}

void AccountLevelCascade::chooseKind(int index) {
  if (!kindShown() || index < 0 || index >= static_cast<int>(m_kinds.size())) return;
  m_kind = index;
  loadSubKinds();
}

void AccountLevelCascade::chooseSubKind(int index) {
  if (!subKindShown() || index < 0 || index >= static_cast<int>(m_subKinds.size())) return;
  m_subKind = index;
}

AccountLevels AccountLevelCascade::levels() const {
  AccountLevels levels;
  // The internal -1 for "no class" stays inside the cascade; the result carries 0 instead.
  levels.ebene0 = m_class < 0 ? 0 : m_class;
  if (positionShown() && m_position >= 0) levels.ebene1 = m_positions[m_position].code;
  if (kindShown() && m_kind >= 0) levels.ebene2 = m_kinds[m_kind].code;
  if (subKindShown() && m_subKind >= 0) levels.ebene3 = m_subKinds[m_subKind].code;
  return levels;
}

bool AccountLevelCascade::bankOffered() const {
  return kindShown() && m_kind >= 0 && m_kinds[m_kind].code == kKindFinancialAccount;
}

void classifyNewAccount(db::Dataset& accounts, const AccountLevelCascade& shown) {
  if (accounts.state() == db::DatasetState::Insert) writeAccountLevels(accounts, shown.levels());
}

}  // namespace bex::masterdata
