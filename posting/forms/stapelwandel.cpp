/*
 * Moves batch rows into the journal from a modal list, either the selected row or all of them.
 * showModal opens the table for the current year, runs the dialog and closes the table again. Both
 * booking handlers check that there is a row, ask for confirmation, hand the work to the transfer
 * functions and then refresh the list. Failures end in report(), which shows them without closing
 * the dialog.
 */
#include "posting/forms/stapelwandel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/forms/dialog_placement.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/message_service.h"
#include "posting/booking_out.h"
#include "posting/forms/form_parts.h"
#include "posting/posting_row.h"

namespace bex::posting {
TStapelwandel* Stapelwandel = nullptr;

namespace {
// Shows a failure once the write is over (the store has closed its transaction by then).
void report() {
  try {
    // Rethrows the exception being handled in order to sort it by type, so report() may only be
    // called from inside a catch block; elsewhere this throw would end the program.
    throw;
  } catch (const Error& e) {
    bex::ui::messages().showMessage(e.what());
  } catch (...) {
    bex::ui::reportCurrentException();
  }
}
}  // namespace

TStapelwandel::TStapelwandel(QWidget* parent) : QDialog(parent) {
  setObjectName("Stapelwandel");
  setWindowTitle(u("Stapelbuchungen übernehmen"));
  // Only the leading kListedFieldCount fields are named for the list. BitBtn3Click reads BuchNr
  // from this same table, so that field has to remain available.
  std::vector<std::string> listed(kPostingFields.begin(), kPostingFields.begin() + kListedFieldCount);
  Tbl_Stapel.setTableName("STAPEL.DB");
  Tbl_Stapel.setFieldNames(listed);
  Tbl_Stapel.setIndexFieldNames("Buchungsnummer");
  DS_Stapel = new bex::ui::DataSource(&Tbl_Stapel, this);
  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(DS_Stapel);
  DBGrid1->setColumns(postingListColumns(true));
  DBGrid1->setReadOnly(true);
  DBGrid1->setWholeRowSelection(true);
  BitBtn3 = button(this, "BitBtn3", "&nur aktuellen Datensatz buchen");
  BitBtn2 = button(this, "BitBtn2", "&kompletten Stapel buchen");
  BitBtn1 = button(this, "BitBtn1", "&Fertig", "zurück zum Programm");
  // Together with the focus set in showModal, this makes Enter leave a freshly opened form instead
  // of booking something.
  BitBtn1->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn3);
  buttons->addWidget(BitBtn2);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(buttons);
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  // A double click takes the same path as the button, including the checks and the question.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
  bex::ui::designedSize(*this, 760, 420);
}

TStapelwandel::~TStapelwandel() { Tbl_Stapel.close(); }

// FormShow runs before the dialog appears, so a table that cannot be opened raises its error to
// the caller and no empty list is shown.
int TStapelwandel::showModal() {
  FormShow();
  bex::app::centreOnScreen(*this);
  BitBtn1->setFocus();
  const int result = bex::ui::messages().execModal(*this);
  FormClose();
  return result;
}

void TStapelwandel::FormShow() {
  // Closed first, so that the directory is set on a closed table even if an earlier showing left
  // it open.
  Tbl_Stapel.close();
  Tbl_Stapel.setDirectory(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  Tbl_Stapel.open();
}

void TStapelwandel::FormClose() { Tbl_Stapel.close(); }

void TStapelwandel::showMoved(std::int32_t journalNr) { setWindowTitle(QString::number(journalNr)); }

void TStapelwandel::BitBtn3Click() {
  if (!Tbl_Stapel.isOpen() || Tbl_Stapel.isEmpty()) return;
  const std::int32_t buchNr = Tbl_Stapel.fieldByName("BuchNr").asInteger();
  // A row without a positive number cannot be named to the transfer, so it is passed over without
  // a question.
  if (buchNr <= 0) return;
  if (!bex::ui::messages().confirm("Möchten Sie die gewählte Stapelbuchung umbuchen ?")) return;
  try {
    // If the transfer throws, showMoved is not reached and the caption keeps its previous text.
    // The refresh below runs either way.
    showMoved(TransferBatchPosting(Tbl_Stapel.directory(), buchNr));
  } catch (...) {
    report();
  }
  Tbl_Stapel.refresh();
}

void TStapelwandel::BitBtn2Click() {
  if (!Tbl_Stapel.isOpen() || Tbl_Stapel.isEmpty()) return;
  if (!bex::ui::messages().confirm("Möchten Sie alle Stapelbuchungen umbuchen ?")) return;
  // The grid would re-read the batch after every row.
  Tbl_Stapel.disableControls();
  try {
    // The callback puts the number it receives into the caption while the run is still going on.
    TransferWholeBatch(Tbl_Stapel.directory(), [this](std::int32_t nr) { showMoved(nr); });
  } catch (...) {
    // Rows moved before the failure stay moved, so the list is re-read here too. The controls are
    // enabled again before the message appears, which lets the user see the remaining rows behind
    // it. Each way out must undo disableControls, or the grid would stop following the table.
    Tbl_Stapel.refresh();
    Tbl_Stapel.enableControls();
    report();
    return;
  }
  Tbl_Stapel.refresh();
  Tbl_Stapel.enableControls();
}

}  // namespace bex::posting
