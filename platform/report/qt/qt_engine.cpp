/*
 * Connects the report engine to Qt: the engine calls back into QtHost for dialogs, outputs,
 * progress and preview, and EngineWithHost bundles both behind IEngine. For a job, the options
 * dialog fills the job's printer settings, openOutput() turns them into a sink, jobProgress() and
 * jobCancelled() run while pages are made, and jobEnded() removes the job window.
 * printToDirectory() is asked first in each of the print callbacks that could open a window, so an
 * unattended run stays silent.
 */
#include "platform/report/qt/qt_engine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <filesystem>

#include "platform/intl/regional_settings.h"
#include "platform/report/qt/designer.h"
#include "platform/report/report_error.h"
#include "platform/report/qt/outputs.h"
#include "platform/report/qt/print_dialogs.h"
#include "platform/ui/message_service.h"

namespace bex::report {
namespace {
// The handle must stem from a QWidget pointer, as the cast is not checked. Null stays null and
// gives a dialog without a parent.
QWidget* widgetOf(WindowHandle w) { return static_cast<QWidget*>(w); }

// Milliseconds since the first call in this process, which itself returns about 0. Good for
// differences only, not as a time of day.
long long nowMs() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

class EngineWithHost : public IEngine {
 public:
  EngineWithHost() : m_engine(m_host) {}
  int defineVariableStart() override { return m_engine.defineVariableStart(); }
  int defineFieldStart() override { return m_engine.defineFieldStart(); }
  int defineVariable(const std::string& n, const std::string& c, std::uint32_t t, const std::string& e) override {
    return m_engine.defineVariable(n, c, t, e);
  }
  int defineField(const std::string& n, const std::string& c, std::uint32_t t, const std::string& e) override {
    return m_engine.defineField(n, c, t, e);
  }
  int printIsVariableUsed(const std::string& n) override { return m_engine.printIsVariableUsed(n); }
  int printIsFieldUsed(const std::string& n) override { return m_engine.printIsFieldUsed(n); }
  int loadProject(const std::string& f) override { return m_engine.loadProject(f); }
  int design(WindowHandle w, const std::string& t, int type, const std::string& f) override {
    return m_engine.design(w, t, type, f);
  }
  int printerSetup(WindowHandle w, int type, const std::string& f) override {
    return m_engine.printerSetup(w, type, f);
  }
  int printStart(int type, const std::string& f, int target, int r) override {
    return m_engine.printStart(type, f, target, r);
  }
  int printSetOption(int o, int v) override { return m_engine.printSetOption(o, v); }
  int printOptionsDialog(WindowHandle w, const std::string& t) override { return m_engine.printOptionsDialog(w, t); }
  int print() override { return m_engine.print(); }
  int printFields() override { return m_engine.printFields(); }
  int printSetBoxText(const std::string& t, int p) override { return m_engine.printSetBoxText(t, p); }
  int printEnd(int r) override { return m_engine.printEnd(r); }
  int previewSetTempPath(const std::string& d) override { return m_engine.previewSetTempPath(d); }
  int previewDisplay(const std::string& f, const std::string& d, WindowHandle w) override {
    return m_engine.previewDisplay(f, d, w);
  }
  int previewDelete(const std::string& f, const std::string& d) override { return m_engine.previewDelete(f, d); }
  std::string getErrorText() override { return m_engine.getErrorText(); }

