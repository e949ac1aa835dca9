/*
 * Stands in for the windows and output targets behind the engine, so a test can run a job without
 * a screen or printer. Several calls append short entries to log in the order they arrive, and
 * openOutput hands out a sink that writes into a record kept in outputs. Afterwards the test reads
 * log, messages and outputs.
 */
#pragma once
// A host for engine tests: records what the engine asks of it and answers from
// fields the test sets; its outputs keep their pages.
#include <memory>
#include <string>
#include <vector>

#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"

namespace bex::report::test {
class FakeHost : public Host {
 public:
  // Shared with its sink, so pages and end flags can still be read after the engine has destroyed
  // the sink.
  struct Output {
    JobInfo job;
    std::vector<Page> pages;
    bool finished = false;
    bool aborted = false;
  };

  int optionsDialog(WindowHandle, const std::string& title, JobInfo&) override {
    log.push_back("options " + title);
    return optionsAnswer;
  }
  int printerSetup(WindowHandle, ProjectKind, PrinterSettings& s) override {
    log.push_back("setup");
    // As with a dialog that was not confirmed, an answer other than 0 leaves the settings
    // untouched.
    if (setupAnswer == 0) s = setupResult;
    return setupAnswer;
  }
  std::unique_ptr<PageSink> openOutput(const JobInfo& job) override {
    // Logged before the failure, so a refused open shows in log though not in outputs.
    log.push_back("open " + std::to_string(job.target));
    if (outputFails) throw ReportError(kErrNotWritable, "Die Ausgabe kann nicht geschrieben werden.");
    outputs.push_back(std::make_shared<Output>());
    outputs.back()->job = job;
    return std::make_unique<Sink>(outputs.back());
  }
  bool jobProgress(const std::string& text, int) override {
    log.push_back("box " + text);
    // With cancelAfterBoxes at 2 the first text brings it to 1 and goes on, the second to 0 and
    // cancels. The default of -1 moves away from 0, so it does not cancel.
    return --cancelAfterBoxes == 0;
  }
  bool jobCancelled() override { return false; }
  void jobEnded() override { log.push_back("ended"); }
  void showPreview(WindowHandle, const std::string&, const std::vector<Page>& pages) override {
    log.push_back("preview " + std::to_string(pages.size()));
  }
  int design(const DesignRequest& r) override {
    log.push_back("design " + r.title + " " + std::to_string(r.variables.entries().size()) + "/" +
                  std::to_string(r.fields.entries().size()));
    return 0;
  }
  void showMessage(const std::string& text) override { messages.push_back(text); }
  char decimalSeparator() override { return ','; }

  std::vector<std::string> log;
  std::vector<std::string> messages;
  std::vector<std::shared_ptr<Output>> outputs;
  int optionsAnswer = 0;
  int setupAnswer = 0;
  PrinterSettings setupResult;
  bool outputFails = false;
  int cancelAfterBoxes = -1;  // cancel on that many job-window texts

 private:
  class Sink : public PageSink {
   public:
    explicit Sink(std::shared_ptr<Output> out) : m_out(std::move(out)) {}
    void addPage(Page p) override { m_out->pages.push_back(std::move(p)); }
    void finish() override { m_out->finished = true; }
    void abort() noexcept override { m_out->aborted = true; }

   private:
    std::shared_ptr<Output> m_out;
  };
};
}  // namespace bex::report::test
