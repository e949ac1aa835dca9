#pragma once
// The engine itself, free of any window system: it keeps the definitions,
// reads projects, lays pages out and hands them to the output its host opens.
// The host (the Qt part, or a test double) brings the dialogs, the outputs and
// the messages.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/report/definitions.h"
#include "platform/report/display_list.h"
#include "platform/report/layouter.h"
#include "platform/report/printer_file.h"
#include "platform/report/project.h"
#include "platform/report/report_engine_interface.h"

namespace bex::report {
// No job prints more pages; a preview keeps at most so many bytes of pages.
inline constexpr int kMaxJobPages = 10000;
inline constexpr std::size_t kMaxPreviewBytes = 256u * 1024 * 1024;

struct JobLimits {
  int pages = kMaxJobPages;
  std::size_t previewBytes = kMaxPreviewBytes;
};

inline constexpr const char* kRowCutMessage =
    "Ein Datensatz war zu hoch für die Seite und wurde abgeschnitten gedruckt.";

struct JobInfo {
  std::string projectFile;
  ProjectKind kind = ProjectKind::List;
  int target = kTargetPrinter;
  PrinterSettings printer;  // from the printer file; the options dialog may change it
  double pageWidth = 210;   // mm, the project's paper
  double pageHeight = 297;
};

struct DesignRequest {
  WindowHandle window = nullptr;
  std::string title;
  ProjectKind kind = ProjectKind::List;
  std::string file;
  const Definitions& variables;
  const Definitions& fields;
};

class Host {
 public:
  virtual ~Host() = default;
  // 0 when confirmed; may change job.printer for this job.
  virtual int optionsDialog(WindowHandle window, const std::string& title, JobInfo& job) = 0;
  // 0 when confirmed (settings changed in place), non-zero when cancelled.
  virtual int printerSetup(WindowHandle window, ProjectKind kind, PrinterSettings& settings) = 0;
  // Where the pages of a job go; called when the first page is finished.
  // Throws ReportError(kErrNotWritable) when the output cannot be opened.
  virtual std::unique_ptr<PageSink> openOutput(const JobInfo& job) = 0;
  // Shows the job window with the text; true when the user has asked to cancel.
  virtual bool jobProgress(const std::string& text, int percent) = 0;
  // True when the user has asked to cancel (lets pending window events run).
  virtual bool jobCancelled() = 0;
  virtual void jobEnded() = 0;
  virtual void showPreview(WindowHandle window, const std::string& title, const std::vector<Page>& pages) = 0;
  virtual int design(const DesignRequest& request) = 0;
  virtual void showMessage(const std::string& text) = 0;
  // The decimal separator that sums print with.
  virtual char decimalSeparator() = 0;
};

class Engine : public IEngine {
 public:
  explicit Engine(Host& host, JobLimits limits = {});
  ~Engine() override;

  int defineVariableStart() override;
  int defineFieldStart() override;
  int defineVariable(const std::string& name, const std::string& contents, std::uint32_t type = kTextType,
                     const std::string& extra = {}) override;
  int defineField(const std::string& name, const std::string& contents, std::uint32_t type = kTextType,
                  const std::string& extra = {}) override;
  int printIsVariableUsed(const std::string& name) override;
  int printIsFieldUsed(const std::string& name) override;
  int loadProject(const std::string& file) override;
  int design(WindowHandle window, const std::string& title, int projectType, const std::string& file) override;
  int printerSetup(WindowHandle window, int projectType, const std::string& file) override;
  int printStart(int projectType, const std::string& file, int target, int reserved) override;
  int printSetOption(int option, int value) override;
  int printOptionsDialog(WindowHandle window, const std::string& title) override;
  int print() override;
  int printFields() override;
  int printSetBoxText(const std::string& text, int percent) override;
  int printEnd(int reserved) override;
  int previewSetTempPath(const std::string& directory) override;
  int previewDisplay(const std::string& file, const std::string& directory, WindowHandle window) override;
  int previewDelete(const std::string& file, const std::string& directory) override;
  std::string getErrorText() override;

  const Definitions& variables() const { return m_variables; }
  const Definitions& fields() const { return m_fields; }
  const std::vector<Page>& previewPages() const { return m_preview; }
  bool jobOpen() const { return m_job != nullptr; }

 private:
  struct Job;
  struct UsedNames {
    std::set<std::string> variables;
    std::set<std::string> fields;
  };
  int fail(int code, const std::string& text);
  int fail(const std::exception& e);
  // The state a print step may go on from: 0, or the error that ended the job.
  int jobState();
  static UsedNames usedNamesOf(const Project& project);

  Host& m_host;
  JobLimits m_limits;
  Definitions m_variables;
  Definitions m_fields;
  std::optional<UsedNames> m_loaded;
  std::unique_ptr<Job> m_job;
  std::vector<Page> m_preview;
  std::string m_error;
};
}  // namespace bex::report
