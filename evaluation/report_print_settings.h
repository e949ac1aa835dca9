#pragma once
// The print settings of the run: what the print dialog prints and where. One
// process-wide object, written by PrintReport and the dialog's buttons, read by
// RunReport (the VAT return reads PrintTarget for its second page).
#include <cstdint>
#include <string>

#include "evaluation/report_data_layer.h"
#include "platform/report/report_engine_interface.h"

namespace bex::db {
class Dataset;
}
namespace bex::ui {
class MessageService;
}

namespace bex::evaluation {
inline constexpr std::int16_t kPrintKindNone = 0;
inline constexpr std::int16_t kPrintKindLabel = 1;
inline constexpr std::int16_t kPrintKindList = 2;
inline constexpr std::int16_t kPrintKindCard = 3;

struct TPrintSettings {
  std::int16_t PrintMode = 0;
  std::string ProjectFile;  // full path
  std::int16_t PrintKind = kPrintKindNone;
  db::Dataset* PrintDataSet = nullptr;  // not owned; the caller's dataset
  std::int16_t PrintTarget = 256;
  ExtraVariables PrintExtras;  // defined after the data's own (the account journal's KONTO_ sums)
};

TPrintSettings& PrintSettings();

// PrintMode, ProjectFile and PrintDataSet as given; PrintKind by the file's
// extension (.LST list, .CRD card, .LBL label), kept when it has none of these.
void SetPrintJob(std::int16_t mode, const std::string& projectFile, db::Dataset* dataset,
                 const ExtraVariables& extra = {});
// A list or card print of the settings on the component; any other kind prints nothing.
void RunReport(report::IEngine& component, report::WindowHandle window, ui::MessageService& messages);
}  // namespace bex::evaluation
