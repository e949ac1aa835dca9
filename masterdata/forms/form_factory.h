#pragma once
// How a master-data form joins the frame: a factory that builds it once and
// keeps its variable (TMwSt_Ein -> MwSt_Ein) pointing at it while it lives,
// and the menu action that shows it modally. The variable turns null when the
// form goes, so an action fired late does nothing instead of touching it.
#include <QObject>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"

namespace bex::masterdata {

template <class Form>
bex::app::FormFactory factoryFor(Form*& variable) {
  return [&variable](bex::app::THauptfenster& main) -> QWidget* {
    variable = new Form(&main);
    QObject::connect(variable, &QObject::destroyed, [&variable] { variable = nullptr; });
    return variable;
  };
}

// Shows the form through its showModal() while it exists.
template <class Form>
bex::app::MenuAction showModalAction(Form*& variable) {
  return [&variable] {
    if (variable) variable->showModal();
  };
}

}  // namespace bex::masterdata
