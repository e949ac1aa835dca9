// libFuzzer target: any bytes as a printer file. Whatever it holds, the
// settings read are within their ranges.
#include <cstdint>
#include <cstdlib>

#include "platform/base/fuzz_file.h"
#include "platform/report/printer_file.h"
#include "platform/report/report_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bex::report;
  const std::string path = bex::fuzzing::writeInput("F.LSP", data, size);
  try {
    const PrinterSettings s = readPrinterSettings(path);
    if (s.copies < 1 || s.copies > 99 || !(s.offsetX >= -50 && s.offsetX <= 50) ||
        !(s.offsetY >= -50 && s.offsetY <= 50))
      std::abort();
  } catch (const ReportError&) {
  }
  return 0;
}
