// A database file that is not whole, or that may not be written, is refused at
// open with a German text naming it, and nothing is written into it or made
// over it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/test_process.h"
#include "platform/db/database.h"
#include "platform/db/db_test_support.h"
#include "platform/db/engine.h"
#include "platform/db/file_check.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::db {
namespace {
using bex::testing::readFile;
using testing::errorOf;
using testing::fieldDef;
using testing::primaryIndex;
using testing::TempDir;

// Nr is the only key column, so the rows written by wholeDatabase need distinct numbers. The same
// definition serves to build the good file and, later, to try creating a table over a damaged one.
TableDef journalDef() {
  TableDef def;
  def.name = "JOURNAL";
  def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Text", FieldType::Text, 200)};
  def.indexes = {primaryIndex({"Nr"})};
  return def;
}

// A whole database with enough rows to span many pages, closed.
std::string wholeDatabase(const TempDir& dir) {
  createTable(dir.path(), journalDef());
  Table t(dir.path(), "JOURNAL");
  t.open();
  for (int nr = 1; nr <= 2000; ++nr) {
    t.append();
    t.field(0).setInteger(nr);
    // Each text is 109 to 112 bytes long, within the field's 200. Over 2000 rows that makes more
    // than 200 KB, so both the cut to half and the overwritten range at byte 8192 fall inside the
    // file.
    t.field(1).setText("Buchung " + std::to_string(nr) + std::string(100, 'x'));
    t.post();
  }
  t.close();
  releaseLiveScans();
  return readFile(dir.path() + "/" + Database::kFile);
}

// Writes bytes as a new file under the database's name (a new inode, as a file
// copied back or damaged by another program would be).
void replaceFile(const std::string& file, const std::string& bytes) {
  // Without the removal the stream would truncate and refill the existing inode. The temporary
  // stream is closed at the end of its statement, so the bytes are in the file when the function
  // returns.
  std::filesystem::remove(file);
  std::ofstream(file, std::ios::binary) << bytes;
}

// The one text expected from opening, creating and looking up a table alike. The file must be
// given as its canonical path, because that is how the message names it.
std::string damagedText(const std::string& file) {
  return "Die Datenbank " + file +
         " ist beschädigt. Spielen Sie die letzte Datensicherung dieser Datei zurück; bis dahin wird in die Datei "
         "nichts geschrieben.";
}

TEST(OpenCheck, ADamagedFileIsRefusedNamedAndLeftAsItIs) {
  struct Case {
    const char* name;
    // The lambdas below capture nothing, which is what lets them convert to this plain function
    // pointer.
    std::string (*damage)(const std::string& whole);
  } cases[] = {
      {"zero length", [](const std::string&) { return std::string(); }},
      {"truncated header", [](const std::string& whole) { return whole.substr(0, 10); }},
      {"truncated to half", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
      {"not a database", [](const std::string& whole) { return std::string(whole.size(), 'P'); }},
      {"a data page overwritten",
       [](const std::string& whole) {
         std::string bytes = whole;
         // Bytes 8192 to 12287 change while the first 8192 bytes and the file's length stay as
         // they were. A check of the size and the start of the file alone would let this case
         // through.
         for (std::size_t i = 0; i < 4096; ++i) bytes[8192 + i] = static_cast<char>(0xA5);
         return bytes;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = std::filesystem::canonical(dir.path()).string() + "/" + Database::kFile;
    const std::string damaged = c.damage(wholeDatabase(dir));
    replaceFile(file, damaged);
    EXPECT_EQ(errorOf([&] {
                Table t(dir.path(), "JOURNAL");
                t.open();
              }),
              damagedText(file));
    // Neither a table nor the structure tables are made over it.
    EXPECT_EQ(errorOf([&] { createTable(dir.path(), journalDef()); }), damagedText(file));
    // A damaged file has to raise the error here too; an answer of false would look as if the
    // table were merely absent.
    EXPECT_EQ(errorOf([&] { tableExists(dir.path(), "JOURNAL"); }), damagedText(file));
    EXPECT_EQ(readFile(file), damaged);
    // A write-ahead log beside the file would show that the refused calls had gone on to open it
    // for writing.
    EXPECT_FALSE(std::filesystem::exists(file + "-wal"));
  }
}

TEST(OpenCheck, ANewDatabaseComesIntoPlaceWhole) {
  TempDir dir;
  createDatabase(dir.path());
  releaseLiveScans();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  // With a single expected entry the unspecified order of the directory iterator does not matter,
  // and a leftover temporary or side file fails the comparison.
  EXPECT_EQ(names, (std::vector<std::string>{Database::kFile}));
}

// Root may write everywhere: the refusals are tried as an ordinary user.
std::string openedAsUser(const std::string& dir) {
  bex::testing::ChildProcess child([&](const auto&) {
    // The group has to go first: once the user ID is no longer 0, the process may not change its
    // group. This happens in a child because the parent could not get its rights back.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) throw Error("setuid");
    Table t(dir, "JOURNAL");
    t.open();
  });
  const std::string result = child.wait();
  const std::string prefix = "exit 1: ";
  // Any other result is returned unchanged, so a child that succeeds or crashes shows up in the
  // comparison.
  return result.rfind(prefix, 0) == 0 ? result.substr(prefix.size()) : result;
}

TEST(OpenCheck, AFolderOrFileThatMayNotBeWrittenIsRefusedNamed) {
  struct Case {
    const char* name;
    // A folder of mode 0555 can still be searched, so the file in it is found and readable, but
    // nothing can be created beside it. All three cases expect the same text, even the one where
    // just the file is read-only.
    mode_t folder;
    mode_t file;
  } cases[] = {
      {"read-only file", 0777, 0444},
      {"read-only folder", 0555, 0666},
      {"both", 0555, 0444},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    wholeDatabase(dir);
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    const std::string file = folder + "/" + Database::kFile;
    const std::string before = readFile(file);
    ASSERT_EQ(::chmod(file.c_str(), c.file), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
    EXPECT_EQ(openedAsUser(dir.path()), "Im Verzeichnis " + folder +
                                            " darf nicht geschrieben werden. Es fehlt das Schreibrecht; die Datei " +
                                            file + " kann nur gelesen werden.");
    EXPECT_EQ(readFile(file), before);
    ::chmod(folder.c_str(), 0700);
  }
}

TEST(OpenCheck, NetworkFileSystemsAreKnownByType) {
  struct Case {
    long type;
    bool network;
  } cases[] = {
      {0x6969, true},                               // NFS
      {0x517B, true},                               // SMB
      {static_cast<long>(0xFF534D42UL), true},      // CIFS
      {static_cast<long>(0xFE534D42UL), true},      // SMB2
      {0xEF53, false},                              // ext4
      {0x01021994, false},                          // tmpfs
      {0x58465342, false},                          // XFS
      {static_cast<long>(0x9123683EUL), false},     // Btrfs
  };
  // The type is printed in hexadecimal, so a failure can be matched to its row in the list.
  for (const auto& c : cases) EXPECT_EQ(isNetworkFileSystem(c.type), c.network) << std::hex << c.type;
}
}  // namespace
}  // namespace bex::db
