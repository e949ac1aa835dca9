/*
 * Builds the search window and shows the rows of one query in a read-only grid. SearchPostings
 * picks the table, moves the window under the calling form and lists the whole table through
 * FormShow; the search button then runs the same query again with the chosen field and text. The
 * window title shows the SQL statement. The query is closed when the window is closed, released or
 * destroyed, and a failed search ends in a message with an empty grid.
 */
#include "posting/forms/bu_suche.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "platform/base/error.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/message_service.h"
#include "posting/forms/form_parts.h"

namespace bex::posting {
// The shared instance. The constructor does not set it, so whoever creates the window must.
TBu_suche* Bu_suche = nullptr;

namespace {
// Changes its own copy of the common column list, so the other posting lists keep their titles and
// formats.
std::vector<bex::ui::GridColumn> searchColumns() {
  std::vector<bex::ui::GridColumn> columns = postingListColumns(false);
  for (bex::ui::GridColumn& c : columns) {
    if (c.fieldName == "Brutto" || c.fieldName == "Netto" || c.fieldName == "USTBetrag") c.displayFormat = "0.00";
    if (c.fieldName == "USTBetrag") c.title = "Steuerbetrag";
  }
  return columns;
}
}  // namespace

// The first parent is remembered as m_home, where the window returns when a calling form releases
// it.
TBu_suche::TBu_suche(QWidget* parent) : QDialog(parent), m_home(parent) {
  setObjectName("Bu_suche");
  setWindowTitle(u("Buchungen suchen"));
  DS_Query1 = new bex::ui::DataSource(&Query1, this);
  auto* fields = new QGroupBox(u("welches Feld"), this);
  auto* fieldLayout = new QVBoxLayout(fields);
  // The buttons share one parent, which makes Qt radio buttons exclude each other without a button
  // group.
  auto radio = [&](const char* name, const char* caption) {
    auto* r = new QRadioButton(u(caption), fields);
    r->setObjectName(name);
    fieldLayout->addWidget(r);
    return r;
  };
  RB_Datum = radio("RB_Datum", "Buchungsdatum");
  RB_Nummer = radio("RB_Nummer", "Buchungsnummer");
  RB_Soll = radio("RB_Soll", "Sollkonto");
  RB_Haben = radio("RB_Haben", "Habenkonto");
  RB_Text = radio("RB_Text", "Buchungstext");
  // Matches the field FormShow searches on opening.
  RB_Text->setChecked(true);
  auto* textBox = new QGroupBox(u("Suchtext"), this);
  auto* textLayout = new QVBoxLayout(textBox);
  textLayout->addWidget(new QLabel(u("Geben Sie hier den zu suchenden Text ein:"), textBox));
  Edit1 = new QLineEdit(textBox);
  Edit1->setObjectName("Edit1");
  textLayout->addWidget(Edit1);
  BitBtn1 = button(this, "BitBtn1", "suchen");
  BitBtn2 = button(this, "BitBtn2", "neue Suche");
  BitBtn3 = new QPushButton(u("&weiter"), this);
  BitBtn3->setObjectName("BitBtn3");
  // Enter in the text field goes to the dialog's default button, so it closes the window;
  // searching takes BitBtn1.
  BitBtn3->setDefault(true);
  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(DS_Query1);
  DBGrid1->setColumns(searchColumns());
  DBGrid1->setReadOnly(true);
  DBGrid1->setWholeRowSelection(true);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(fields);
  top->addWidget(textBox, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { close(); });
  bex::ui::designedSize(*this, 760, 460);
}

// The grid and the data source are child objects that Qt frees later, in the base destructor, so
// they still exist when the query closes.
TBu_suche::~TBu_suche() { Query1.close(); }

void TBu_suche::SearchPostings(QWidget* caller, const char* table) {
  // An unknown table name leaves the window, its table and its rows as they were.
  if (!IsSearchTable(table)) return;
  SearchTableName = table;
  QWidget* parent = caller ? caller : m_home;
  if (parentWidget() != parent) {
    const bool visible = isVisible();
    // The flags must be passed along: setParent without them would turn the dialog into a widget
    // embedded in the form. A window that changes its parent ends up hidden and is centred again
    // below; one that stays with its caller keeps its place.
    setParent(parent, windowFlags());
    if (visible) hide();
  }
  FormShow();
  // Its grid learns its columns from the search's data.
  if (!isVisible()) bex::ui::openCentred(*this);
  // show() does nothing for a window already visible, so raising and activating it bring it to the
  // front.
  show();
  raise();
  activateWindow();
}

// Qt deletes child windows with their parent, so the window must be handed back before the caller
// is destroyed. A call from a form that does not hold the window changes nothing.
void TBu_suche::ReleaseFrom(QWidget* caller) {
  if (parentWidget() != caller || caller == m_home) return;
  hide();
  Query1.close();
  setParent(m_home, windowFlags());
}

void TBu_suche::FormShow() {
  Query1.close();
  // Read again on each opening, so a change of the chosen year takes effect. The query is closed
  // first because it may still be open on the previous directory.
  Query1.setDirectory(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  // The chosen field is not reset. The list below ignores it, but the next click on BitBtn1 uses
  // it.
  Edit1->clear();
  try {
    const SearchStatement s = RunPostingSearch(Query1, SearchTableName, SearchField::Buchungstext, "");
    setWindowTitle(QString::fromStdString(s.sql));
  } catch (...) {
    bex::ui::reportCurrentException();
  }
}

SearchField TBu_suche::selectedField() const {
  if (RB_Datum->isChecked()) return SearchField::Datum;
  if (RB_Nummer->isChecked()) return SearchField::Buchungsnummer;
  if (RB_Soll->isChecked()) return SearchField::Soll;
  if (RB_Haben->isChecked()) return SearchField::Haben;
  return SearchField::Buchungstext;
}

// The statement is built and shown in the title before it runs, so the title names the new search
// even if running it fails. Both handlers close the query, so rows of an earlier search do not
// stay under a failed one.
void TBu_suche::BitBtn1Click() {
  const std::string text = Edit1->text().toStdString();
  try {
    const SearchStatement s = PostingSearchStatement(SearchTableName, selectedField(), text);
    setWindowTitle(QString::fromStdString(s.sql));
    RunPostingSearch(Query1, SearchTableName, selectedField(), text);
  } catch (const Error& e) {
    Query1.close();
    bex::ui::messages().showMessage(e.what());
  } catch (...) {
    Query1.close();
    bex::ui::reportCurrentException();
  }
}

// The listed rows and the title stay until the next search.
void TBu_suche::BitBtn2Click() { Edit1->clear(); }

void TBu_suche::closeEvent(QCloseEvent* event) {
  Query1.close();
  QDialog::closeEvent(event);
}

// Escape reaches this through reject() without a close event, so closeEvent alone would leave the
// query open.
void TBu_suche::done(int result) {
  Query1.close();
  QDialog::done(result);
}

}  // namespace bex::posting
