#pragma once
// Fixtures for the client and fiscal-year tests: a fresh program directory with
// the shipped templates installed, removed afterwards, and small readers.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/context.h"
#include "masterdata/templates.h"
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
    static int counter = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("bex_clients_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    installTemplates(path(), templateDataDirectory());
    app::TCurrentContext& c = app::CurrentContext();
    c = app::TCurrentContext{};
    c.ProgramDir = path();
    app::PathHolders() = app::TPathHolders{};
  }
  ~ProgramDirFixture() {
    app::CurrentContext() = app::TCurrentContext{};
    app::PathHolders() = app::TPathHolders{};
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  ProgramDirFixture(const ProgramDirFixture&) = delete;
  ProgramDirFixture& operator=(const ProgramDirFixture&) = delete;

  std::string path() const { return m_path.string(); }
  std::string sub(const std::string& relative) const { return (m_path / relative).string(); }

 private:
  std::filesystem::path m_path;
};

inline int rowCount(const std::string& dir, const std::string& table) {
  db::Table t(dir, table);
  t.open();
  return t.recordCount();
}

}  // namespace bex::masterdata::testing
