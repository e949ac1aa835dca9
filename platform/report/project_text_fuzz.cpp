// libFuzzer target: any text as a report project, parsed, written back and
// parsed again, then laid out over a few records. A ReportError is a sound
// refusal; anything else is a finding, as is a written project that does not
// read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/report/layouter.h"
#include "platform/report/project_text.h"
#include "platform/report/report_error.h"

namespace {
class CountingSink : public bex::report::PageSink {
 public:
  void addPage(bex::report::Page) override { ++pages; }
  int pages = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bex::report;
  Project project;
  try {
    project = parseProject(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const ReportError&) {
    return 0;
  }
  try {
    (void)parseProject(writeProject(project));
  } catch (const ReportError&) {
    std::abort();
  }
  CountingSink sink;
  Layouter layouter(project, sink, ',');
  Definitions variables, fields;
  variables.define("TITEL", "Probe");
  variables.define("BERICHTIGT", "1");
  fields.define("NR", "1");
  fields.define("BETRAG", "1.234,50");
  layouter.printPage(variables);
  for (int row = 0; row < 8;) {
    if (layouter.printRow(variables, fields) == kPageFull) {
      layouter.printPage(variables);
    } else {
      ++row;
    }
  }
  layouter.finish(variables);
  return 0;
}
