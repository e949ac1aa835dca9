/*
 * Turns table rows into named report variables and fields and takes a report engine through list
 * and card jobs. A print defines its names first, then starts the job, feeds it and ends it. Rows
 * come from the caller's dataset when it is open and otherwise from a table read set up for the
 * call and undone afterwards. The functions that are given an engine store it in CurrentLL, which
 * the short define and query functions near the middle rely on. The value source, the factory and
 * the engines it made live in file-wide variables.
 */
#include "evaluation/report_data_layer.h"

#include <array>
#include <cmath>

#include "app/context.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/report_values.h"
#include "platform/base/error.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/number_text.h"
#include "platform/db/query.h"
#include "platform/intl/regional_settings.h"
#include "platform/report/project.h"
#include "platform/report/report_error.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
// Not owned. It keeps pointing at the last engine after a print has ended, so that engine must
// live on until another one is set or setReportEngineFactory clears the pointer.
report::IEngine* CurrentLL = nullptr;

namespace {
// The evaluation run of the program: its boxes, period and correction flag.
class RunSource : public ReportValueSource {
 public:
  std::string reportValue(const std::string& name) override {
    return GetReportValue(name, CurrentEvaluation(), currentClient());
  }
  std::string periodText() override { return CurrentEvaluation().PeriodText; }
  std::int16_t correctedFlag() override { return CurrentEvaluation().CorrectedFlag; }
};

RunSource g_runSource;
// Null means that g_runSource answers.
ReportValueSource* g_source = nullptr;

ReportValueSource& source() { return g_source ? *g_source : g_runSource; }

// Must equal the number of ReportOwner values, because the enum value is the index into g_engines.
constexpr std::size_t kOwners = 6;
ReportEngineFactory g_factory;
std::array<std::unique_ptr<report::IEngine>, kOwners> g_engines;

const char* prefixOf(std::int16_t mode) {
  switch (mode) {
    case kModeClient: return "FIRMA_";
    case kModePostings: return "BUCHUNG_";
    case kModeAccounts: return "KONTO_";
    default: return "";
  }
}

// Any mode but postings gets the accounts table, so callers must have sorted out the other modes
// before they come here.
const char* statementOf(std::int16_t mode) { return mode == kModePostings ? "SELECT * FROM BUCHUNG" : "SELECT * FROM KONTEN"; }

// Decimals a display format asks for ("0.00" -> 2), or -1 for none.
int formatDecimals(const std::string& format) {
  // Counting stops at the first character that is neither 0 nor #. "#,##0.00" gives 2, and "0."
  // gives 0, which is a real answer and differs from the -1 of a format without a point.
  const std::size_t dot = format.find('.');
  if (dot == std::string::npos) return -1;
  int n = 0;
  for (std::size_t i = dot + 1; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i) ++n;
  return n;
}

// The data row of one definition call: the given dataset on its row, or the
// mode's table read here and closed again with the query put back as it was.
class DataRow {
 public:
  // Picks the source in a fixed order. Client mode ignores the given dataset. An open dataset is
  // used where it stands and is not moved. A closed db::Query is borrowed for the mode's table,
  // and in the remaining cases a query of this object's own reads it.
  DataRow(std::int16_t mode, db::Dataset* given) {
    const app::TCurrentContext& ctx = app::CurrentContext();
    if (mode == kModeClient) {
      m_own = std::make_unique<db::Query>(ctx.ProgramDir);
      m_own->setSql("SELECT * FROM MANDANT WHERE Mandant = ?");
      m_own->setParams({db::Value{static_cast<std::int64_t>(ctx.ClientNo)}});
      m_own->open();
      m_data = m_own.get();
      return;
    }
    if (given && given->isOpen()) {
      m_data = given;
      return;
    }
    // The cast gives null both for a null pointer and for a dataset that is not a db::Query, so
    // either case ends up with an own query.
    auto* query = dynamic_cast<db::Query*>(given);
    if (!query) {
      m_own = std::make_unique<db::Query>(ctx.DataDir);
      query = m_own.get();
    } else {
      m_restoreSql = query->sql();
      m_restoreDir = query->directory();
      m_borrowed = query;
      query->setSql("");
      query->setDirectory(ctx.DataDir);
    }
    query->setSql(statementOf(mode));
    m_data = query;
    try {
      query->open();
    } catch (...) {
      // The destructor does not run when a constructor throws, so the borrowed query has to be put
      // back here.
      restore();
      throw;
    }
  }
  ~DataRow() {
    if (m_own) m_own->close();
    restore();
  }
  db::Dataset& data() { return *m_data; }

