/*
 * Exercises saving and loading of the configuration against real files in a temporary program
 * directory. The fixture points the environment at that directory, resets the shared context and
 * installs a table check answered from a set of directory names. The helpers build one valid
 * 71-line text and variants of it, which the parameterised tests write to disk and load. Because
 * the context is process-wide, tests plant marker values such as ClientNo 99 in it to see what a
 * failed load touched.
 */
#include "app/config.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "app/context.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/db_test_support.h"

namespace {
using bex::testing::expectRefusal;
namespace fs = std::filesystem;
using bex::app::CurrentContext;
using bex::app::LoadConfig;
using bex::app::SaveConfig;
using bex::db::testing::errorOf;

// Binary mode keeps CR LF byte for byte, so comparisons cover the line ends; a missing file reads
// as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// 71 lines as SaveConfig writes them; the maps count 1, 2, 3, ... line by line.
std::string fileWith(const std::string& dataDir, const std::string& lineEnd = "\r\n") {
  std::string out = "3" + lineEnd + dataDir + lineEnd + "1997" + lineEnd + "/p/MAN3" + lineEnd +
                    "/home/u/BEXFAKT" + lineEnd + "10000" + lineEnd + "70000" + lineEnd + "1" + lineEnd;
  for (int i = 1; i <= 63; ++i) out += std::to_string(i) + lineEnd;
  return out;
}

// Blank lines before the first and the last number: integer reads skip them.
std::string withBlankLinesBeforeNumbers() {
  std::string content = fileWith("/p/MAN3/1997");
  // rfind finds the last line, so an empty line and one with a single space land between 62 and
  // 63. Two more blank lines go in front of the client number.
  content.insert(content.rfind("63\r\n"), "\r\n \r\n");
  return "\r\n  \r\n" + content;
}

std::string withoutLastLines(const std::string& text, int count) {
  std::string out = text;
  // The search starts at size - 3 to step over the final CR LF and find the one before it; erasing
  // from 2 past that keeps it. "62\r\n63\r\n" has size 8, the search from 5 finds index 2, and
  // erasing from 4 leaves "62\r\n". The text must hold more lines than count.
  for (int i = 0; i < count; ++i) out.erase(out.rfind("\r\n", out.size() - 3) + 2);
  return out;
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a "/"; one folder per test, so that
    // TearDown removes all of it.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps test runs going on at the same time out of each other's folders; the
    // remove_all below clears what a crashed run with the same id left.
    m_dir = fs::temp_directory_path() / ("bex-config-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    // Both variables must be set before InitGlobals, which derives ProgramDir and InvoicingDataDir
    // from them. cfg() and configPath() then name the same file.
    setenv("BEX_VODI_HOME", m_dir.c_str(), 1);
    setenv("HOME", "/home/u", 1);
    bex::app::InitGlobals();
    m_yearsWithMwst = {"/p/MAN3/1997"};
    // The lambda looks into the set when it is called, so a test can add a year after SetUp. It
    // holds this, which is why TearDown uninstalls it before the fixture is destroyed.
    bex::app::setTableExistsCheck([this](const std::string& dir, const std::string& table) {
      return table == "MWST" && m_yearsWithMwst.count(dir) > 0;
    });
  }
  void TearDown() override {
    bex::app::setTableExistsCheck(nullptr);
    fs::remove_all(m_dir);
  }
  fs::path cfg() const { return m_dir / "VODI.CFG"; }

  fs::path m_dir;
  std::set<std::string> m_yearsWithMwst;
};

TEST_F(ConfigTest, SaveWritesExactly71LinesEndedByCrLf) {
  auto& c = CurrentContext();
  c.ClientNo = 3;
  c.DataDir = "/p/MAN3/1997";
  c.FiscalYear = 1997;
  c.ClientDir = "/p/MAN3";
  c.InvoicingDataDir = "/home/u/BEXFAKT";
  c.CollectiveCustomerAccount = 10000;
  c.CollectiveSupplierAccount = 70000;
  c.UseCollectiveAccounts = 1;
  // Yields 1, 2, 3 for i = 0 and 61, 62, 63 for i = 20, the interleaved order that fileWith
  // writes. A map written as a block of its own would fail the comparison.
  for (int i = 0; i < 21; ++i) {
    c.SalesAccountMap[i] = 3 * i + 1;
    c.OrderAccountMap[i] = 3 * i + 2;
    c.PaymentAccountMap[i] = 3 * i + 3;
  }
  SaveConfig();
  EXPECT_EQ(readFile(cfg()), fileWith("/p/MAN3/1997"));
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

TEST_F(ConfigTest, RoundTripGivesBackEveryValue) {
  auto& c = CurrentContext();
  // The smallest 32-bit value, written as a difference because 2147483648 is not an int literal.
  // With FiscalYear at the largest value, both ends of the range pass through the file.
  c.ClientNo = -2147483647 - 1;
  c.DataDir = "/p/Müller & Söhne/1997";
  c.FiscalYear = 2147483647;
  // An empty text and, on the next line, one with blanks at both ends must come back unchanged,
  // since texts are neither skipped nor trimmed.
  c.ClientDir = "";
  c.InvoicingDataDir = " /mit Leerzeichen/ ";
  c.CollectiveCustomerAccount = -1;
  c.CollectiveSupplierAccount = 0;
  c.UseCollectiveAccounts = -7;
  for (int i = 0; i < 21; ++i) {
    c.SalesAccountMap[i] = -i;
    c.OrderAccountMap[i] = 100 * i - 1000;
    c.PaymentAccountMap[i] = i * i;
  }
  const bex::app::TCurrentContext saved = c;
  m_yearsWithMwst.insert(saved.DataDir);
  SaveConfig();

  // c refers to the shared context while saved is a copy. Resetting the context first means the
  // comparisons below can pass only on values that came from the file.
  bex::app::InitGlobals();
  ASSERT_TRUE(LoadConfig());
  EXPECT_EQ(c.ClientNo, saved.ClientNo);
  EXPECT_EQ(c.DataDir, saved.DataDir);
  EXPECT_EQ(c.FiscalYear, saved.FiscalYear);
  EXPECT_EQ(c.ClientDir, saved.ClientDir);
  EXPECT_EQ(c.InvoicingDataDir, saved.InvoicingDataDir);
  EXPECT_EQ(c.CollectiveCustomerAccount, saved.CollectiveCustomerAccount);
  EXPECT_EQ(c.CollectiveSupplierAccount, saved.CollectiveSupplierAccount);
  EXPECT_EQ(c.UseCollectiveAccounts, saved.UseCollectiveAccounts);
  EXPECT_EQ(c.SalesAccountMap, saved.SalesAccountMap);
  EXPECT_EQ(c.OrderAccountMap, saved.OrderAccountMap);
  EXPECT_EQ(c.PaymentAccountMap, saved.PaymentAccountMap);
}

TEST_F(ConfigTest, WithoutAFileTheContextKeepsItsStartValues) {
  EXPECT_FALSE(LoadConfig());
  EXPECT_EQ(CurrentContext().ClientNo, 0);
  EXPECT_EQ(CurrentContext().InvoicingDataDir, "/home/u/BEXFAKT");
}

struct LoadCase {
  const char* name;
  std::string content;
  bool expected;
};

class LoadConfigResult : public ConfigTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadConfigResult, TrueOnlyWhenTheSavedYearHoldsItsMwstTable) {
  writeFile(cfg(), GetParam().content);
  EXPECT_EQ(LoadConfig(), GetParam().expected);
  // The values read stay, so the client list can open on the saved client.
  EXPECT_EQ(CurrentContext().ClientNo, 3);
  EXPECT_EQ(CurrentContext().PaymentAccountMap[20], 63);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadConfigResult,
    ::testing::Values(LoadCase{"saved_year_present", fileWith("/p/MAN3/1997"), true},
                      LoadCase{"saved_year_gone", fileWith("/p/MAN3/1996"), false},
                      LoadCase{"no_year_saved", fileWith(""), false},
                      LoadCase{"lf_line_ends", fileWith("/p/MAN3/1997", "\n"), true},
                      LoadCase{"blank_lines_before_numbers", withBlankLinesBeforeNumbers(), true},
                      LoadCase{"last_line_without_line_end",
                               fileWith("/p/MAN3/1997").substr(0, fileWith("/p/MAN3/1997").size() - 2),
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO would block the start, a link to /dev/zero would never end.
TEST_F(ConfigTest, ANameThatIsNoRegularFileIsRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    // The objects made here differ in kind and would collide under one name. For the link,
    // remove_all deletes the link itself and not its target.
    fs::remove_all(cfg());
    c.make(cfg());
    CurrentContext().ClientNo = 99;
    EXPECT_EQ(errorOf([] { LoadConfig(); }),
              "Die Konfigurationsdatei " + cfg().string() + " ist keine gewöhnliche Datei.")
        << c.name;
    // Still 99, so the refusal came before the first value was assigned.
    EXPECT_EQ(CurrentContext().ClientNo, 99) << c.name;
  }
}

TEST_F(ConfigTest, TrailingLinesPastTheBoundDoNotMatter) {
  // The file far exceeds 16 KB, but its 71 values lie within that bound. The cut falls into the
  // long x line, which the reader drops as incomplete, so the load succeeds although the content
  // was truncated.
  writeFile(cfg(), fileWith("/p/MAN3/1997") + std::string(100000, 'x') + "\r\n");
  EXPECT_TRUE(LoadConfig());
  EXPECT_EQ(CurrentContext().DataDir, "/p/MAN3/1997");
}

TEST_F(ConfigTest, NoTableCheckMeansNoSavedYear) {
  // nullptr makes an empty std::function; LoadConfig must test for that, as calling it would
  // throw.
  bex::app::setTableExistsCheck(nullptr);
  writeFile(cfg(), fileWith("/p/MAN3/1997"));
  EXPECT_FALSE(LoadConfig());
}

struct DamagedCase {
  const char* name;
  std::string content;
  std::string message;  // after "Die Konfigurationsdatei <path> "
  int clientNo;         // what the read left in the context
};

class DamagedConfig : public ConfigTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedConfig, IsReportedInGermanAndKeepsTheValuesReadBefore) {
  // A marker: cases that fail before the first integer is read expect 99, the others expect the
  // file's 3.
  CurrentContext().ClientNo = 99;
  writeFile(cfg(), GetParam().content);
  expectRefusal([&] { LoadConfig(); }, "Die Konfigurationsdatei " + cfg().string() + " " + GetParam().message);
  EXPECT_EQ(CurrentContext().ClientNo, GetParam().clientNo);
}

std::string replaceLine(int line, const std::string& text) {
  std::string content = fileWith("/p/MAN3/1997");
  std::size_t start = 0;
  for (int i = 1; i < line; ++i) start = content.find("\r\n", start) + 2;
  return content.replace(start, content.find("\r\n", start) - start, text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedConfig,
    ::testing::Values(
        DamagedCase{"empty", "", "ist unvollständig: sie endet nach Zeile 0, erwartet werden 71 Zeilen.", 99},
        DamagedCase{"one_line_short", withoutLastLines(fileWith("/p/MAN3/1997"), 1),
                    "ist unvollständig: sie endet nach Zeile 70, erwartet werden 71 Zeilen.", 3},
        DamagedCase{"ends_before_the_texts", "3\r\n",
                    "ist unvollständig: sie endet nach Zeile 1, erwartet werden 71 Zeilen.", 3},
        DamagedCase{"letters_for_a_number", replaceLine(1, "Mandant"),
                    "ist beschädigt: Zeile 1 ist keine ganze Zahl.", 99},
        DamagedCase{"digits_then_letters", replaceLine(6, "10000x"),
                    "ist beschädigt: Zeile 6 ist keine ganze Zahl.", 3},
        DamagedCase{"beyond_32_bits", replaceLine(3, "2147483648"),
                    "ist beschädigt: Zeile 3 ist keine ganze Zahl.", 3},
        DamagedCase{"overlong_path", replaceLine(2, "/" + std::string(200, 'x')),
                    "ist beschädigt: Zeile 2 ist länger als 200 Zeichen.", 3},
        DamagedCase{"values_past_16_KB", std::string(20000, ' ') + "\r\n" + fileWith("/p/MAN3/1997"),
                    "ist zu groß: ihre 71 Werte stehen nicht in ihren ersten 16 KB.", 99},
        DamagedCase{"last_value_cut_by_the_bound",
                    fileWith("/p/MAN3/1997").insert(0, std::string(16 * 1024 - fileWith("/p/MAN3/1997").size() + 1, '\n')),
                    "ist zu groß: ihre 71 Werte stehen nicht in ihren ersten 16 KB.", 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenText {
  const char* name;
  // A pointer to member, so that one test body can break whichever text field a case names.
  std::string bex::app::TCurrentContext::*field;
  std::string value;
  std::string message;
};

class SaveRefuses : public ConfigTest, public ::testing::WithParamInterface<BrokenText> {};

// The file on disk is valid beforehand, so equal content afterwards shows that the refusal came
// before anything was replaced.
TEST_P(SaveRefuses, ATextThatWouldShiftOrChangeTheLinesAndKeepsTheOldFile) {
  writeFile(cfg(), fileWith("/p/MAN3/1997"));
  CurrentContext().*(GetParam().field) = GetParam().value;
  expectRefusal([&] { SaveConfig(); }, "Die Konfiguration kann nicht gespeichert werden: " + GetParam().message);
  EXPECT_EQ(readFile(cfg()), fileWith("/p/MAN3/1997"));
}

using Ctx = bex::app::TCurrentContext;
// A line feed and a carriage return are refused alike. The long values are one character over
// their limits, 201 against 200 and 256 against 255.
INSTANTIATE_TEST_SUITE_P(
    Values, SaveRefuses,
    ::testing::Values(
        BrokenText{"data_dir_line_feed", &Ctx::DataDir, "/p/MAN3\n1997", "das Datenverzeichnis enthält einen Zeilenumbruch."},
        BrokenText{"client_dir_carriage_return", &Ctx::ClientDir, "/p/MAN3\r", "das Mandantenverzeichnis enthält einen Zeilenumbruch."},
        BrokenText{"invoicing_dir_line_feed", &Ctx::InvoicingDataDir, "\n",
                   "das Datenverzeichnis von Bex-Faktura enthält einen Zeilenumbruch."},
        BrokenText{"data_dir_too_long", &Ctx::DataDir, "/" + std::string(200, 'x'),
                   "das Datenverzeichnis ist länger als 200 Zeichen."},
        BrokenText{"invoicing_dir_too_long", &Ctx::InvoicingDataDir, "/" + std::string(255, 'x'),
                   "das Datenverzeichnis von Bex-Faktura ist länger als 255 Zeichen."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, AFailedWriteLeavesTheOldFile) {
  writeFile(cfg(), fileWith("/p/MAN3/1997"));
  CurrentContext().DataDir = "/p/MAN4/" + std::string(150, 'y');
  // A disk that fills after 64 bytes: the write fails midway.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Writing past RLIMIT_FSIZE also raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets write return EFBIG, the error whose text is expected below.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Lowering the soft limit alone leaves the hard one in place, so the old value can be restored
  // without privileges.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = errorOf([] { SaveConfig(); });
  // Restored before the expectations, so that output written by the test run itself does not meet
  // the 64-byte limit.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(message, "Die Konfigurationsdatei " + cfg().string() + " kann nicht geschrieben werden: die Datei ist zu groß.");
  EXPECT_EQ(readFile(cfg()), fileWith("/p/MAN3/1997"));
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
      << "the half-written file was left behind";
}

TEST_F(ConfigTest, AMissingProgramDirectoryIsReportedAsAWriteError) {
  // mkstemp fails at once because the directory does not exist, which covers the error path taken
  // before a descriptor is open.
  CurrentContext().ProgramDir = (m_dir / "gone").string();
  expectRefusal([&] { SaveConfig(); }, "Die Konfigurationsdatei " + (m_dir / "gone/VODI.CFG").string() +
                                           " kann nicht geschrieben werden: es ist nicht vorhanden oder sein "
                                           "übergeordnetes Verzeichnis fehlt.");
}
}  // namespace
