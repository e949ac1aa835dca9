/*
 * Runs one print job at a time: printStart() reads the project and printer settings and builds a
 * sink and a layouter, print() and printFields() drive the layouter, and printEnd() completes or
 * drops the output. Pages go from the layouter through LazySink to the host's output and, for a
 * preview, also into m_preview, which outlives the job. Caught exceptions become an error number
 * and a text in m_error. A cancel or a failed print step sticks in the job's state, so later steps
 * return it and lay out nothing more.
 */
#include "platform/report/report_engine.h"

#include "platform/report/project_text.h"
#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/report/report_error.h"

namespace bex::report {
namespace {
// Opens the host's output only when the first page is done: the options
// dialog, which comes after the start, decides where the pages go.
class LazySink : public PageSink {
 public:
  LazySink(Host& host, const JobInfo& info, std::vector<Page>* keep, JobLimits limits)
      : m_host(host), m_info(info), m_keep(keep), m_limits(limits) {}
  void addPage(Page page) override {
    // Counted before anything is passed on: with a limit of 10000, page 10001 throws and the
    // output has received 10000.
    if (++m_pages > m_limits.pages)
      throw ReportError(kErrTooLong, "Der Druck wurde nach " + std::to_string(m_limits.pages) +
                                         " Seiten abgebrochen: mehr Seiten druckt ein Auftrag nicht.");
    if (m_keep) {
      // The new page is counted before it is stored, so the estimated size of the preview stays
      // within the limit and the message gives the number of pages already kept.
      m_kept += bytesOf(page);
      if (m_kept > m_limits.previewBytes)
        throw ReportError(kErrTooLong, "Die Vorschau wurde nach " + std::to_string(m_pages - 1) +
                                           " Seiten abgebrochen: mehr Seiten fasst sie nicht. Bitte drucken Sie auf "
                                           "einen Drucker oder in eine PDF-Datei.");
    }
    if (!m_out) m_out = m_host.openOutput(m_info);
    // The copy for the preview has to come before the move below, which gives the page's contents
    // away.
    if (m_keep) m_keep->push_back(page);
    if (m_out) m_out->addPage(std::move(page));
  }
  void finish() override {
    if (m_out) m_out->finish();
  }
  void abort() noexcept override {
    if (m_out) m_out->abort();
  }

 private:
  // What a kept page holds, roughly.
  static std::size_t bytesOf(const Page& page) {
    std::size_t n = sizeof(Page) + page.lines.size() * sizeof(LineItem) + page.boxes.size() * sizeof(BoxItem);
    for (const TextItem& t : page.texts) n += sizeof(TextItem) + t.text.capacity();
    return n;
  }