 private:
  // Runs from the destructor and from a catch block, where a second exception must not escape, so
  // errors are swallowed. It does nothing when no query is borrowed.
  void restore() noexcept {
    if (!m_borrowed) return;
    try {
      m_borrowed->close();
      m_borrowed->setSql(m_restoreSql);
      m_borrowed->setDirectory(m_restoreDir);
    } catch (...) {
    }
    m_borrowed = nullptr;
  }
  std::unique_ptr<db::Query> m_own;
  db::Query* m_borrowed = nullptr;
  std::string m_restoreSql;
  std::string m_restoreDir;
  db::Dataset* m_data = nullptr;
};

// Defines one name per column. Without a row the names are still defined, with empty contents, so
// a project that uses them finds them. With onlyUsed the engine must already know the project,
// since it is asked about each name.
void defineColumns(std::int16_t mode, db::Dataset& data, bool hasRow, report::IEngine& component, bool onlyUsed,
                   bool fields) {
  const std::string prefix = prefixOf(mode);
  const int n = data.fieldCount();
  std::string name;
  for (int i = 0; i < n; ++i) {
    const db::Field& f = data.field(i);
    // The one string is refilled for each column, which saves building a new one each time.
    name.assign(prefix).append(f.name());
    if (onlyUsed && (fields ? component.printIsFieldUsed(name) : component.printIsVariableUsed(name)) <= 0) continue;
    const std::string contents = hasRow ? ReportText(f) : std::string();
    if (fields) component.defineField(name, contents);
    else component.defineVariable(name, contents);
  }
}

// The names run UST.0N, UST.0S, UST.1N and so on to UST.100S. The leading blank goes before each
// value, so an empty value becomes a single blank.
void defineVatVariables(report::IEngine& component) {
  for (int k = 0; k <= 100; ++k) {
    for (const char* side : {"N", "S"}) {
      const std::string name = "UST." + std::to_string(k) + side;
      component.defineVariable(name, " " + source().reportValue(name));
    }
  }
}

void showPrintError(report::IEngine& component, int number, ui::MessageService& messages) {
  messages.showMessage("Es ist ein Fehler beim Drucken aufgetreten Nr:" + std::to_string(number) + "\r\n" +
                       component.getErrorText());
}

std::string previewDir() { return app::CurrentContext().ProgramDir + "/"; }

void defineExtra(report::IEngine& component, const ExtraVariables& extra) {
  for (const auto& [name, contents] : extra) component.defineVariable(name, contents);
}

// Ends the job. An output that failed after the start is reported like a start
// that failed: a print that did not come out is never taken for one that did.
void endJob(report::IEngine& component, int status, const std::string& file, std::int16_t target,
            report::WindowHandle window, ui::MessageService& messages) {
  // The job is ended whatever the status, so a failed or cancelled print is closed as well.
  const int end = component.printEnd(0);
  // An earlier error is kept. The result of the end counts only when the print was good so far: 0
  // followed by -4 becomes -4.
  if (status >= 0 && end < 0) status = end;
  // A cancel is the user's own choice and brings no message.
  if (status < 0 && status != report::kErrCancelled) showPrintError(component, status, messages);
  if (status >= 0 && target == kPrintTargetPreview) {
    // The preview files may be deleted only after they have been displayed.
    component.previewDisplay(file, previewDir(), window);
    component.previewDelete(file, previewDir());
  }
}

// A print whose dataset is closed reads the mode's table, as the definitions do.
class PrintRows {
 public:
  // With client or VAT mode and no open dataset, data() stays null and the list gets no record
  // lines.
  PrintRows(std::int16_t mode, db::Dataset* dataset) {
    if (dataset && dataset->isOpen()) {
      m_data = dataset;
    } else if (mode == kModePostings || mode == kModeAccounts) {
      // Kept as a member because the table must stay open for the whole print. Its destructor then
      // closes the query or gives it back.
      m_row = std::make_unique<DataRow>(mode, dataset);
      m_data = &m_row->data();
    }
  }
  db::Dataset* data() { return m_data; }

 private:
  std::unique_ptr<DataRow> m_row;
  db::Dataset* m_data = nullptr;
};
}  // namespace

// The caller keeps the returned pointer and passes it in again to undo the change.
ReportValueSource* setReportValueSource(ReportValueSource* s) {
  ReportValueSource* before = g_source;
  g_source = s;
  return before;
}

// The old engines go first, and CurrentLL is cleared because it may point at one of them.
void setReportEngineFactory(ReportEngineFactory factory) {
  for (auto& e : g_engines) e.reset();
  CurrentLL = nullptr;
  g_factory = std::move(factory);
}

