#pragma once
// An order's value, worked out from its position chain each time: each
// position priced with its article, gross and net summed per VAT class
// (VatClassGross / VatClassNet, which only grow: the caller clears them).
// Every routine walks the current order's chain, loading each position and
// its article into the buffers, and reads the customer buffer's VAT word, so
// the caller loads the customer first.
//
// A result of nullopt means the chain could not be summed whole (a circle, a
// link past the end of the position file, a free or unreadable position, a
// value that is not finite): no partial sum is ever handed out as an order's
// value.
#include <cstdint>
#include <optional>
#include <string>

namespace bex::merx {

struct Library;

// The order total; adds into VatClassGross/VatClassNet[0..10] and rounds
// entries 0..9 to the sum decimals.
std::optional<double> ComputeOrderTotals(Library& lib, double first);
// What the customer pays, without class sums (GESAMTPREIS).
std::optional<double> ComputeOrderAmount(Library& lib, double first);
// The discount of the order; undiscounted receives the undiscounted sum.
std::optional<double> ComputeOrderDiscount(Library& lib, double first, double& undiscounted);
std::optional<double> ComputeCommissionBase(Library& lib, double first);
std::optional<double> ComputeOrderVat(Library& lib, double first);
std::optional<double> SumArticleQuantity(Library& lib, std::int32_t article, double first);
std::optional<double> SumArticleAmount(Library& lib, std::int32_t article, double first);

// P_IMPORT_VODI's text for order n: the total, then gross and tax of VAT
// classes 0..4, each followed by ";". nullopt when the order's chain could
// not be summed whole.
std::optional<std::string> ImportOrderText(Library& lib, std::int32_t n);

}  // namespace bex::merx
