#pragma once
// The printer settings of a project, kept beside it in a small INI file whose
// name is the project's with the last letter of the extension turned into "P"
// (BU_JOUR.LST -> BU_JOUR.LSP, UST_FIN1.CRD -> UST_FIN1.CRP). The file never
// names its project, so the settings of one page can be copied to another.
//
//   [Drucker]
//   Name=          empty: the default printer; PDF: a PDF file
//   Datei=         the PDF file when Name=PDF (empty: asked when printing)
//   Papier=A4      A4, A5, A3, Letter, Legal
//   Ausrichtung=Hochformat   or Querformat
//   Kopien=1
//   VersatzX=0     mm added to every position (may be negative)
//   VersatzY=0
#include <cstddef>
#include <string>

namespace bex::report {
inline constexpr const char* kPdfPrinterName = "PDF";

struct PrinterSettings {
  std::string name;  // "" = default printer
  std::string file;
  std::string paper = "A4";
  bool landscape = false;
  int copies = 1;       // 1..99
  double offsetX = 0;   // mm, -50..50
  double offsetY = 0;

  bool operator==(const PrinterSettings&) const = default;
};

// The printer file of a project path ("" when the path has no extension).
std::string printerFileOf(const std::string& projectPath);
inline constexpr std::size_t kMaxPrinterFileBytes = 64 * 1024;

// Reads the file; a missing file or key gives the defaults, a value out of
// range is brought into range. Throws ReportError(kErrMissing) for a name that
// is no regular file, a file that cannot be read or one past kMaxPrinterFileBytes.
PrinterSettings readPrinterSettings(const std::string& printerFile);
// Writes the file atomically (temporary name, then renamed). Throws
// ReportError(kErrNotWritable) when it cannot be written.
void writePrinterSettings(const std::string& printerFile, const PrinterSettings& settings);
}  // namespace bex::report