// A throw leaves the slot empty, so a later call works once a factory has been set.
report::IEngine& ReportComponent(ReportOwner owner) {
  auto& slot = g_engines[static_cast<std::size_t>(owner)];
  if (!slot) {
    if (!g_factory) throw Error("Die Druckausgabe ist nicht eingerichtet.");
    slot = g_factory();
  }
  return *slot;
}

std::string AmountText(double v, char decimalSeparator) {
  // Far from a half cent, rounding the product is what the rounding rule gives;
  // near one, and for large amounts, the rule itself decides.
  const double t = v * 100.0;
  // The floor makes this lie between 0 and 1 for negative amounts too: -0.1 gives 0.9.
  const double frac = t - std::floor(t);
  // The comparison is negated so that NaN goes to the slow path as well. 2.975 gives 297.5 and a
  // fraction of about 0.5, so the rule decides; 12.3 gives about 1230 and takes the quick way.
  if (!(std::fabs(v) < 1e9) || std::fabs(frac - 0.5) < 1e-3) return db::formatFixedNumber(v, 2, decimalSeparator);
  const long long cents = std::llround(t);
  const unsigned long long a = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : cents;
  char buf[32];
  char* end = buf + sizeof buf;
  // The text is written backwards from the end of the buffer: -1234.5 is -123450 cents and comes
  // out as 0, 5, separator, 4, 3, 2, 1 and the sign. Below 1e9 it needs at most 14 characters.
  char* p = end;
  unsigned long long rest = a;
  *--p = static_cast<char>('0' + rest % 10);
  rest /= 10;
  *--p = static_cast<char>('0' + rest % 10);
  rest /= 10;
  *--p = decimalSeparator;
  // A do loop writes at least one digit before the separator, so 5 cents become "0,05".
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  // The sign comes from the rounded cents and not from v, so -0.001 gives "0,00" without a minus.
  if (cents < 0) *--p = '-';
  return std::string(p, end);
}

std::string ReportText(const db::Field& field) {
  const db::Value& value = field.value();
  if (db::isNull(value)) return {};
  switch (field.type()) {
    case db::FieldType::Text:
      if (const auto* text = std::get_if<std::string>(&value)) return *text;
      return field.asText();
    case db::FieldType::Date: {
      // A journal's rows share their dates; the text of the last one is kept.
      struct LastDate {
        std::int64_t day = -1;
        std::string format;
        char separator = 0;
        std::string text;
      };
      static LastDate last;
      const auto* day = std::get_if<std::int64_t>(&value);
      const intl::RegionalSettings& rs = intl::settings();
      if (!day) return field.asText();
      // The day alone is not enough as a key: after a change of the regional settings the kept
      // text would be in the old format.
      if (*day != last.day || rs.shortDateFormat != last.format || rs.dateSeparator != last.separator) {
        last.text = field.asText();
        last.day = *day;
        last.format = rs.shortDateFormat;
        last.separator = rs.dateSeparator;
      }
      return last.text;
    }
    case db::FieldType::Logical:
      return field.asText();
    case db::FieldType::Money:
    case db::FieldType::Float:
    case db::FieldType::Integer:
    case db::FieldType::AutoIncrement: {
      // The display format decides first. Money without decimals in its format gets two, while the
      // other number types without them are shown plain.
      int decimals = formatDecimals(field.displayFormat());
      if (decimals < 0 && field.type() == db::FieldType::Money) decimals = 2;
      if (decimals < 0) {
        // Goes straight from the integer to text, without a detour through floating point.
        if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
        return field.asText();
      }
      const double v = field.asFloat();
      if (decimals == 2) return AmountText(v, intl::settings().decimalSeparator);
      return db::formatFixedNumber(v, decimals, intl::settings().decimalSeparator);
    }
  }
  return field.asText();
}

// Before the first operation there is no engine, and the call has no effect.
void DefineReportVariable(const std::string& name, const std::string& contents) {
  if (CurrentLL) CurrentLL->defineVariable(name, contents);
}

void DefineReportField(const std::string& name, const std::string& contents) {
  if (CurrentLL) CurrentLL->defineField(name, contents);
}

// Without an engine the answer is 0, the same as for a name that is not used.
std::int16_t IsReportVariableUsed(const std::string& name) {
  return CurrentLL ? static_cast<std::int16_t>(CurrentLL->printIsVariableUsed(name)) : 0;
}

std::int16_t IsReportFieldUsed(const std::string& name) {
  return CurrentLL ? static_cast<std::int16_t>(CurrentLL->printIsFieldUsed(name)) : 0;
}

