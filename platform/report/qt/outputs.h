#pragma once
// Where a job's pages go: a PDF file, a printer, the dump beside a PDF. Files
// are written under a temporary name and take their own only when the job
// ends well, so a failed or cancelled job leaves no half file.
#include <memory>
#include <optional>
#include <string>

#include "platform/report/display_list.h"
#include "platform/report/printer_file.h"

namespace bex::report {
// BEX_VODI_PRINT_TO: every job becomes a PDF file (and its dump) in that folder,
// and no print window opens. Nothing when the variable is unset or empty.
std::optional<std::string> printToDirectory();
// "<dir>/<project name without extension>-<n>" with the first n from 1 whose
// PDF does not exist yet.
std::string nextPrintToBase(const std::string& dir, const std::string& projectFile);

std::unique_ptr<PageSink> openPdfOutput(const std::string& path, double pageWidth, double pageHeight,
                                        double offsetX, double offsetY);
std::unique_ptr<PageSink> openDumpOutput(const std::string& path);
std::unique_ptr<PageSink> openPrinterOutput(const PrinterSettings& settings);
// Pages go to both; finish and abort reach both.
std::unique_ptr<PageSink> bothOutputs(std::unique_ptr<PageSink> a, std::unique_ptr<PageSink> b);
}  // namespace bex::report
