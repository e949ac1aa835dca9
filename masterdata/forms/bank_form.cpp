/*
 * Shows three bank fields of the caller's current account row and writes them back through either
 * button. showFor lends the account table to the data source for one modal run, and the button
 * handlers work on that same pointer. Both handlers first push the edits into the row; they differ
 * in the function that finishes it and in the dialog result.
 */
#include "masterdata/forms/bank_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "masterdata/addresses.h"
#include "masterdata/forms/save_discard_buttons.h"
#include "platform/db/table.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TBank_form* Bank_form = nullptr;

namespace {
using bex::ui::u;
}  // namespace

TBank_form::TBank_form(QWidget* parent) : QDialog(parent) {
  setObjectName("Bank_form");
  setWindowTitle(u("Bankverbindung"));
  m_source = new bex::ui::DataSource(this);
  QHBoxLayout* buttons = buildSaveDiscardButtons(this, BitBtn1, BitBtn2);
  auto edit = [this](const char* name, const char* field) {
    auto* e = new bex::ui::DBEdit(this);
    e->setObjectName(name);
    e->setDataSource(m_source);
    e->setFieldName(field);
    return e;
  };
  DBEdit1 = edit("DBEdit1", "Bank");
  DBEdit2 = edit("DBEdit2", "Bankleitzahl");
  DBEdit3 = edit("DBEdit3", "Bank_KontoNr");
  auto* fields = new QFormLayout;
  fields->addRow(u("Bank"), DBEdit1);
  fields->addRow(u("Bankleitzahl"), DBEdit2);
  fields->addRow(u("Kontonummer"), DBEdit3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(fields);
  ui::designedSize(*this, 380, 170);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

int TBank_form::showFor(db::Table& accounts) {
  m_accounts = &accounts;
  m_source->setDataset(&accounts);
  ui::openCentred(*this);
  const int result = bex::ui::messages().execModal(*this);
  m_source->setDataset(nullptr);
  m_accounts = nullptr;
  return result;
}

void TBank_form::BitBtn1Click() {
  if (!m_accounts) return;
  // updateRecord comes first because the edit being typed in may not have reached the row yet;
  // saveBankData would otherwise work without it.
  const bool done = ui::runGuarded([&] {
    m_source->updateRecord();
    saveBankData(*m_accounts);
  });
  if (done) accept();
}

void TBank_form::BitBtn2Click() {
  if (!m_accounts) return;
  // The typed text goes into the row here as well, then leaveBankData finishes it. If either step
  // fails, reject() is skipped and the form stays open.
  const bool done = ui::runGuarded([&] {
    m_source->updateRecord();
    leaveBankData(*m_accounts);
  });
  if (done) reject();
}

}  // namespace bex::masterdata
