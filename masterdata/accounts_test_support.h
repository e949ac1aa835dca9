#pragma once
// Fixture of the account tests: a fresh program directory with the shipped
// templates installed and one fiscal year built from them as for a new client,
// removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "masterdata/client_setup.h"
#include "masterdata/templates.h"
#include "platform/base/test_files.h"

namespace bex::masterdata::testing {

inline std::string shippedTemplateDir() {
  if (const char* dir = std::getenv("BEX_DATA_DIR"); dir && *dir) return dir;
  return BEX_TEST_DATA_DIR;
}

class YearFixture {
 public:
  explicit YearFixture(ChartChoice chart = ChartChoice::Skr03) {
    m_dir.sub("MAN1/1997");
    installTemplates(programDir(), shippedTemplateDir());
    createFirstYearTables(programDir(), yearDir(), chart);
  }
  YearFixture(const YearFixture&) = delete;
  YearFixture& operator=(const YearFixture&) = delete;

  std::string programDir() const { return m_dir.path(); }
  std::string yearDir() const { return m_dir.path() + "/MAN1/1997"; }

 private:
  bex::testing::TempDir m_dir;
};

}  // namespace bex::masterdata::testing
