#include "exchange/forms/fakt_im_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/forms/fehler.h"
#include "app/forms/warten.h"
#include "app/numbers.h"
#include "exchange/forms/verzeichnis.h"
#include "masterdata/forms/konten_suche.h"
#include "platform/base/error.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"
#include "platform/ui/write_guard.h"

namespace bex::exchange {
TFakt_Im_Form* Fakt_Im_Form = nullptr;

namespace {
using bex::ui::u;

QPushButton* listButton(QWidget* parent, const char* name) {
  auto* b = new QPushButton(u("..."), parent);
  b->setObjectName(name);
  b->setToolTip(u("zeige Kontenliste"));
  b->setStatusTip(u("zeige Kontenliste"));
  return b;
}

// Clearing a box and adding its first item can both change the current index and so fire
// currentIndexChanged; callers raise m_filling first, or position 0 would be stored as the user's
// choice.
void fill(QComboBox* box, const std::vector<ImportAccount>& accounts) {
  box->clear();
  for (const auto& a : accounts) box->addItem(QString::fromStdString(a.listText()));
}

// A stored position can lie outside the list, for instance when it has fewer accounts than before;
// the box then keeps its present entry.
void select(QComboBox* box, std::int32_t index) {
  if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
}
}  // namespace

TFakt_Im_Form::TFakt_Im_Form(QWidget* parent) : QDialog(parent), library(std::make_unique<MerxOrderData>()) {
  setObjectName("Fakt_Im_Form");
  setWindowTitle(u("Daten aus einem anderen Bex-Programm einbuchen"));

  auto* parties = new QGroupBox(u("wie sollen die Kunden/Lieferranten eingebucht werden ?"), this);
  RadioButton1 = new QRadioButton(u("für jeden Kunden/Lieferranten ein Konto anlegen"), parties);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(u("Kunden/Lieferranten auf folgende Konten buchen:"), parties);
  RadioButton2->setObjectName("RadioButton2");
  TKunden = new QLineEdit(parties);
  TKunden->setObjectName("TKunden");
  TLieferrant = new QLineEdit(parties);
  TLieferrant->setObjectName("TLieferrant");
  KundenListe = listButton(parties, "SpeedButton1");
  LieferrantListe = listButton(parties, "SpeedButton2");
  auto* partyLayout = new QGridLayout(parties);
  partyLayout->addWidget(RadioButton1, 0, 0, 1, 3);
  partyLayout->addWidget(RadioButton2, 1, 0, 1, 3);
  partyLayout->addWidget(new QLabel(u("Kundenkonto:"), parties), 2, 0);
  partyLayout->addWidget(TKunden, 2, 1);
  partyLayout->addWidget(KundenListe, 2, 2);
  partyLayout->addWidget(new QLabel(u("Lieferrantenkonto:"), parties), 3, 0);
  partyLayout->addWidget(TLieferrant, 3, 1);
  partyLayout->addWidget(LieferrantListe, 3, 2);

  auto* rates = new QGroupBox(u("für jeden MwSt-Satz das Buchungskonto festlegen"), this);
  TMWST = new QComboBox(rates);
  TMWST->setObjectName("TMWST");
  TKonto = new QComboBox(rates);
  TKonto->setObjectName("TKonto");
  auto* rateLayout = new QGridLayout(rates);
  rateLayout->addWidget(new QLabel(u("Steuersatz:"), rates), 0, 0);
  rateLayout->addWidget(TMWST, 0, 1);
  rateLayout->addWidget(new QLabel(u("Buchkonto:"), rates), 1, 0);
  rateLayout->addWidget(TKonto, 1, 1);

  auto* payments = new QGroupBox(u("bei welcher Zahlungsart welches Buchkonto"), this);
  TZArt = new QComboBox(payments);
  TZArt->setObjectName("TZArt");
  for (const char* type : kPaymentTypes) TZArt->addItem(u(type));
  TBank = new QComboBox(payments);
  TBank->setObjectName("TBank");
  auto* paymentLayout = new QGridLayout(payments);
  paymentLayout->addWidget(new QLabel(u("für Zahlungsart"), payments), 0, 0);
  paymentLayout->addWidget(TZArt, 0, 1);
  paymentLayout->addWidget(new QLabel(u("Buchkonto:"), payments), 1, 0);
  paymentLayout->addWidget(TBank, 1, 1);

  auto* folder = new QGroupBox(u("Verzeichnis von Faktura/Kasse (wo sind die Daten) ?"), this);
  DirButton = new QPushButton(folder);
  DirButton->setObjectName("DirButton");
  auto* folderLayout = new QVBoxLayout(folder);
  folderLayout->addWidget(DirButton);

  BitBtn1 = new QPushButton(u("Daten ein&buchen"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton(u("&Abbruch"), this);
  BitBtn2->setObjectName("BitBtn2");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(parties);
  layout->addWidget(rates);
  layout->addWidget(payments);
  layout->addWidget(folder);
  layout->addLayout(buttons);
  ui::designedSize(*this, 460, 480);

  chooseAccount = [] { return masterdata::ChooseAccount(); };
  chooseDirectory = [](const std::string& current) {
    if (!Verzeichnis) return std::pair<bool, std::string>{false, current};
    return Verzeichnis->ChooseDirectory(current);
  };

  auto pick = [this](QLineEdit* field) {
    field->clear();
    const std::string chosen = chooseAccount();
    if (!chosen.empty()) field->setText(QString::fromStdString(chosen));
  };
  connect(KundenListe, &QPushButton::clicked, this, ui::guarded([=] { pick(TKunden); }));
  connect(LieferrantListe, &QPushButton::clicked, this, ui::guarded([=] { pick(TLieferrant); }));
  connect(TMWST, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (m_filling || index < 0) return;
    const ui::WriteGuard filling(m_filling);
    select(TKonto, classMap()[static_cast<std::size_t>(index)]);
  });
  connect(TKonto, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!m_filling && TMWST->currentIndex() >= 0 && index >= 0)
      classMap()[static_cast<std::size_t>(TMWST->currentIndex())] = index;
  });
  connect(TZArt, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (m_filling || index < 0) return;
    const ui::WriteGuard filling(m_filling);
    select(TBank, app::CurrentContext().PaymentAccountMap[static_cast<std::size_t>(index)]);
  });
  connect(TBank, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!m_filling && TZArt->currentIndex() >= 0 && index >= 0)
      app::CurrentContext().PaymentAccountMap[static_cast<std::size_t>(TZArt->currentIndex())] = index;
  });
  connect(DirButton, &QPushButton::clicked, this, ui::guarded([this] {
    const auto [ok, dir] = chooseDirectory(ImportDataDir);
    if (!ok) return;
    ImportDataDir = dir;
    DirButton->setText(QString::fromStdString(dir));
    // The folder's settings (and version) are read before its VAT texts.
    if (library->DllPathIni(ImportDataDir) > 0) FillRateCombo();
  }));
  connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFakt_Im_Form::~TFakt_Im_Form() = default;

