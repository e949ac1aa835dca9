#include "masterdata/forms/konten_suche.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/strings.h"
#include "masterdata/account_search.h"
#include "masterdata/forms/account_list_view.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TKonten_suche* Konten_suche = nullptr;
std::string ChosenAccountText;

namespace {
using bex::ui::u;
using bex::ui::setHint;
}  // namespace

TKonten_suche::TKonten_suche(QWidget* parent) : QDialog(parent) {
  setObjectName("Konten_suche");
  setWindowTitle(u("Konto suchen"));
  m_source = new bex::ui::DataSource(&Q_Kontoliste, this);

  RadioButton1 = new QRadioButton(u(" suche nach Nummern"), this);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setChecked(true);
  setHint(*RadioButton1, "Konten nach Nummer sortieren");
  RadioButton2 = new QRadioButton(u(" suche nach Kontobezeichnung"), this);
  RadioButton2->setObjectName("RadioButton2");
  setHint(*RadioButton2, "Konten nach Bezeichnung sortiert ausgeben");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  setHint(*Edit1, "Suchbegriff eingeben");
  BitBtn3 = new QPushButton(this);
  BitBtn3->setObjectName("BitBtn3");
  BitBtn3->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  BitBtn3->setAutoDefault(false);
  setHint(*BitBtn3, "alle Konten in der Liste ausgeben");
  buildAccountList(this, m_source, DBNavigator1, DBGrid1);
  setHint(*DBGrid1, "Liste der Konten");
  BitBtn1 = new QPushButton(u("&Auswählen"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(u("Abbruch"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setAutoDefault(false);

  auto* radios = new QHBoxLayout;
  radios->addWidget(RadioButton1);
  radios->addWidget(RadioButton2);
  radios->addStretch();
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(u("Suchbegriff"), this));
  search->addWidget(Edit1, 1);
  search->addWidget(BitBtn3);
  search->addWidget(DBNavigator1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(radios);
  layout->addLayout(search);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(buttons);

  // The list in a given order, then the search text emptied without re-running it.
  auto listAll = [this](AccountSearch order) {
    ui::runGuarded([&] { runAccountList(Q_Kontoliste, AccountGroup::All, order, ""); });
    const QSignalBlocker block(Edit1);
    Edit1->clear();
  };
  connect(RadioButton1, &QRadioButton::clicked, this, [listAll] { listAll(AccountSearch::ByNumber); });
  connect(RadioButton2, &QRadioButton::clicked, this, [listAll] { listAll(AccountSearch::ByName); });
  connect(BitBtn3, &QPushButton::clicked, this, [listAll] { listAll(AccountSearch::ByNumber); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  ui::designedSize(*this, 460, 400);
}

TKonten_suche::~TKonten_suche() { Q_Kontoliste.close(); }

void TKonten_suche::FormShow() {
  {
    const QSignalBlocker block(Edit1);
    Edit1->clear();
  }
  Q_Kontoliste.close();
  Q_Kontoliste.setDirectory(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  runAccountList(Q_Kontoliste, AccountGroup::All, AccountSearch::ByNumber, "");
  Edit1->setFocus();
}

void TKonten_suche::Edit1Change() {
  rerunAccountList(Q_Kontoliste, AccountGroup::All,
                   RadioButton2->isChecked() ? AccountSearch::ByName : AccountSearch::ByNumber, Edit1->text());
}

void TKonten_suche::BitBtn1Click() {
  ChosenAccountText.clear();
  // A closed or empty list has no row to read; the dialog is then accepted with empty text.
  if (Q_Kontoliste.isOpen() && !Q_Kontoliste.isEmpty())
    ChosenAccountText = app::LeftStr(Q_Kontoliste.fieldByName("kontonummer").asText(), 200);
  // Only ends the modal loop: the choice travels in ChosenAccountText, and ChooseAccount ignores
  // the dialog's result code.
  accept();
}

void TKonten_suche::BitBtn2Click() {
  ChosenAccountText.clear();
  reject();
}

std::string ChooseAccount() {
  ChosenAccountText.clear();
  if (!Konten_suche) return ChosenAccountText;
  Konten_suche->FormShow();
  // The list knows its columns once it is open.
  ui::openCentred(*Konten_suche);
  bex::ui::messages().execModal(*Konten_suche);
  Konten_suche->Q_Kontoliste.close();
  return app::LeftStr(ChosenAccountText, 200);
}

}  // namespace bex::masterdata
