#pragma once
// Fixture of the account tests: a fresh program directory with the shipped
// templates installed and one fiscal year built from them as for a new client,
// removed afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "masterdata/client_setup.h"
#include "masterdata/templates.h"

namespace bex::masterdata::testing {

inline std::string shippedTemplateDir() {
  if (const char* dir = std::getenv("BEX_DATA_DIR"); dir && *dir) return dir;
  return BEX_TEST_DATA_DIR;
}

class YearFixture {
 public:
  explicit YearFixture(ChartChoice chart = ChartChoice::Skr03) {
    static int counter = 0;
    m_root = std::filesystem::temp_directory_path() /
             ("bex_accounts_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "MAN1" / "1997");
    installTemplates(m_root.string(), shippedTemplateDir());
    createFirstYearTables(m_root.string(), yearDir(), chart);
  }
  ~YearFixture() {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  YearFixture(const YearFixture&) = delete;
  YearFixture& operator=(const YearFixture&) = delete;

  std::string programDir() const { return m_root.string(); }
  std::string yearDir() const { return (m_root / "MAN1" / "1997").string(); }

 private:
  std::filesystem::path m_root;
};

}  // namespace bex::masterdata::testing