 private:
  // Must be declared before m_engine: members are built in this order and destroyed in reverse, so
  // the host exists for as long as the engine that was given it.
  QtHost m_host;
  Engine m_engine;
};
}  // namespace

// The job window may also be destroyed by Qt together with its parent. The QPointer then turns
// null and the delete does nothing, instead of deleting twice.
class QtHost::JobWindowHolder {
 public:
  QPointer<JobWindow> window;
  ~JobWindowHolder() { delete window.data(); }
};

// Returns 0 to go on and 1 when the user cancelled. job.printer is written at the very end, so
// cancelling the file dialog after accepting the options leaves the job as it was.
int QtHost::optionsDialog(WindowHandle window, const std::string& title, JobInfo& job) {
  if (printToDirectory()) return 0;
  if (job.target == kTargetPreview) return 0;
  PrintOptionsDialog dialog(widgetOf(window), title, job.printer);
  if (bex::ui::messages().execModal(dialog) != QDialog::Accepted) return 1;
  PrinterSettings chosen = dialog.chosen();
  if (chosen.name == kPdfPrinterName) {
    std::string suggestion = chosen.file;
    // Without a remembered file the project's name is used: "LISTE.LST" suggests "LISTE.pdf" in
    // the same directory.
    if (suggestion.empty()) suggestion = std::filesystem::path(job.projectFile).replace_extension(".pdf").string();
    chosen.file = askPdfFile(widgetOf(window), suggestion);
    if (chosen.file.empty()) return 1;
  }
  job.printer = chosen;
  return 0;
}

int QtHost::printerSetup(WindowHandle window, ProjectKind, PrinterSettings& settings) {
  // Reports a cancelled dialog, so settings stays untouched.
  if (printToDirectory()) return 1;
  PrinterSetupDialog dialog(widgetOf(window), settings);
  if (bex::ui::messages().execModal(dialog) != QDialog::Accepted) return 1;
  settings = dialog.chosen();
  return 0;
}

// The order of the tests matters: the print-to directory wins over the target, so even a preview
// job is written to files. Otherwise a preview gets no sink, and nullptr is the regular answer
// there.
std::unique_ptr<PageSink> QtHost::openOutput(const JobInfo& job) {
  if (const std::optional<std::string> dir = printToDirectory()) {
    // Taken once for both files, so the PDF and its dump carry the same number.
    const std::string base = nextPrintToBase(*dir, job.projectFile);
    return bothOutputs(openPdfOutput(base + ".pdf", job.pageWidth, job.pageHeight, job.printer.offsetX,
                                     job.printer.offsetY),
                       openDumpOutput(base + ".txt"));
  }
  if (job.target == kTargetPreview) return nullptr;
  if (job.printer.name == kPdfPrinterName) {
    std::string file = job.printer.file;
    if (file.empty()) file = std::filesystem::path(job.projectFile).replace_extension(".pdf").string();
    return openPdfOutput(file, job.pageWidth, job.pageHeight, job.printer.offsetX, job.printer.offsetY);
  }
  return openPrinterOutput(job.printer);
}

// Returns true when the job should stop. The window is created at the first report of progress,
// and again if it vanished with its parent in the meantime.
bool QtHost::jobProgress(const std::string& text, int) {
  if (printToDirectory()) return false;
  if (!m_window) m_window = std::make_shared<JobWindowHolder>();
  if (!m_window->window) {
    m_window->window = new JobWindow(QApplication::activeWindow());
    m_window->window->show();
  }
  m_window->window->setText(text);
  return jobCancelled();
}

bool QtHost::jobCancelled() {
  if (!m_window || !m_window->window) return false;
  // Window events a few times a second: a click on "Abbruch" is seen, a long
  // list does not pay for an event loop per line.
  const long long now = nowMs();
  if (now - m_lastEvents >= 50) {
    // Noted before the events run, so a handler that comes back here within 50 ms does not start a
    // nested round. With the last round at 100, a call at 149 skips the events and one at 150 runs
    // them.
    m_lastEvents = now;
    QApplication::processEvents();
  }
  // Tested again because the events just processed may have ended the job or destroyed the window.
  return m_window->window && m_window->window->cancelled();
}

// Deletes the window, and with it the cancel flag; the next job starts with a fresh one.
void QtHost::jobEnded() { m_window.reset(); }

void QtHost::showPreview(WindowHandle window, const std::string& title, const std::vector<Page>& pages) {
  if (printToDirectory()) return;
  // The title may be a full path; "/tmp/LISTE.LST" is shown as "LISTE.LST".
  showPreviewDialog(widgetOf(window), std::filesystem::path(title).filename().string(), pages);
}

// Returns 0 however the designer was closed, saved or not. A ReportError becomes its code; other
// exceptions pass through to the caller.
int QtHost::design(const DesignRequest& request) {
  try {
    TDesigner designer(widgetOf(request.window), request);
    bex::ui::messages().execModal(designer);
    return 0;
  } catch (const ReportError& e) {
    // The designer's callers go on without asking; the refusal is shown here.
    showMessage(e.what());
    return e.code();
  }
}

void QtHost::showMessage(const std::string& text) { bex::ui::messages().showMessage(text); }

char QtHost::decimalSeparator() { return bex::intl::settings().decimalSeparator; }

std::unique_ptr<IEngine> createEngine() { return std::make_unique<EngineWithHost>(); }
}  // namespace bex::report
