/*
 * Lists the fiscal years of the current client and makes the selected one the working context. The
 * base class supplies the table and the grid; the button and Enter in the grid both end in
 * BitBtn1Click.
 */
#include "masterdata/forms/buchungjahr.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "masterdata/fiscal_years.h"
#include "platform/db/field.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"

namespace bex::masterdata {
TBuchungjahr* Buchungjahr = nullptr;

TBuchungjahr::TBuchungjahr(QWidget* parent) : FiscalYearListForm(parent) {
  setObjectName("Buchungjahr");
  setWindowTitle(QString::fromUtf8("Buchungjahr wechseln"));
  QGroupBox* listed = buildYearList(0);

  BitBtn1 = new QPushButton(QString::fromUtf8("&Auswählen"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TBuchungjahr::BitBtn1Click);
  connect(DBGrid1, &bex::ui::DBGrid::enterPressed, this, &TBuchungjahr::BitBtn1Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listed, 1);
  layout->addLayout(buttons);
  ui::designedSize(*this, 260, 300);
}

void TBuchungjahr::BitBtn1Click() {
  if (!Table1.isOpen() || Table1.isEmpty()) return;
  // Switching precedes accept(), so an exception for a refused folder name leaves the dialog open.
  // Number and folder name come from the same current row, which keeps the two consistent.
  switchFiscalYear(Table1.fieldByName("Buchungsjahr").asInteger(), Table1.fieldByName("Verzeichnis").asText());
  accept();
}

}  // namespace bex::masterdata
