#include "masterdata/forms/buchungstexte.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/forms/dialog_placement.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TBuchungstexte* Buchungstexte = nullptr;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TBuchungstexte::TBuchungstexte(QWidget* parent) : QDialog(parent) {
  setObjectName("Buchungstexte");
  setWindowTitle(u("Buchungstexte"));
  B_Text.setTableName(kPostingTextTable);
  DataSource1 = new bex::ui::DataSource(&B_Text, this);

  using B = bex::ui::DBNavigator::Button;
  DBNavigator1 = new bex::ui::DBNavigator(this);
  DBNavigator1->setObjectName("DBNavigator1");
  DBNavigator1->setDataSource(DataSource1);
  DBNavigator1->setVisibleButtons({B::First, B::Prior, B::Next, B::Last});
  DBNavigator2 = new bex::ui::DBNavigator(this);
  DBNavigator2->setObjectName("DBNavigator2");
  DBNavigator2->setDataSource(DataSource1);
  DBNavigator2->setVisibleButtons({B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh});

  // The grid comes first in the tab order: typing goes into the rates, never onto "OK".
  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(DataSource1);

  BitBtn1 = new QPushButton(u("OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn1->setToolTip(u("zurück zum Hauptprogramm"));
  BitBtn1->setStatusTip(u("zurück zum Hauptprogramm"));
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(DBNavigator1);
  top->addWidget(DBNavigator2);
  top->addStretch();
  top->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  bex::app::scaleDesignedSize(*this, 480, 320);
}

TBuchungstexte::~TBuchungstexte() { B_Text.close(); }

void TBuchungstexte::FormShow() {
  B_Text.close();
  B_Text.setDirectory(bex::app::PathHolders().Tbl_Manandt.DatabaseName);
  B_Text.open();
}

int TBuchungstexte::showModal() {
  FormShow();
  bex::app::centreOnScreen(*this);
  const int result = bex::ui::messages().execModal(*this);
  B_Text.close();
  return result;
}

bool TBuchungstexte::FormClose() {
  if (!B_Text.isOpen()) return true;
  try {
    DataSource1->updateRecord();
    if (B_Text.modified()) {
      B_Text.post();
    } else {
      B_Text.cancel();
    }
  } catch (...) {
    bex::ui::reportCurrentException();
    return false;
  }
  B_Text.close();
  return true;
}

void TBuchungstexte::done(int result) {
  if (FormClose()) QDialog::done(result);
}

}  // namespace bex::masterdata
