#pragma once
// The VAT-return boxes under today's names. The computation keeps its own box
// numbers (slots: the installed 19 % output-tax accounts carry slot 50); the
// tax office's form has renumbered fields since, so everything shown or
// printed takes its labels from here: slot 50 is field 81, 92 is 89, the tax
// of 94 is 96; 84, the program's tax sum, is "Umsatzsteuer gesamt" (today's
// field 84 is something else); 71, 72, 75, 78 and 79 have no field any more.
#include <optional>
#include <string>
#include <vector>

namespace bex::evaluation {
// One line of today's form that a slot fills.
struct VatFormLine {
  int kennzahl;      // today's field number; 0 for the tax sum, which has none
  int slot;          // the box of VatBase / VatTax
  bool base;         // shows VatBase[slot] ("UST.<slot>N")
  bool tax;          // shows VatTax[slot] ("UST.<slot>S")
  const char* text;  // line text
};

// Today's form in its order, every line a slot fills; "Kz 83" last.
const std::vector<VatFormLine>& vatFormLines();

// Per slot the computation fills: today's field of its base and of its tax
// (0: none), its line text, and whether it has left the form.
struct VatBoxLabel {
  int slot;
  int baseKennzahl;
  int taxKennzahl;
  std::string text;
  bool dropped;  // no field today: shown as its number with "(entfallen)"
};

// Every slot the computation fills, in slot order.
const std::vector<VatBoxLabel>& vatBoxLabels();
// Nothing for a slot the computation never fills.
std::optional<VatBoxLabel> vatBoxLabel(int slot);
// The label a form shows beside the value of a slot: "Kz 81", "Umsatzsteuer
// gesamt", "71 (entfallen)"; tax = the tax value of the slot, else its base.
std::string vatBoxCaption(int slot, bool tax);
}  // namespace bex::evaluation
