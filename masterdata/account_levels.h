#pragma once
// The four-level classification of an account: its class (Ebene0) and the
// codes it points to in the year's report hierarchy, BILANZ (Ebene1), KO_ART
// (Ebene2) and KO_UART (Ebene3). Each level offers the rows whose parent is the
// choice one level up; a level that offers nothing holds kLevelUnused.
//
// The trap: showing an account must not change it. The stored codes are found
// among the loaded siblings (never taken from a row's Index, never written
// back), and the levels go into the account only when the user chooses one or
// when a new account is posted, which then gets what is shown like any other.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bex::db {
class Dataset;
}

namespace bex::masterdata {

inline constexpr std::int32_t kLevelUnused = 9999;
// Ebene2 of cash and bank accounts.
inline constexpr std::int32_t kKindFinancialAccount = 17;

// TAccountClass: the value of Ebene0 is the position in this list.
inline constexpr std::array<const char*, 6> kAccountClassTexts = {
    "Aufwand- und Ertragskonten", "Bilanz-Aktivkonten",   "Bilanz-Passivkonten",
    "Kontos ohne Zuordnung",      "Debitor (Kunde)",      "Kreditor (Lieferant)"};

inline constexpr const char* kNoAccountClass = "Die Kontoeinteilung muß zwischen 0 und 5 liegen!";
inline constexpr const char* kAccountNumberNotPositive = "Die Kontonummer muß größer als 0 sein!";
// True for an Ebene0 the class list holds.
constexpr bool isAccountClass(std::int64_t ebene0) {
  return ebene0 >= 0 && ebene0 < static_cast<std::int64_t>(kAccountClassTexts.size());
}

struct AccountLevels {
  std::int32_t ebene0 = 0;
  std::int32_t ebene1 = kLevelUnused;
  std::int32_t ebene2 = kLevelUnused;
  std::int32_t ebene3 = kLevelUnused;
  bool operator==(const AccountLevels&) const = default;
};

// One entry of a level list: the code it stands for and the text shown.
struct LevelChoice {
  std::int32_t code = 0;
  std::string text;
};

// Ebene0..Ebene3 of the dataset's current row (also of a row being edited);
// an empty field reads as 0.
AccountLevels readAccountLevels(const db::Dataset& accounts);
// Writes the four levels into the current row, putting a browsing dataset into
// edit mode (a row being inserted stays in insert mode). Throws the engine's
// bex::Error when the row cannot be edited.
void writeAccountLevels(db::Dataset& accounts, const AccountLevels& levels);

// The lists and choices of the four levels for the hierarchy tables of one year
// directory, as the account editor's four drop-downs show them. Choosing a level
// reloads every level below it and selects its first entry.
class AccountLevelCascade {
 public:
  AccountLevelCascade() = default;
  explicit AccountLevelCascade(std::string yearDir) : m_dir(std::move(yearDir)) {}
  void setDirectory(std::string yearDir) { m_dir = std::move(yearDir); }

  // Positions every level on the stored code: the class by its value, each lower
  // level on the sibling carrying the stored code, or on the first sibling when
  // none does (a level stored as 9999, or a code the hierarchy lacks). A class
  // outside 0..5 selects nothing and offers no lower level. Throws nothing for a
  // missing hierarchy table: that level then offers nothing.
  void showStored(const AccountLevels& stored);

  // The user's choices, by list position; each selects the first entry of the
  // levels below. Out-of-range positions are ignored.
  void chooseClass(int index);
  void choosePosition(int index);
  void chooseKind(int index);
  void chooseSubKind(int index);

  // The levels as shown: the class, and the code of each level's choice, or
  // kLevelUnused where the level offers nothing.
  AccountLevels levels() const;

  const std::vector<LevelChoice>& positions() const { return m_positions; }
  const std::vector<LevelChoice>& kinds() const { return m_kinds; }
  const std::vector<LevelChoice>& subKinds() const { return m_subKinds; }
  // Selected list positions; -1 when the level offers nothing.
  int classIndex() const { return m_class; }
  int positionIndex() const { return m_position; }
  int kindIndex() const { return m_kind; }
  int subKindIndex() const { return m_subKind; }

  // Which of the three lower levels are offered (a level only below an offered one).
  bool positionShown() const { return !m_positions.empty(); }
  bool kindShown() const { return positionShown() && !m_kinds.empty(); }
  bool subKindShown() const { return kindShown() && !m_subKinds.empty(); }
  // Debtors and creditors may carry an address; cash and bank accounts bank data.
  bool addressOffered() const { return m_class > 3; }
  bool bankOffered() const;

 private:
  void loadPositions();
  void loadKinds();
  void loadSubKinds();
  std::vector<LevelChoice> load(const char* table, const char* parentField, const char* codeField,
                                const char* textField, std::int32_t parent) const;

  std::string m_dir;
  int m_class = -1;
  int m_position = -1;
  int m_kind = -1;
  int m_subKind = -1;
  std::vector<LevelChoice> m_positions;
  std::vector<LevelChoice> m_kinds;
  std::vector<LevelChoice> m_subKinds;
};

// What the editor does before a row of KONTEN is posted: a new row is
// classified with the levels shown; a stored row keeps what it has (a level the
// user chose was written into it when chosen).
void classifyNewAccount(db::Dataset& accounts, const AccountLevelCascade& shown);

}  // namespace bex::masterdata
