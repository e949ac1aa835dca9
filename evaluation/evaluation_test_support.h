#pragma once
// Fixture of the evaluation tests: a fresh program directory with the shipped
// templates, one client year on the shipped SKR 03 chart (or an empty chart),
// and helpers to write journal rows and read balances; removed afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "masterdata/client_setup.h"
#include "masterdata/templates.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

namespace bex::evaluation::testing {

inline std::string shippedDataDir() {
  if (const char* dir = std::getenv("BEX_DATA_DIR"); dir && *dir) return dir;
  return BEX_TEST_DATA_DIR;
}

// One journal row; the fields the evaluations do not read get fixed values.
struct Posting {
  std::int32_t soll = 0;
  std::int32_t haben = 0;
  double brutto = 0;
  double netto = 0;
  std::int32_t ustSoll = 0;
  std::int32_t ustHaben = 0;
  double ustBetrag = 0;
  double belegnummer = 0;  // 0: the row's BuchNr
  std::int32_t datum = 729025;
};

// The shipped accounts used below (SKR 03): their nature and box as shipped.
inline constexpr std::int32_t kKasse = 1000;          // debit-side, box 0
inline constexpr std::int32_t kForderungen = 1400;    // debit-side
inline constexpr std::int32_t kVorsteuer19 = 1576;    // debit-side, box 66
inline constexpr std::int32_t kVerbindlichk = 1600;   // credit-side
inline constexpr std::int32_t kUmsatzsteuer7 = 1771;  // credit-side, box 86
inline constexpr std::int32_t kUmsatzsteuer19 = 1776; // credit-side, box 50
inline constexpr std::int32_t kWareneingang = 3400;   // debit-side, box 0
inline constexpr std::int32_t kErloese19 = 8400;      // credit-side, box 0
inline constexpr std::int32_t kErloeseIgL = 8125;     // credit-side, box 41
inline constexpr std::int32_t kSteuerfrei = 8100;     // credit-side, box 48
inline constexpr std::int32_t kDebitor = 10000;       // class 4, debit-side
inline constexpr std::int32_t kKreditor = 70000;      // class 5, credit-side

class EvaluationFixture {
 public:
  explicit EvaluationFixture(masterdata::ChartChoice chart = masterdata::ChartChoice::Skr03) {
    static int counter = 0;
    m_root = std::filesystem::temp_directory_path() /
             ("bex_evaluation_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "MAN1" / "1997");
    masterdata::installTemplates(m_root.string(), shippedDataDir());
    masterdata::createFirstYearTables(m_root.string(), yearDir(), chart);
  }
  ~EvaluationFixture() {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  EvaluationFixture(const EvaluationFixture&) = delete;
  EvaluationFixture& operator=(const EvaluationFixture&) = delete;

  std::string programDir() const { return m_root.string(); }
  std::string yearDir() const { return (m_root / "MAN1" / "1997").string(); }

  void post(const std::vector<Posting>& postings) {
    db::Table journal(yearDir(), "BUCHUNG");
    journal.open();
    for (const Posting& p : postings) {
      journal.append();
      const std::int32_t nr = ++m_lastBuchNr;
      journal.fieldByName("BuchNr").setInteger(nr);
      journal.fieldByName("Buchungsnummer").setFloat(p.belegnummer != 0 ? p.belegnummer : nr);
      journal.fieldByName("Datum").setDate(p.datum);
      journal.fieldByName("Buchungstext").setText("Test");
      journal.fieldByName("Soll").setInteger(p.soll);
      journal.fieldByName("Haben").setInteger(p.haben);
      journal.fieldByName("Brutto").setFloat(p.brutto);
      journal.fieldByName("Netto").setFloat(p.netto);
      journal.fieldByName("USTSollKonto").setInteger(p.ustSoll);
      journal.fieldByName("USTHabenKonto").setInteger(p.ustHaben);
      journal.fieldByName("USTBetrag").setFloat(p.ustBetrag);
      journal.post();
    }
  }

  // Anfangsbestand of every account, by number.
  std::map<std::int32_t, double> balances() const {
    std::map<std::int32_t, double> result;
    db::Table accounts(yearDir(), "KONTEN");
    accounts.open();
    for (accounts.first(); !accounts.eof(); accounts.next())
      result[accounts.fieldByName("Kontonummer").asInteger()] = accounts.fieldByName("Anfangsbestand").asFloat();
    return result;
  }

  // Every field of every account as text, to see what else a run touched.
  std::vector<std::vector<std::string>> accountRows() const {
    std::vector<std::vector<std::string>> rows;
    db::Table accounts(yearDir(), "KONTEN");
    accounts.open();
    for (accounts.first(); !accounts.eof(); accounts.next()) {
      std::vector<std::string> row;
      for (int i = 0; i < accounts.fieldCount(); ++i) row.push_back(accounts.field(i).asText());
      rows.push_back(row);
    }
    return rows;
  }

  // A further account with the given box and levels.
  void addAccount(std::int32_t number, std::int32_t ustPos, std::int32_t ebene0, std::int32_t ebene1,
                  std::int32_t ebene2) {
    db::Table accounts(yearDir(), "KONTEN");
    accounts.open();
    accounts.append();
    accounts.fieldByName("Kontonummer").setInteger(number);
    accounts.fieldByName("Kontobezeichnung").setText("Testkonto " + std::to_string(number));
    accounts.fieldByName("UST-POS").setInteger(ustPos);
    accounts.fieldByName("Ebene0").setInteger(ebene0);
    accounts.fieldByName("Ebene1").setInteger(ebene1);
    accounts.fieldByName("Ebene2").setInteger(ebene2);
    accounts.fieldByName("Ebene3").setInteger(9999);
    accounts.post();
  }

  void setAccount(std::int32_t number, const std::string& field, std::int32_t value) {
    db::Table accounts(yearDir(), "KONTEN");
    accounts.open();
    if (!accounts.findKey(db::Value{std::int64_t{number}})) throw std::runtime_error("no account");
    accounts.edit();
    accounts.fieldByName(field).setInteger(value);
    accounts.post();
  }

 private:
  std::filesystem::path m_root;
  std::int32_t m_lastBuchNr = 0;
};

}  // namespace bex::evaluation::testing
