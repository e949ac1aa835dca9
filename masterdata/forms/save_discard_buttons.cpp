/*
 * Creates the two buttons of a data form and hands them back through the reference parameters; it
 * connects no signal itself.
 */
#include "masterdata/forms/save_discard_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace bex::masterdata {

QHBoxLayout* buildSaveDiscardButtons(QWidget* form, QPushButton*& save, QPushButton*& discard) {
  save = new QPushButton(QString::fromUtf8("&Speichern"), form);
  save->setObjectName("BitBtn1");
  discard = new QPushButton(QString::fromUtf8("&Verwerfen"), form);
  discard->setObjectName("BitBtn2");
  save->setAutoDefault(false);
  discard->setAutoDefault(false);
  // Without a parent of its own, the row must be added by the caller to the form's layout, which
  // then owns it.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save);
  buttons->addWidget(discard);
  buttons->addStretch();
  return buttons;
}

}  // namespace bex::masterdata