  Host& m_host;
  // A reference, so that what the options dialog changes in the job's info is seen when the output
  // is opened with the first page.
  const JobInfo& m_info;
  std::vector<Page>* m_keep;
  std::unique_ptr<PageSink> m_out;
  JobLimits m_limits;
  int m_pages = 0;
  std::size_t m_kept = 0;
};

std::string kindWord(ProjectKind k) {
  switch (k) {
    case ProjectKind::List: return "Liste";
    case ProjectKind::Card: return "Karte";
    case ProjectKind::Label: return "Etikett";
  }
  return {};
}
}  // namespace

// Lives from printStart() to printEnd(). Members are destroyed from the bottom up, so the layouter
// goes before the sink and project it was built from. The sink refers to info, so a Job is passed
// on by its pointer, which keeps its address.
struct Engine::Job {
  JobInfo info;
  Project project;
  UsedNames used;
  std::unique_ptr<LazySink> sink;
  std::unique_ptr<Layouter> layouter;
  int state = kOk;
};

Engine::Engine(Host& host, JobLimits limits) : m_host(host), m_limits(limits) {}

Engine::~Engine() {
  if (m_job && m_job->sink) m_job->sink->abort();
}

int Engine::fail(int code, const std::string& text) {
  m_error = text;
  return code;
}

// A ReportError brings its own number; any other exception counts as kErrNotWritable, with the
// text from userMessage().
int Engine::fail(const std::exception& e) {
  if (const auto* r = dynamic_cast<const ReportError*>(&e)) return fail(r->code(), r->what());
  return fail(kErrNotWritable, bex::userMessage(e));
}

Engine::UsedNames Engine::usedNamesOf(const Project& project) {
  UsedNames u;
  for (const std::string& n : Layouter::variableNames(project)) u.variables.insert(n);
  for (const std::string& n : Layouter::fieldNames(project)) u.fields.insert(n);
  return u;
}

int Engine::defineVariableStart() {
  m_variables.clear();
  return kOk;
}

int Engine::defineFieldStart() {
  m_fields.clear();
  return kOk;
}

int Engine::defineVariable(const std::string& name, const std::string& contents, std::uint32_t,
                           const std::string&) {
  m_variables.define(name, contents);
  return kOk;
}

int Engine::defineField(const std::string& name, const std::string& contents, std::uint32_t, const std::string&) {
  m_fields.define(name, contents);
  return kOk;
}

int Engine::printIsVariableUsed(const std::string& name) {
  // A running job goes before the project from loadProject(). The name is looked up in the form
  // compareName() gives, which is how "titel" finds TITEL.
  const UsedNames* u = m_job ? &m_job->used : m_loaded ? &*m_loaded : nullptr;
  return u && u->variables.count(compareName(name)) ? 1 : 0;
}

int Engine::printIsFieldUsed(const std::string& name) {
  const UsedNames* u = m_job ? &m_job->used : m_loaded ? &*m_loaded : nullptr;
  return u && u->fields.count(compareName(name)) ? 1 : 0;
}

int Engine::loadProject(const std::string& file) {
  // Forgotten first, so a failed load leaves no names of an earlier project behind.
  m_loaded.reset();
  try {
    m_loaded = usedNamesOf(loadProjectFile(file));
    return kOk;
  } catch (const std::exception& e) {
    return fail(e);
  }
}

int Engine::design(WindowHandle window, const std::string& title, int projectType, const std::string& file) {
  const std::optional<ProjectKind> kind = kindOfProjectType(projectType);
  if (!kind) return fail(kErrWrongType, "Unbekannter Projekttyp " + std::to_string(projectType) + ".");
  try {
    return m_host.design({window, title, *kind, file, m_variables, m_fields});
  } catch (const std::exception& e) {
    return fail(e);
  }
}

int Engine::printerSetup(WindowHandle window, int projectType, const std::string& file) {
  const std::optional<ProjectKind> kind = kindOfProjectType(projectType);
  if (!kind) return fail(kErrWrongType, "Unbekannter Projekttyp " + std::to_string(projectType) + ".");
  const std::string printerFile = printerFileOf(file);
  if (printerFile.empty()) return fail(kErrMissing, "Die Projektdatei " + file + " hat keine Endung.");
  try {
    PrinterSettings settings = readPrinterSettings(printerFile);
    // A cancelled dialog is no error: the caller gets kOk and the printer file stays as it was.
    if (m_host.printerSetup(window, *kind, settings) != 0) return kOk;
    writePrinterSettings(printerFile, settings);
    return kOk;
  } catch (const std::exception& e) {
    return fail(e);
  }
}

int Engine::printStart(int projectType, const std::string& file, int target, int) {
  // Refused ahead of the catch below, which would clear the definitions the running job still
  // uses.
  if (m_job) return fail(kErrJobOpen, "Es läuft schon ein Druckauftrag.");
  auto job = std::make_unique<Job>();
  try {
    const std::optional<ProjectKind> kind = kindOfProjectType(projectType);
    if (!kind) throw ReportError(kErrWrongType, "Unbekannter Projekttyp " + std::to_string(projectType) + ".");
    job->project = loadProjectFile(file);
    if (job->project.kind != *kind)
      throw ReportError(kErrWrongType, "Das Projekt " + file + " ist keine " + kindWord(*kind) + ".");
    job->info.printer = readPrinterSettings(printerFileOf(file));
  } catch (const std::exception& e) {
    m_variables.clear();
    m_fields.clear();
    return fail(e);
  }
  job->used = usedNamesOf(job->project);
  job->info.projectFile = file;
  job->info.kind = job->project.kind;
  job->info.target = target == kTargetPreview ? kTargetPreview : kTargetPrinter;
  job->info.pageWidth = job->project.pageWidth;
  job->info.pageHeight = job->project.pageHeight;
  // The former preview is dropped only now that project and printer settings are read; a start
  // that failed above keeps it.
  m_preview.clear();
  job->sink = std::make_unique<LazySink>(m_host, job->info,
                                         job->info.target == kTargetPreview ? &m_preview : nullptr, m_limits);
  job->layouter = std::make_unique<Layouter>(job->project, *job->sink, m_host.decimalSeparator());
  m_job = std::move(job);
  return kOk;
}

int Engine::printSetOption(int, int) { return kOk; }

int Engine::printOptionsDialog(WindowHandle window, const std::string& title) {
  if (!m_job) return fail(kErrNoJob, "Es läuft kein Druckauftrag.");
  try {
    return m_host.optionsDialog(window, title, m_job->info);
  } catch (const std::exception& e) {
    return fail(e);
  }
}

int Engine::jobState() {
  if (!m_job) return fail(kErrNoJob, "Es läuft kein Druckauftrag.");
  // The host is asked only while the job has no error, so an earlier error keeps its code and
  // text.
  if (m_job->state == kOk && m_host.jobCancelled()) {
    m_job->state = fail(kErrCancelled, "Der Druck wurde abgebrochen.");
  }
  return m_job->state;
}

int Engine::print() {
  if (const int s = jobState(); s != kOk) return s;
  try {
    m_job->layouter->printPage(m_variables);
    return kOk;
  } catch (const std::exception& e) {
    return m_job->state = fail(e);
  }
}

int Engine::printFields() {
  if (const int s = jobState(); s != kOk) return s;
  try {
    // The row's result, such as kPageFull, is returned but not stored in the state: a full page
    // does not end the job.
    return m_job->layouter->printRow(m_variables, m_fields);
  } catch (const std::exception& e) {
    return m_job->state = fail(e);
  }
}

int Engine::printSetBoxText(const std::string& text, int percent) {
  if (!m_job) return fail(kErrNoJob, "Es läuft kein Druckauftrag.");
  // The host is called first, so the text is shown even after an error. A cancel is only noted
  // here; this call still returns kOk.
  if (m_host.jobProgress(text, percent) && m_job->state == kOk)
    m_job->state = fail(kErrCancelled, "Der Druck wurde abgebrochen.");
  return kOk;
}

int Engine::printEnd(int) {
  if (!m_job) return fail(kErrNoJob, "Es läuft kein Druckauftrag.");
  // Taken out of the engine first, so no job is open from here on, whatever fails below, and the
  // Job is freed on return.
  std::unique_ptr<Job> job = std::move(m_job);
  int result = job->state;
  if (result == kOk) {
    try {
      // The layouter ends before the sink it writes to is completed. It still needs the variables,
      // which are therefore cleared only further down.
      job->layouter->finish(m_variables);
      job->sink->finish();
    } catch (const std::exception& e) {
      result = fail(e);
    }
  }
  // Also reached when finishing failed just above, so the incomplete output and the preview pages
  // are dropped together.
  if (result != kOk) {
    job->sink->abort();
    m_preview.clear();
  }
  m_host.jobEnded();
  m_variables.clear();
  m_fields.clear();
  if (result == kOk && job->layouter->somethingCut()) m_host.showMessage(kRowCutMessage);
  return result;
}

int Engine::previewSetTempPath(const std::string&) { return kOk; }

int Engine::previewDisplay(const std::string& file, const std::string&, WindowHandle window) {
  try {
    m_host.showPreview(window, file, m_preview);
    return kOk;
  } catch (const std::exception& e) {
    return fail(e);
  }
}

int Engine::previewDelete(const std::string&, const std::string&) {
  m_preview.clear();
  m_preview.shrink_to_fit();
  return kOk;
}

// m_error keeps the full text; it is cut only here, by characters and not by bytes.
std::string Engine::getErrorText() { return firstCharacters(m_error, kMaxErrorText); }
}  // namespace bex::report
