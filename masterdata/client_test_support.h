#pragma once
// Fixtures for the client and fiscal-year tests: a fresh program directory with
// the shipped templates installed, removed afterwards, and small readers.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/context.h"
#include "masterdata/templates.h"
#include "platform/base/test_files.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

namespace bex::masterdata::testing {

inline std::string templateDataDirectory() {
  if (const char* dir = std::getenv("BEX_DATA_DIR"); dir && *dir) return dir;
  return BEX_TEST_DATA_DIR;
}

class ProgramDirFixture {
 public:
  ProgramDirFixture() {
    installTemplates(path(), templateDataDirectory());
    app::TCurrentContext& c = app::CurrentContext();
    c = app::TCurrentContext{};
    c.ProgramDir = path();
    app::PathHolders() = app::TPathHolders{};
  }
  ~ProgramDirFixture() {
    app::CurrentContext() = app::TCurrentContext{};
    app::PathHolders() = app::TPathHolders{};
  }
  ProgramDirFixture(const ProgramDirFixture&) = delete;
  ProgramDirFixture& operator=(const ProgramDirFixture&) = delete;

  std::string path() const { return m_dir.path(); }
  std::string sub(const std::string& relative) const { return (std::filesystem::path(m_dir.path()) / relative).string(); }

 private:
  bex::testing::TempDir m_dir;  // removed with everything in it, read-only parts included
};

inline int rowCount(const std::string& dir, const std::string& table) {
  db::Table t(dir, table);
  t.open();
  return t.recordCount();
}

}  // namespace bex::masterdata::testing
