/*
 * Checks the derived file names, a round trip through a real file, and how missing, malformed and
 * out-of-range values are read.
 */
#include "platform/report/printer_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace bex::report {
namespace {
namespace fs = std::filesystem;

TEST(PrinterFile, NameBesideTheProject) {
  EXPECT_EQ(printerFileOf("/p/BU_JOUR.LST"), "/p/BU_JOUR.LSP");
  EXPECT_EQ(printerFileOf("/p/UST_FIN1.CRD"), "/p/UST_FIN1.CRP");
  EXPECT_EQ(printerFileOf("/p/x.lbl"), "/p/x.lbp");
  EXPECT_EQ(printerFileOf("/p.d/NAME"), "");
}

TEST(PrinterFile, RoundTripAndBadValues) {
  // The process id keeps parallel test runs out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("bex_printer_file_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "A.CRP").string();
  EXPECT_EQ(readPrinterSettings(file), PrinterSettings{});
  PrinterSettings s{"PDF", "/tmp/a b.pdf", "A5", true, 3, -1.5, 12.25};
  writePrinterSettings(file, s);
  EXPECT_EQ(readPrinterSettings(file), s);
  // The temporary stream closes at the end of this statement, so the read below sees the complete
  // text. 1000 and -99 are clamped, while "abc" falls back to 0.
  std::ofstream(file) << "[Drucker]\nKopien=1000\nVersatzX=abc\nVersatzY=-99\nAusrichtung=QUERFORMAT\n";
  const PrinterSettings read = readPrinterSettings(file);
  EXPECT_EQ(read.copies, 99);
  EXPECT_EQ(read.offsetX, 0);
  EXPECT_EQ(read.offsetY, -50);
  EXPECT_TRUE(read.landscape);
  // The folder does not exist, so the temporary file cannot even be opened.
  EXPECT_THROW(writePrinterSettings((dir / "fehlt" / "A.CRP").string(), s), std::exception);
  fs::remove_all(dir);
}
}  // namespace
}  // namespace bex::report
