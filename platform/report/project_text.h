#pragma once
// The line-based text form of a project (UTF-8; docs/report-format.md):
//   BEXREPORT 1 LIST
//   TEXT 15 10 120 6 SIZE 12 BOLD "Buchungsjournal {ZEITRAUM}"
//   TABLE 15 30 180 250 ROW 4.5 HEAD 6
//   COLUMN 20 RIGHT SUM "Brutto" "{BUCHUNG_Brutto}"
//   END
// Reading never trusts the text: numbers and counts are bounded, and every
// fault is a ReportError(kErrSyntax) whose German text names the line.
#include <optional>
#include <string>

#include "platform/report/project.h"

namespace bex::report {
inline constexpr std::size_t kMaxProjectBytes = 4 * 1024 * 1024;

// Throws ReportError(kErrSyntax, "Fehler in Zeile <n>: <what>").
Project parseProject(const std::string& text);
// The canonical text of a project; parseProject gives the same project back.
std::string writeProject(const Project& project);

// The text of the file, nothing when there is none. Throws ReportError(kErrMissing)
// for a name that is no regular file or a file that cannot be read, and
// ReportError(kErrSyntax) for one past kMaxProjectBytes.
std::optional<std::string> readProjectText(const std::string& path);
// Reads the file. Throws ReportError(kErrMissing) when there is none, else as
// readProjectText and parseProject.
Project loadProjectFile(const std::string& path);
// The text of a new project of that kind: the start of a design.
std::string skeletonProject(ProjectKind kind);
}  // namespace bex::report
