#pragma once
// The report engine with its Qt windows and outputs: printers and PDF files
// through QPainter, the preview, the print dialogs and the designer, every
// dialog through the message service. With BEX_VODI_PRINT_TO set, every job
// writes "<dir>/<project>-<n>.pdf" and its dump "<dir>/<project>-<n>.txt" and
// opens no window, whatever the target.
#include <memory>

#include "platform/report/report_engine.h"
#include "platform/report/report_engine_interface.h"

namespace bex::report {
class QtHost : public Host {
 public:
  int optionsDialog(WindowHandle window, const std::string& title, JobInfo& job) override;
  int printerSetup(WindowHandle window, ProjectKind kind, PrinterSettings& settings) override;
  std::unique_ptr<PageSink> openOutput(const JobInfo& job) override;
  bool jobProgress(const std::string& text, int percent) override;
  bool jobCancelled() override;
  void jobEnded() override;
  void showPreview(WindowHandle window, const std::string& title, const std::vector<Page>& pages) override;
  int design(const DesignRequest& request) override;
  void showMessage(const std::string& text) override;
  char decimalSeparator() override;

 private:
  class JobWindowHolder;
  std::shared_ptr<JobWindowHolder> m_window;
  long long m_lastEvents = 0;
};

// An engine with its own QtHost.
std::unique_ptr<IEngine> createEngine();
}  // namespace bex::report
