#pragma once
// The engine's error numbers. Operations return them (0 = fine); inside the
// engine a ReportError carries the number and the German text that the last-error
// operation hands out.
#include <stdexcept>
#include <string>

namespace bex::report {
inline constexpr int kOk = 0;
inline constexpr int kErrMissing = -1;       // project file not found or unreadable
inline constexpr int kErrSyntax = -2;        // project text malformed; the text names the line
inline constexpr int kErrWrongType = -3;     // project is not of the type asked for
inline constexpr int kErrNotWritable = -4;   // output cannot be written
inline constexpr int kErrJobOpen = -6;       // a print job is running already
inline constexpr int kErrNoJob = -7;         // a print operation without a job
inline constexpr int kErrTooLong = -8;       // the job passed its bound on pages or preview memory
inline constexpr int kErrCancelled = -99;    // the user cancelled the job
inline constexpr int kPageFull = -998;       // the field line did not fit; print the page and repeat

class ReportError : public std::runtime_error {
 public:
  ReportError(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
  int code() const { return m_code; }

 private:
  int m_code;
};
}  // namespace bex::report