// Returns a reference into the context, so assigning through it changes the setting itself.
// ImportMode decides which map it is and has to be set before a lookup.
app::AccountMap& TFakt_Im_Form::classMap() {
  auto& c = app::CurrentContext();
  return isSalesMode(ImportMode) ? c.SalesAccountMap : c.OrderAccountMap;
}

void TFakt_Im_Form::OpenImportDialog(const std::string& invoicingDir, std::int32_t mode) {
  m_import = std::make_unique<OrderImport>(*library);
  auto& c = app::CurrentContext();
  if (c.OrderDllState <= 0) ui::refuse(kDllOutdated);
  ImportDataDir = invoicingDir;
  ImportMode = mode;
  DirButton->setText(QString::fromStdString(ImportDataDir));
  (c.UseCollectiveAccounts != 0 ? RadioButton2 : RadioButton1)->setChecked(true);
  c.OrderDllState = library->DllIni(invoicingDir);
  if (c.OrderDllState <= 0) return;
  FormShow();
  ui::openCentred(*this);
  show();
  raise();
  activateWindow();
}

void TFakt_Im_Form::FormShow() {
  const std::string& dir = app::ChosenYearDir(app::PathHolders().Tbl_Manandt.DatabaseName);
  auto& c = app::CurrentContext();
  {
    const ui::WriteGuard filling(m_filling);
    m_paymentAccounts = paymentAccounts(dir);
    fill(TBank, m_paymentAccounts);
    m_classAccounts = classAccounts(dir, ImportMode);
    fill(TKonto, m_classAccounts);
    FillRateCombo();
    TKunden->setText(c.CollectiveCustomerAccount > 0 ? QString::number(c.CollectiveCustomerAccount) : QString());
    TLieferrant->setText(c.CollectiveSupplierAccount > 0 ? QString::number(c.CollectiveSupplierAccount) : QString());
    TZArt->setCurrentIndex(0);
  }
  select(TKonto, classMap()[0]);
  select(TBank, c.PaymentAccountMap[0]);
}

