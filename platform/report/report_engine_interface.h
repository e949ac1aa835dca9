#pragma once
// The report engine as the program calls it: define variables and fields by
// name with text contents, ask which names a project uses, design, set up the
// printer, and run a print job step by step (start, options, pages, field
// lines, end) with a preview kept in memory. Every operation returns 0 or a
// negative error number (report_error.h) unless it says otherwise; the text of
// the last error comes from getErrorText().
//
// Project types: 1 label, 2 list, 3 card. Targets: 256 printer, 512 preview.
#include <cstdint>
#include <string>

namespace bex::report {
inline constexpr std::uint32_t kTextType = 0x10000000;  // the only type; type codes are ignored
inline constexpr int kTargetPrinter = 256;
inline constexpr int kTargetPreview = 512;
inline constexpr std::size_t kMaxErrorText = 200;  // characters

// The calling window (a QWidget* in the Qt part), or nullptr.
using WindowHandle = void*;

class IEngine {
 public:
  virtual ~IEngine() = default;

  // Fresh sets of variable / field definitions.
  virtual int defineVariableStart() = 0;
  virtual int defineFieldStart() = 0;
  // Defining a name again replaces its contents.
  virtual int defineVariable(const std::string& name, const std::string& contents,
                             std::uint32_t type = kTextType, const std::string& extra = {}) = 0;
  virtual int defineField(const std::string& name, const std::string& contents,
                          std::uint32_t type = kTextType, const std::string& extra = {}) = 0;
  // The project of the running job, else the one loadProject read, uses the name:
  // 1 yes, 0 no (also with no project at all).
  virtual int printIsVariableUsed(const std::string& name) = 0;
  virtual int printIsFieldUsed(const std::string& name) = 0;
  // Reads a project so that its used names can be asked before a job starts.
  virtual int loadProject(const std::string& file) = 0;

  // The layout designer on the file, with the current definitions as samples.
  virtual int design(WindowHandle window, const std::string& title, int projectType,
                     const std::string& file) = 0;
  // The printer set-up of the project; confirmed settings go into its printer file.
  virtual int printerSetup(WindowHandle window, int projectType, const std::string& file) = 0;

  // Starts a job: kErrMissing, kErrSyntax, kErrWrongType, kErrJobOpen on failure.
  virtual int printStart(int projectType, const std::string& file, int target, int reserved) = 0;
  virtual int printSetOption(int option, int value) = 0;
  // The print options; 0 when confirmed, else the job should be ended.
  virtual int printOptionsDialog(WindowHandle window, const std::string& title) = 0;
  // A page with the page objects from the variables; 0 = go on.
  virtual int print() = 0;
  // One field line; kPageFull when it did not fit (print() and send it again).
  virtual int printFields() = 0;
  // The job window's text; its "Abbruch" makes the next print()/printFields() give kErrCancelled.
  virtual int printSetBoxText(const std::string& text, int percent) = 0;
  // Ends the job: the output is completed, or dropped when the job failed or was cancelled.
  virtual int printEnd(int reserved) = 0;

  // The preview is kept in memory; the directory is accepted and not used.
  virtual int previewSetTempPath(const std::string& directory) = 0;
  virtual int previewDisplay(const std::string& file, const std::string& directory, WindowHandle window) = 0;
  virtual int previewDelete(const std::string& file, const std::string& directory) = 0;

  // The last error's text, at most kMaxErrorText characters.
  virtual std::string getErrorText() = 0;
};
}  // namespace bex::report
