#pragma once
// The report data layer: it names the columns of the program's data as report
// variables and fields (prefix + column name, contents as text), adds the
// period, the correction flag and the VAT boxes, and runs list and card prints
// on a report engine.
//
// Contents are the texts a bookkeeper reads: dates in the regional short date,
// amounts (fields shown with two decimals) with two decimals and the regional
// separator, no grouping, no currency, other numbers plain ("41"); never "-0.00".
// The trap: client data is always read by a query of its own, so the caller's
// query (the journal's period) is never closed or replaced.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/report_engine_interface.h"

namespace bex::db {
class Dataset;
class Field;
}  // namespace bex::db
namespace bex::ui {
class MessageService;
}

namespace bex::evaluation {
inline constexpr std::int16_t kModeClient = 0;
inline constexpr std::int16_t kModePostings = 1;
inline constexpr std::int16_t kModeAccounts = 2;
inline constexpr std::int16_t kModeVat = 10;
inline constexpr std::int16_t kPrintTargetPrinter = 256;
inline constexpr std::int16_t kPrintTargetPreview = 512;

// What the data layer reads of the evaluation run: by default the run's
// EvaluationState through GetReportValue; tests install their own.
class ReportValueSource {
 public:
  virtual ~ReportValueSource() = default;
  // The value of a report value name such as "UST.83S" (GetReportValue).
  virtual std::string reportValue(const std::string& name) = 0;
  // The caption of the period evaluated last (PeriodText).
  virtual std::string periodText() = 0;
  // 0 or 1 (CorrectedFlag).
  virtual std::int16_t correctedFlag() = 0;
};
// Not owned; nullptr restores the run's source. Returns the one installed before.
ReportValueSource* setReportValueSource(ReportValueSource* source);

// The forms that own a report engine, one engine each.
enum class ReportOwner { Druckeinstellung, Druckerausgabe, USt_Voranmeldung, Buch_Journal, Konto_Journal, Saldenliste };
using ReportEngineFactory = std::function<std::unique_ptr<report::IEngine>()>;
// The engines are made by the factory on first use (the Qt engine in the program,
// fakes in tests). Setting a factory drops the engines made so far.
void setReportEngineFactory(ReportEngineFactory factory);
// The engine of that form (its cmbtLL1). Throws bex::Error without a factory.
report::IEngine& ReportComponent(ReportOwner owner);
// The engine of the operation under way; nullptr before the first.
extern report::IEngine* CurrentLL;

// Variables defined after the data's own (the account journal's KONTO_ sums).
using ExtraVariables = std::vector<std::pair<std::string, std::string>>;

// A field's contents as the reports show them (see above).
std::string ReportText(const db::Field& field);
// An amount with two decimals, rounded as every formatted number is (the same
// text as formatFixedNumber with 2 decimals, only quicker for a print's rows).
std::string AmountText(double v, char decimalSeparator);

void DefineReportVariable(const std::string& name, const std::string& contents);
void DefineReportField(const std::string& name, const std::string& contents);
std::int16_t IsReportVariableUsed(const std::string& name);
std::int16_t IsReportFieldUsed(const std::string& name);

// Mode 0 reads the client row of ClientNo in ProgramDir (empty contents without
// one) and adds ZEITRAUM and BERICHTIGT; modes 1 and 2 read the query's current
// row when it is open, else the mode's whole table (first row), opened and
// closed here with the query's statement and directory put back; mode 10
// defines the 202 VAT variables. Engine errors of the tables reach the caller.
void DefineReportVariables(std::int16_t mode, db::Dataset* query, report::IEngine& component, bool onlyUsed);
// Modes 1 and 2 as above, with fields.
void DefineReportFields(std::int16_t mode, db::Dataset* query, report::IEngine& component, bool onlyUsed);

// One field line per record with page breaks; the preview (target 512) opens
// after a good end. A job that does not start, or whose output fails later,
// shows "Es ist ein Fehler beim Drucken aufgetreten Nr:" with the number and text.
void PrintListReport(std::int16_t mode, const std::string& file, db::Dataset* dataset, report::IEngine& component,
                     std::int16_t target, report::WindowHandle window, ui::MessageService& messages,
                     const ExtraVariables& extra = {});
// One page of variables.
void PrintCardReport(std::int16_t mode, const std::string& file, db::Dataset* dataset, report::IEngine& component,
                     std::int16_t target, report::WindowHandle window, ui::MessageService& messages,
                     const ExtraVariables& extra = {});
}  // namespace bex::evaluation
