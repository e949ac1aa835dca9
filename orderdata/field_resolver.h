#pragma once
// The invoicing program's form variables, such as "{KUNDEN.NAME}" or
// "{AUFTRAG.DATUM}", turned into their texts from the records now in the
// library's buffers. The resolver loads no record itself (article memos
// aside). Names compare upper-cased (a-z only) and in Windows-1252: the Ä of
// "ARTIKEL.RABATTFÄHIG" is the byte C4, and a small ä never matches.
//
// A run-time fault (a class index outside its table, a division by zero, a
// value that is not finite, a memo that cannot be read) is checked for
// explicitly: the value is then the name as far as it was processed.
#include <array>
#include <cstdint>
#include <string>

namespace bex::merx {

struct Library;

// Totals and flags of the invoicing program's print run. No print run exists
// in the library, so nothing computes them; only the names that the rows mark
// as changing them do (shipping costs, inventory, commission, parts list).
struct PrintRunState {
  bool lastPage = false;
  bool firstPage = false;
  std::int32_t listPosition = 0;
  double pageNumber = 0;
  std::array<double, 4> vatSums{};
  std::array<double, 4> netSums{};
  double subtotal = 0;
  std::string taxText;
  std::string netTotalText;
  std::string grossTotalText;
  double shippingCost = 0;
  double shippingShare = 0;
  double discountTotal = 0;
  double netDiscountTotal = 0;
  double partsListStart = 0;
  double inventoryTotal = 0;
  double commissionTotal = 0;
  double listOpen = 0, listVat = 0, listPaid = 0, listDiscount = 0;
  double docOpen = 0, docVat = 0, docPaid = 0, docDiscount = 0;
  std::array<std::uint8_t, 15> columnWidths{60, 60, 60, 60, 15, 20, 20, 20, 20, 30, 12, 12, 30, 12, 12};
};

// The print-run state of the process; lives as long as the library.
PrintRunState& printRunState();

// Replaces text (the variable with its braces) by its value. flag, in and
// out: a non-zero value on entry keeps the value's trailing blanks; on return
// it is -1 when a width suffix, a page word, a LINIE name or FIRMA.BANK1/2
// set it, else its entry value. A name that matches nothing gives the entry
// text unchanged.
void ResolveFormVariable(Library& lib, PrintRunState& run, std::string& text, std::uint8_t& flag);

}  // namespace bex::merx
