/*
 * Collects form factories and menu actions by name and rejects a wrong or repeated name on
 * arrival, not at its first use. Forms must be added before createForms(), which runs the
 * factories in the fixed order; menu actions may be wired before or after it.
 */
#include "app/forms/form_registry.h"

#include <algorithm>
#include <stdexcept>

#include "app/forms/main_menu.h"

namespace bex::app {
void FormRegistry::addForm(std::string_view className, FormFactory factory) {
  // The search starts at the second entry because the main window is passed to createForms() and
  // not built by a factory.
  bool known = std::find(kFormOrder.begin() + 1, kFormOrder.end(), className) != kFormOrder.end();
  if (!known) throw std::logic_error("no form of the program: " + std::string(className));
  if (m_created) throw std::logic_error("forms are already created: " + std::string(className));
  if (!m_factories.emplace(std::string(className), std::move(factory)).second) {
    throw std::logic_error("form registered twice: " + std::string(className));
  }
}

void FormRegistry::onMenuItem(std::string_view itemName, MenuAction action) {
  if (!isMenuItem(itemName)) throw std::logic_error("no item of the main menu: " + std::string(itemName));
  if (!m_actions.emplace(std::string(itemName), std::move(action)).second) {
    throw std::logic_error("menu item wired twice: " + std::string(itemName));
  }
}

void FormRegistry::createForms(THauptfenster& main) {
  if (m_created) throw std::logic_error("forms created twice");
  // Set before the factories run, so a factory that tries to add a form or start the creation
  // again gets the exception.
  m_created = true;
  for (std::string_view className : kFormOrder) {
    auto factory = m_factories.find(className);
    if (factory == m_factories.end()) continue;
    m_forms[std::string(className)] = factory->second(main);
  }
}

QWidget* FormRegistry::form(std::string_view className) const {
  auto found = m_forms.find(className);
  // The stored QPointer turns null when its form is deleted, so a destroyed form also gives
  // nullptr.
  return found == m_forms.end() ? nullptr : found->second.data();
}

const MenuAction* FormRegistry::action(std::string_view itemName) const {
  auto found = m_actions.find(itemName);
  // The pointer stays valid while the registry lives: entries are never removed, and adding to a
  // std::map does not move the others.
  return found == m_actions.end() ? nullptr : &found->second;
}
}  // namespace bex::app
