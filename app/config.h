#pragma once
// VODI.CFG: the working context as a text file of exactly 71 lines ended by
// CR LF in the program directory, one value a line: ClientNo, DataDir,
// FiscalYear, ClientDir, InvoicingDataDir, the three collective values, then
// entry i of SalesAccountMap, OrderAccountMap and PaymentAccountMap on lines
// 9 + 3i, 10 + 3i and 11 + 3i (i = 0 .. 20). Integers are plain decimal.
//
// Reading follows text-file reads: an integer skips blanks and line ends
// before it, a text is its line as it stands (empty ones included).
#include <functional>
#include <string>

#include "app/context.h"

namespace bex::app {
inline constexpr int kConfigLineCount = 71;

// "Does this table exist in that directory", answered by the table engine.
using TableExistsCheck = std::function<bool(const std::string& directory, const std::string& table)>;

// Installs the check LoadConfig uses for the year's MWST table. Without one,
// no saved year counts as present and the client list opens.
void setTableExistsCheck(TableExistsCheck check);

// The path of the configuration file: ProgramDir + "/VODI.CFG".
std::string configPath();

// Reads VODI.CFG into CurrentContext(). False when there is no file (the
// context keeps its values) or when DataDir holds no MWST table (the values
// read stay). Throws bex::Error (German, naming the file and line) when the
// name is no regular file (a FIFO, a device), the file cannot be read, its 71
// values do not stand in its first 16 KB, it is shorter than its 71 values,
// holds no number where one belongs or a path longer than its limit; the
// values read before stay.
bool LoadConfig();

// The 71 lines of the context, each ended by CR LF. Throws bex::Error for a
// text value holding a line break or longer than its limit, since it would
// shift or change the lines after it.
std::string configText(const TCurrentContext& context);

// Writes CurrentContext() as VODI.CFG. The file is written beside the old one
// and replaces it only when complete; on any failure the old file stays as it
// was and bex::Error (German) is thrown.
void SaveConfig();
}  // namespace bex::app
