/*
 * Holds the menu and the tool bar as tables from which the main window builds its actions. Names
 * are the keys: runMenuItem, the registry and a tool button's sameAs refer to an item by its name,
 * while captions and hints are for display. Both tables are built on first use and shared
 * read-only from then on. isMenuItem searches the menu table for items that can act.
 */
#include "app/forms/main_menu.h"

namespace bex::app {
namespace {
// The empty name marks a separator: the window draws a line for it and contains() passes over it.
const MenuItemSpec kSeparator{};

// Each item gives its name, caption, hint and submenu, in the order shown on screen; "&" marks the
// shortcut letter. Names must be unique across all menus, because the window finds an action by
// name alone. Near twins are different items: "Umsatzsteuer1" is for the tax rates,
// "Umsatzsteuer2" is the evaluation.
std::vector<MenuSpec> buildMenu() {
  return {
      {"&Datei",
       {{"Mandant", "&Mandant...", "Firmendaten anlegen", {}},
        kSeparator,
        {"Import", "Import...", "Daten aus alten Anwendungen importieren", {}},
        {"Export", "&Export...", "Daten anderen Anwendungen zugänglich machen", {}},
        kSeparator,
        {"DatenausBexFakturaeinbuchen1", "Verkaufsdaten aus Bex-Faktura einbuchen...", "", {}},
        {"BestelldatenausFakturaKasseeinbuchen1", "Bestelldaten aus Faktura/Kasse einbuchen...", "", {}},
        {"DatenausBexKasseeinbuchen1", "Verkaufsdaten aus Bex-Kasse einbuchen...", "", {}},
        kSeparator,
        {"Beenden1", "&Beenden", "Programm beenden", {}}}},
      {"&Buchen",
       {{"Stapelbuchen1", "&Stapelbuchen...", "", {}},
        {"Kassenbuch1", "&Kassenbuch...", "", {}},
        {"Dialogbuchen1", "&Dialogbuchen", "", {}},
        kSeparator,
        {"stapelausbuchen1", "&Stapel ausbuchen", "", {}}}},
      {"Buchungs&periode",
       {{"Buchungsjahrwechseln1", "Buchungs&jahr wechseln", "", {}},
        {"neuesBuchungsjahranlegen1", "&neues Buchungsjahr anlegen", "", {}}}},
      {"&Auswertungen",
       {{"Bilanz1", "&Bilanz", "", {}},
        {"GVRechnung1", "Gewinn- und Verlust - Rechnung", "", {}},
        {"Umsatzsteuer2", "&Umsatzsteuer", "", {}},
        kSeparator,
        {"Journale1", "&Buchungsjournal", "", {}},
        {"Kontensaltenliste1", "&Kontenjournal", "", {}},
        {"Saldenliste1",
         "&Saldenlisten...",
         "",
         {{"alleKonten1", "&alle Konten", "", {}},
          {"Sachkonten2", "&Sachkonten", "", {}},
          {"DebitorenKunden2", "&Debitoren (Kunden)", "", {}},
          {"KreditorenLieferanten2", "K&reditoren (Lieferanten)", "", {}}}},
        kSeparator,
        {"eigeneSQLAbfrage1", "&eigene SQL-Abfrage", "", {}}}},
      {"&Einstellungen",
       {{"Firmendaten1", "&Firmendaten ...", "", {}},
        kSeparator,
        {"Kontenbararbeiten1", "alle &Konten ...", "", {}},
        {"Sachkonten1", "&Sachkonten ...", "", {}},
        {"DebitorenKunden1", "&Debitoren (Kunden) ...", "", {}},
        {"KreditorenLieferanten1", "K&reditoren (Lieferanten) ...", "", {}},
        kSeparator,
        {"Umsatzsteuer1", "Steuersätze (&USt. bzw MwSt.) ...", "", {}},
        {"mglicheKontenarten1", "&Macrobuchungen (Schablonen) ...", "", {}},
        {"Buchungstexte1", "Buchungs&texte ...", "", {}},
        kSeparator,
        {"Ausdruckeinstellungen1", "&Ausdruckeinstellungen...", "", {}}}},
      {"&Hilfe",
       {{"Hilfe1", "&Hilfe", "", {}},
        kSeparator,
        {"About1", "&Info...", "", {}}}},
  };
}

bool contains(const std::vector<MenuItemSpec>& items, std::string_view name) {
  for (const MenuItemSpec& item : items) {
    // An item with a submenu does not count, as it merely opens its children. "Saldenliste1" is
    // therefore not found, while "alleKonten1" below it is found by the recursive call.
    if (!item.name.empty() && item.name == name && item.submenu.empty()) return true;
    if (contains(item.submenu, name)) return true;
  }
  return false;
}
}  // namespace

const std::vector<MenuSpec>& mainMenu() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<MenuSpec> menu = buildMenu();
  return menu;
}

const std::vector<ToolButtonSpec>& toolBar() {
  // Each row gives the button's name, hint, sameAs and glyph. sameAs must match a menu item's name
  // exactly, including the small "s" of "stapelausbuchen1"; with a name that matches nothing the
  // button would just show the message for functions not yet available. The button's own name must
  // differ from the menu names, since both are found by the same search.
  static const std::vector<ToolButtonSpec> buttons = {
      {"SpeedButton1", "Mandant auswählen", "Mandant", "M"},
      {"SpeedButton2", "Stapelbuchen", "Stapelbuchen1", "SB"},
      {"SpeedButton3", "Kassenbuch (Buchen auf Finanzkonto)", "Kassenbuch1", "KB"},
      {"SpeedButton4", "Dialogbuchen", "Dialogbuchen1", "DB"},
      {"SpeedButton5", "Stapel ausbuchen", "stapelausbuchen1", "SA"},
      {"SpeedButton6", "Bilanz", "Bilanz1", "BI"},
      {"SpeedButton7", "G + V Rechnung", "GVRechnung1", "GV"},
      {"SpeedButton8", "Umsatzsteuervoranmeldung", "Umsatzsteuer2", "USt"},
      {"SpeedButton9", "Buchungsjournal", "Journale1", "BJ"},
      {"SpeedButton10", "Kontenjournal", "Kontensaltenliste1", "KJ"},
      {"SpeedButton11", "Firmendaten bearbeiten", "Firmendaten1", "FD"},
      {"SpeedButton12", "Sachkonten", "Sachkonten1", "SK"},
      {"SpeedButton13", "Debitoren (Kunden)", "DebitorenKunden1", "Deb"},
      {"SpeedButton14", "Kreditoren (Lieferanten)", "KreditorenLieferanten1", "Kre"},
      {"SpeedButton15", "Steuersätze festlegen", "Umsatzsteuer1", "%"},
      {"SpeedButton16", "Macrobuchungen (Buchungsschablonen anlegen)", "mglicheKontenarten1", "MB"},
      {"SpeedButton17", "Buchungstexte vordefinieren", "Buchungstexte1", "BT"},
      {"SpeedButton18", "Ausdrucke einstellen", "Ausdruckeinstellungen1", "AE"},
      {"ExitBtn", "Bex-Vodi beenden", "Beenden1", "X"},
  };
  return buttons;
}

// False for an empty name, for an unknown one and for an item that has a submenu. The captions of
// the menus themselves, such as "&Datei", are not searched.
bool isMenuItem(std::string_view name) {
  for (const MenuSpec& menu : mainMenu()) {
    if (contains(menu.items, name)) return true;
  }
  return false;
}
}  // namespace bex::app
