#pragma once
// A table of the year (journal, batch, chart) or the client table written as
// separated text for other programs. Every line, the header of field names
// included, ends with the separator and CR LF; a value holding the separator,
// a quote or a line break is quoted with its quotes doubled, so that a reader
// finds the columns again. The file appears only when complete: it is written
// under a temporary name beside the target and renamed at the end, so a cancel
// or an error leaves an older file as it was and no partial one.
#include <string>

#include "app/progress.h"

namespace bex::app {
struct TCurrentContext;
}

namespace bex::exchange {
// The choices of "was möchten Sie Exportieren", in their order.
enum class ExportChoice { Buchungen, Buchungsstapel, Kontenrahmen, Mandanten };

struct ExportSource {
  std::string directory;
  std::string table;
};
// The year's BUCHUNG, STAPEL, KONTEN from the year directory; MANDANT from the program directory.
ExportSource exportSourceOf(ExportChoice choice, const std::string& yearDirectory, const std::string& programDirectory);

enum class ExportCharset { Windows1252, Utf8 };

struct ExportFormat {
  std::string separator = ";";
  ExportCharset charset = ExportCharset::Windows1252;
};

// The separator the export uses for the typed text: only blanks or nothing count as ";".
std::string exportSeparator(const std::string& typed);
// One value as written: quoted when it holds the separator, a quote, CR or LF.
std::string exportValue(const std::string& text, const std::string& separator);

enum class ExportOutcome { Completed, Cancelled };

// Writes the table in its primary order to file, reporting progress under
// "Datenexport ..." and stopping after the current row when cancelled (then no
// file is written). Values: numbers with the regional decimal separator and at
// most 15 significant digits, dates in the short date format, empty fields as
// nothing. Throws bex::Error when the table cannot be opened or the file not
// written; the target is then untouched.
ExportOutcome exportTable(const ExportSource& source, const std::string& file, const ExportFormat& format,
                          app::ProgressReporter& progress);
}  // namespace bex::exchange
