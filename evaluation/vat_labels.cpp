/*
 * Translates the program's own box numbers into the fields of the tax form. The lines in
 * vatFormLines are the main source: vatBoxLabels folds them into one label per slot, vatBoxLabel
 * searches that list, and vatBoxCaption turns the hit into the text beside a value. Both tables
 * are built on first use and then shared as constants.
 */
#include "evaluation/vat_labels.h"

#include <algorithm>
#include <map>

namespace bex::evaluation {
const std::vector<VatFormLine>& vatFormLines() {
  // The order matters twice: it is the order of the form, and where two lines share a slot the
  // first one gives the label its text.
  static const std::vector<VatFormLine> kLines = {
      {41, 41, true, false, "Innergem. Lief. an Abnehmer mit USt-IdNr."},
      {44, 44, true, false, "Innergem. Lief. neuer Fahrz. o. USt-IdNr."},
      {49, 49, true, false, "Lief. neuer Fahrzeuge außerh. Unternehmen"},
      {43, 43, true, false, "Weitere steuerfreie Umsätze mit VSt-Abzug"},
      {48, 48, true, false, "Steuerfreie Umsätze ohne VSt-Abzug"},
      {81, 50, true, true, "Steuerpflichtige Umsätze zu 19 %"},
      {86, 86, true, true, "Steuerpflichtige Umsätze zu 7 %"},
      {35, 35, true, false, "Umsätze zu anderen Steuersätzen"},
      {36, 36, false, true, "Steuer zu anderen Steuersätzen"},
      {77, 77, true, false, "Land-/forstw. Lief. an Abn. mit USt-IdNr."},
      {76, 76, true, false, "Umsätze mit Steuer nach § 24 UStG"},
      {80, 80, false, true, "Steuer nach § 24 UStG"},
      {91, 91, true, false, "Steuerfreie innergem. Erwerbe"},
      {89, 92, true, true, "Innergem. Erwerbe zu 19 %"},
      {93, 93, true, true, "Innergem. Erwerbe zu 7 %"},
      {94, 94, true, false, "Innergem. Erwerbe neuer Fahrzeuge"},
      {96, 94, false, true, "Steuer auf Erwerbe neuer Fahrzeuge"},
      {42, 42, true, false, "Lieferungen erster Abnehmer (§ 25b UStG)"},
      {0, 84, false, true, "Umsatzsteuer gesamt"},
      {66, 66, false, true, "Vorsteuer aus Rechnungen anderer Untern."},
      {61, 61, false, true, "Vorsteuer aus innergem. Erwerben"},
      {62, 62, false, true, "Entstandene Einfuhrumsatzsteuer"},
      {63, 63, false, true, "Vorsteuer nach Durchschnittssätzen"},
      {59, 59, false, true, "Vorsteuer innergem. Lief. neuer Fahrz."},
      {64, 64, false, true, "Berichtigung des Vorsteuerabzugs"},
      {65, 65, false, true, "Steuer wg. Wechsel der Besteuerungsform"},
      {39, 39, false, true, "Abzug der Sondervorauszahlung"},
      {83, 83, false, true, "Verbleibende Umsatzsteuer-Vorauszahlung"},
  };
  return kLines;
}

const std::vector<VatBoxLabel>& vatBoxLabels() {
  static const std::vector<VatBoxLabel> kLabels = [] {
    std::map<int, VatBoxLabel> bySlot;
    for (const VatFormLine& line : vatFormLines()) {
      // Inserts only for the first line of a slot; a later one just adds its field number. Slot 94
      // gets base 94 from one line and tax 96 from the next, and keeps the first text.
      VatBoxLabel& label = bySlot.try_emplace(line.slot, VatBoxLabel{line.slot, 0, 0, line.text, false}).first->second;
      if (line.base) label.baseKennzahl = line.kennzahl;
      if (line.tax) label.taxKennzahl = line.kennzahl;
    }
    // No form line fills these slots, so they are added here; the map then yields all labels in
    // slot order.
    for (int slot : {71, 72, 75, 78, 79}) bySlot.emplace(slot, VatBoxLabel{slot, 0, 0, "(entfallen)", true});
    std::vector<VatBoxLabel> labels;
    for (auto& [slot, label] : bySlot) labels.push_back(label);
    return labels;
  }();
  return kLabels;
}

std::optional<VatBoxLabel> vatBoxLabel(int slot) {
  const auto& labels = vatBoxLabels();
  const auto it = std::find_if(labels.begin(), labels.end(), [&](const VatBoxLabel& l) { return l.slot == slot; });
  if (it == labels.end()) return std::nullopt;
  return *it;
}

std::string vatBoxCaption(int slot, bool tax) {
  const auto label = vatBoxLabel(slot);
  if (!label) return std::to_string(slot);
  if (label->dropped) return std::to_string(slot) + " (entfallen)";
  const int kennzahl = tax ? label->taxKennzahl : label->baseKennzahl;
  // No field for this half: the tax of slot 84 gives its line text, and so does the base of slot
  // 36, which has only a tax.
  if (kennzahl == 0) return label->text;
  return "Kz " + std::to_string(kennzahl);
}
}  // namespace bex::evaluation
