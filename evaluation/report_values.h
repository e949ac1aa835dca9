#pragma once
// Report values and text templates. A report value name is "UST." + box +
// "N" (base) or "S" (tax), "FIRMA." + a column of the current client's MANDANT
// row, "ZEITRAUM" or "BERICHTIGT", optionally followed by "." and a width
// (positive: left-aligned, negative: right-aligned, cut to the width). A text
// template is a text file of the program directory whose "{name}" placeholders
// are replaced line by line; the program never writes templates.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bex::evaluation {
struct EvaluationState;

// Where "FIRMA." values come from: MANDANT of the program directory, row Mandant = clientNo.
struct ClientSource {
  std::string programDir;
  std::int32_t clientNo = 0;
};
// ProgramDir and ClientNo of the working context.
ClientSource currentClient();

// The text of a report value name (blanks around it ignored, letters compared
// in upper case); the empty text for a name it does not know, a box outside
// 0..100 or a box that is no number. VAT values are FormatReal with 2 (tax) or
// 0 (base) decimals, right-aligned in 10 characters, empty for zero while
// state.SuppressZero is set. "FIRMA." gives the column's display text, empty
// when the client has no row; throws bex::Error "Feld '<name>' nicht gefunden."
// for a column MANDANT lacks. Widths count characters; the fill is at most 46
// blanks.
std::string GetReportValue(std::string_view name, const EvaluationState& state, const ClientSource& client);

// Replaces lines with the template fileName of the program directory (the
// name compared case-insensitively), each placeholder replaced through
// GetReportValue; no lines when the file is missing. The file is UTF-8, else
// read as Windows-1252; a CR before the line end is dropped; lines are cut to
// 255 characters. A value that holds a placeholder is expanded again, within
// the 255 characters. Throws bex::Error when the file cannot be read, and as
// GetReportValue does; lines then holds the lines before the failing one.
void LoadTemplateText(const std::string& fileName, std::vector<std::string>& lines, const EvaluationState& state,
                      const ClientSource& client);
}  // namespace bex::evaluation