void TFakt_Im_Form::FillRateCombo() {
  {
    const ui::WriteGuard filling(m_filling);
    TMWST->clear();
    for (int k = 0; k < 5; ++k)
      TMWST->addItem(QString::fromStdString(library->DllGetData("{MWST_" + std::to_string(k) + "}")));
    TMWST->setCurrentIndex(0);
  }
  select(TKonto, classMap()[0]);
}

void TFakt_Im_Form::BitBtn1Click() {
  const auto& c = app::CurrentContext();
  ImportSettings s;
  s.mode = ImportMode;
  s.fiscalYear = c.FiscalYear;
  s.dataDir = app::PathHolders().Tbl_Manandt.DatabaseName;
  s.invoicingDir = ImportDataDir;
  s.useCollective = !RadioButton1->isChecked();
  // Sales modes take the customer account, the others the supplier account.
  s.collectiveAccount = app::StrToIntLoose((isSalesMode(ImportMode) ? TKunden : TLieferrant)->text().toStdString());
  s.classMap = isSalesMode(ImportMode) ? c.SalesAccountMap : c.OrderAccountMap;
  s.paymentMap = c.PaymentAccountMap;
  app::ProgressReporter* reporter = progress ? progress : app::Warten;
  app::ErrorList* list = errors ? errors : app::Fehler;
  if (!reporter) throw Error("Das Fortschrittsfenster fehlt.");
  if (!m_import) m_import = std::make_unique<OrderImport>(*library);

  ImportOutcome out;
  // Three ways to fail, each leaving the dialog open: a SilentAbort ends quietly, an Error before
  // the orders are reached is shown as a message, and a later one is rethrown to guarded, which
  // reports it.
  try {
    out = m_import->run(s, *reporter);
  } catch (const SilentAbort&) {
    return;
  } catch (const Error& e) {
    // A refused setting is the user's to mend in the open dialog; a failure
    // while booking goes to the error report.
    if (m_import->reachedOrders()) throw;
    ui::messages().showMessage(e.what());
    return;
  }
  if (out.noOrders) ui::messages().showMessage(kNoOrders);
  // Orders left out do not make the run a failure: they are listed one per line and the dialog
  // closes all the same. The list is cleared first because it may still hold lines of an earlier
  // run.
  if (!out.listed.empty() && list) {
    list->clear();
    list->addLine("Nicht eingebuchte Aufträge");
    list->addLine("==========================");
    for (const auto& l : out.listed) list->addLine(l.line());
    list->show();
  }
  close();
}

// Runs on Abbruch as well as after a booking, so the fields are kept even without a run.
void TFakt_Im_Form::FormClose() {
  auto& c = app::CurrentContext();
  c.InvoicingDataDir = ImportDataDir;
  c.CollectiveCustomerAccount = app::StrToIntLoose(TKunden->text().toStdString());
  c.CollectiveSupplierAccount = app::StrToIntLoose(TLieferrant->text().toStdString());
  c.UseCollectiveAccounts = RadioButton2->isChecked() ? 1 : 0;
}

// QDialog::closeEvent rejects a visible dialog, which leads on to done, so FormClose can run
// twice; the second pass stores the same field contents again.
void TFakt_Im_Form::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

void TFakt_Im_Form::done(int result) {
  FormClose();
  QDialog::done(result);
}

}  // namespace bex::exchange
