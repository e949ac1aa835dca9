#pragma once
// Where the program's forms join the frame. Every form is created once, at
// start, at its fixed place in kFormOrder, and lives for the whole run; a menu
// item (by its name in the main menu) runs the action wired to it, and an item
// without one says that the function is not built yet.
//
// A subsystem adds a registration function that calls addForm for each of its
// forms and onMenuItem for each item it serves; the program's list of those
// functions is registerProgramForms() in program/.
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace bex::app {
class THauptfenster;

// The creation order of the program's forms; the main window comes first.
inline constexpr std::array<std::string_view, 39> kFormOrder = {
    "THauptfenster", "TBank_form", "TMwSt_Ein", "TAboutBox", "TKontenbearbeitung", "TMandant_Ass",
    "TDia_Import", "TDaten_zu", "TMandant_be", "TKonten_suche", "TBuchungstexte", "TSplittform",
    "TMacro_li", "TBu_suche", "TMacros", "TDia_Buch", "TKassenbuch", "TKonto_Journal",
    "TStapelwandel", "TDruckerausgabe", "TDruckeinstellung", "TGV_Form", "TWarten2",
    "Tneues_Buchungjahr", "TBuch_Journal", "TFehler", "TSQL_Abfrage", "TFrage",
    "TUSt_Voranmeldung", "TBilanz_Form", "TWarten", "TExport_Form", "TBuchungjahr", "TVerzeichnis",
    "TAdress_form", "TBuchen_auf_Finanzkonto", "TBuchen", "TFakt_Im_Form", "TSaldenliste"};

// Builds a form, parented to the main window so that it lives as long as it.
// The factory usually also sets the form's variable (TMwSt_Ein -> MwSt_Ein).
using FormFactory = std::function<QWidget*(THauptfenster& main)>;
using MenuAction = std::function<void()>;

// A factory that builds the form once and keeps its variable (TMwSt_Ein ->
// MwSt_Ein) pointing at it while it lives; the variable turns null when the form
// goes, so an action fired late does nothing instead of touching it.
template <class Form>
FormFactory factoryFor(Form*& variable) {
  return [&variable](THauptfenster& main) -> QWidget* {
    variable = new Form(&main);
    QObject::connect(variable, &QObject::destroyed, [&variable] { variable = nullptr; });
    return variable;
  };
}

// The menu action that shows the form through its showModal() while it exists.
template <class Form>
MenuAction showModalAction(Form*& variable) {
  return [&variable] {
    if (variable) variable->showModal();
  };
}

class FormRegistry {
 public:
  // Throws std::logic_error for a class not in kFormOrder (or the main
  // window) and for a class registered twice.
  void addForm(std::string_view className, FormFactory factory);
  // Throws std::logic_error for a name that is no acting item of the main
  // menu and for an item wired twice.
  void onMenuItem(std::string_view itemName, MenuAction action);

  // Creates the registered forms in kFormOrder; once, after the main window.
  void createForms(THauptfenster& main);

  // The created form of that class, nullptr while it is not built.
  QWidget* form(std::string_view className) const;
  template <class T>
  T* form(std::string_view className) const {
    return dynamic_cast<T*>(form(className));
  }
  // The action of a menu item, nullptr while none is wired.
  const MenuAction* action(std::string_view itemName) const;

 private:
  std::map<std::string, FormFactory, std::less<>> m_factories;
  std::map<std::string, QPointer<QWidget>, std::less<>> m_forms;
  std::map<std::string, MenuAction, std::less<>> m_actions;
  bool m_created = false;
};

// The frame's own forms: the about box, the progress windows, the question
// and the error window.
void registerFrameForms(FormRegistry& registry);
}  // namespace bex::app