// onlyUsed applies to the column names alone. The VAT variables, ZEITRAUM and BERICHTIGT are
// defined in any case.
void DefineReportVariables(std::int16_t mode, db::Dataset* query, report::IEngine& component, bool onlyUsed) {
  CurrentLL = &component;
  if (mode == kModeVat) {
    defineVatVariables(component);
    return;
  }
  if (mode != kModeClient && mode != kModePostings && mode != kModeAccounts) return;
  // Opened before anything is defined, so a table error reaches the caller with no variable of
  // this call set.
  DataRow row(mode, query);
  if (mode == kModeClient) {
    component.defineVariable("ZEITRAUM", source().periodText());
    component.defineVariable("BERICHTIGT", source().correctedFlag() ? "1" : "0");
  }
  db::Dataset& data = row.data();
  defineColumns(mode, data, !data.isEmpty() && !data.eof(), component, onlyUsed, false);
}

void DefineReportFields(std::int16_t mode, db::Dataset* query, report::IEngine& component, bool onlyUsed) {
  CurrentLL = &component;
  if (mode != kModeClient && mode != kModePostings && mode != kModeAccounts) return;
  DataRow row(mode, query);
  db::Dataset& data = row.data();
  defineColumns(mode, data, !data.isEmpty() && !data.eof(), component, onlyUsed, true);
}

void PrintListReport(std::int16_t mode, const std::string& file, db::Dataset* dataset, report::IEngine& component,
                     std::int16_t target, report::WindowHandle window, ui::MessageService& messages,
                     const ExtraVariables& extra) {
  CurrentLL = &component;
  int records = 0;
  int pages = 0;
  // The used names come from the project, so it is read before the job starts.
  component.loadProject(file);
  DefineReportVariables(kModeClient, dataset, component, true);
  DefineReportVariables(mode, dataset, component, false);
  DefineReportFields(mode, dataset, component, false);
  defineExtra(component, extra);
  component.previewSetTempPath(previewDir());
  // A job that did not start is not ended either, so this path returns without printEnd.
  if (const int r = component.printStart(report::projectTypeOf(report::ProjectKind::List), file, target, 0); r != 0) {
    showPrintError(component, r, messages);
    return;
  }
  component.previewSetTempPath(previewDir());
  component.printSetOption(0, 0x8000);
  // By now the job is running, so leaving the dialog must still end it. No message and no preview
  // follow.
  if (component.printOptionsDialog(window, "Drucken") != 0) {
    component.printEnd(0);
    return;
  }
  // Puts out the variables and opens the first page before any record. A status other than 0 skips
  // the loop below and goes to endJob.
  int status = component.print();
  PrintRows rows(mode, dataset);
  db::Dataset* data = rows.data();
  // The caller's dataset may stand on any record. The list starts from the first, and an open
  // dataset is left where the print stopped.
  if (data) data->first();
  const std::string prefix = prefixOf(mode);
  // The used field names of the project, found once: the per-record definitions
  // are the print's hot loop.
  std::vector<int> used;
  std::vector<std::string> names;
  if (data) {
    for (int i = 0; i < data->fieldCount(); ++i) {
      std::string name = prefix + data->field(i).name();
      if (component.printIsFieldUsed(name) > 0) {
        used.push_back(i);
        names.push_back(std::move(name));
      }
    }
  }
  while (data && !data->eof() && status == 0) {
    for (std::size_t k = 0; k < used.size(); ++k) component.defineField(names[k], ReportText(data->field(used[k])));
    status = component.printFields();
    // The record did not fit. It is not advanced, so after the new page the next pass defines and
    // sends the same one again. pages counts the breaks, so the first break shows 1.
    if (status == report::kPageFull) {
      status = component.print();
      ++pages;
      component.printSetBoxText("nächste Seite: " + std::to_string(pages), 0);
    } else {
      data->next();
      ++records;
      component.printSetBoxText(std::to_string(records) + ". Datensatz", 0);
    }
  }
  endJob(component, status, file, target, window, messages);
}

void PrintCardReport(std::int16_t mode, const std::string& file, db::Dataset* dataset, report::IEngine& component,
                     std::int16_t target, report::WindowHandle window, ui::MessageService& messages,
                     const ExtraVariables& extra) {
  CurrentLL = &component;
  // No project has been loaded at this point, so the engine is not asked for used names and the
  // client columns are all defined.
  DefineReportVariables(kModeClient, dataset, component, false);
  DefineReportVariables(mode, dataset, component, false);
  defineExtra(component, extra);
  if (const int r = component.printStart(report::projectTypeOf(report::ProjectKind::Card), file, target, 0); r != 0) {
    showPrintError(component, r, messages);
    return;
  }
  component.previewSetTempPath(previewDir());
  int status = component.print();
  endJob(component, status, file, target, window, messages);
}
}  // namespace bex::evaluation
