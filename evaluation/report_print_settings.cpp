/*
 * Holds the print job of the process and prints from it. SetPrintJob stores what to print, and
 * RunReport later hands the stored values to the list or the card printer, so the job is set first
 * and its dataset, if it has one, must still exist when the print runs. PrintTarget is not touched
 * by a new job.
 */
#include "evaluation/report_print_settings.h"

#include "evaluation/report_data_layer.h"
#include "platform/report/project.h"

namespace bex::evaluation {
TPrintSettings& PrintSettings() {
  static TPrintSettings settings;
  return settings;
}

void SetPrintJob(std::int16_t mode, const std::string& projectFile, db::Dataset* dataset,
                 const ExtraVariables& extra) {
  TPrintSettings& s = PrintSettings();
  s.PrintMode = mode;
  s.ProjectFile = projectFile;
  // By the extension only: a folder named "x.CRD" must not make a list a card.
  if (const auto kind = report::kindOfExtension(projectFile))
    s.PrintKind = static_cast<std::int16_t>(report::projectTypeOf(*kind));
  s.PrintDataSet = dataset;
  // Without an extra argument this is an empty set, so a new job drops the variables of the one
  // before.
  s.PrintExtras = extra;
}

void RunReport(report::IEngine& component, report::WindowHandle window, ui::MessageService& messages) {
  const TPrintSettings& s = PrintSettings();
  if (s.PrintKind == kPrintKindList) {
    PrintListReport(s.PrintMode, s.ProjectFile, s.PrintDataSet, component, s.PrintTarget, window, messages,
                    s.PrintExtras);
  } else if (s.PrintKind == kPrintKindCard) {
    PrintCardReport(s.PrintMode, s.ProjectFile, s.PrintDataSet, component, s.PrintTarget, window, messages,
                    s.PrintExtras);
  }
}
}  // namespace bex::evaluation
