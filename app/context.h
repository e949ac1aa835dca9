#pragma once
// The working context of the run: which client and fiscal year are current,
// where their tables lie, and the settings of the invoicing import. One
// process-wide instance, written by the start-up, the client and fiscal-year
// choice and the import dialog, read by everyone else.
//
// Paths use "/" and never end in "/". A path is at most kMaxPathLength
// characters; a longer one is refused, since a cut path would name another
// directory.
#include <array>
#include <cstdint>
#include <string>

#include "app/file_helpers.h"

namespace bex::app {
inline constexpr std::size_t kMaxInvoicingDirLength = 255;
inline constexpr std::size_t kAccountMapSize = 21;

using AccountMap = std::array<std::int32_t, kAccountMapSize>;

struct TCurrentContext {
  std::string ProgramDir;  // holds VODI.CFG, MANDANT and the templates
  std::string ClientDir;   // ProgramDir + "/" + the client's Verzeichnis
  std::string DataDir;     // ClientDir + "/" + the year's Verzeichnis: every table of the year
  std::int32_t ClientNo = 0;
  std::int32_t FiscalYear = 0;
  std::string ProductName;
  std::string ReleaseText;
  std::string ProgramTitle;      // main-window caption, close question, about box
  std::string InvoicingDataDir;  // data directory of the invoicing or till program
  std::int16_t OrderDllState = 0;  // imports are refused while it is 0 or less
  std::int32_t CollectiveCustomerAccount = 0;
  std::int32_t CollectiveSupplierAccount = 0;
  std::int32_t UseCollectiveAccounts = 0;  // non-zero: book onto the collective accounts
  // List positions in the import dialog's combo boxes, not account numbers.
  AccountMap SalesAccountMap{};
  AccountMap OrderAccountMap{};
  AccountMap PaymentAccountMap{};
};

// The one context of the run.
TCurrentContext& CurrentContext();

// A table that is never opened: it only carries a directory (and a table
// name) to the data forms, which copy it before they open their own tables.
struct TPathHolder {
  std::string DatabaseName;  // the directory
  std::string TableName;
};

struct TPathHolders {
  TPathHolder Tbl_Manandt;                           // the year directory
  TPathHolder Tbl_Vodi{"", "MANDANT.DB"};            // the program directory
  TPathHolder Tbl_Mandant_Echt{"", "BU_JAHR.DB"};    // the client directory
};

// The holders of the main window. Data forms take their directory from here,
// not from DataDir itself; only SetDatabasePaths changes them.
TPathHolders& PathHolders();

// The refusal of year work while no client, and so no fiscal year, is chosen.
inline constexpr const char* kNoClientChosen =
    "Sie haben noch keinen Mandanten ausgewählt!\n"
    "Wählen Sie einen vorhandenen Mandanten aus oder\n"
    "legen Sie eine neue Firma an!";

// The year directory a form works in, unchanged; throws bex::Error
// (kNoClientChosen) while it is empty, so that a form opened before any client
// is chosen says what is missing instead of naming an empty folder.
const std::string& ChosenYearDir(const std::string& directory);

// Sets every start value of the context: the product texts and title,
// ProgramDir from programDirectory(), InvoicingDataDir = $HOME/BEXFAKT,
// OrderDllState 1, maps and collective values 0; ClientDir, DataDir, ClientNo
// and FiscalYear are cleared. Throws bex::Error (German) when the program
// directory is unknown or longer than kMaxPathLength characters.
void InitGlobals();

// Tbl_Manandt := directory, Tbl_Vodi := ProgramDir, Tbl_Mandant_Echt :=
// ClientDir. Throws bex::Error, holders unchanged, for a directory longer than
// kMaxPathLength characters.
void SetDatabasePaths(const std::string& directory);
}  // namespace bex::app
