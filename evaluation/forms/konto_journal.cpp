/*
 * Builds the account journal dialog and keeps its grid, totals and printout in step with the
 * chosen account, period and sort order. Typing in TSoll only looks up the name; leaving the field
 * turns its text into m_account and reloads. A changed period or sort order reloads too, all
 * through RefreshAccountJournal. That method fills Query1, picks a page of Notebook2 and sets
 * m_accountFound, which SpeedButton1Click reads to decide whether account figures go into the
 * report. AccountQuery is shared by the name lookup, the totals and the printout, so each lookup
 * replaces its row.
 */
#include "evaluation/forms/konto_journal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/numbers.h"
#include "evaluation/balances.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/forms/amount_text.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/forms/journal_list.h"
#include "evaluation/forms/period_choice.h"
#include "evaluation/report_data_layer.h"
#include "masterdata/forms/konten_suche.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"
#include "posting/posting_check.h"

namespace bex::evaluation {
// Null until it is assigned from outside; the constructor does not set it.
TKonto_Journal* Konto_Journal = nullptr;

namespace {
QLabel* amountLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel("0.00", parent);
  label->setObjectName(name);
  return label;
}

// Lays out caption and label pairs in one row. The labels arrive as children of the dialog and are
// handed over to the page, which then owns them. An empty list gives a blank page.
QWidget* totalsPage(QWidget* parent, const std::vector<std::pair<const char*, QLabel*>>& rows) {
  auto* page = new QWidget(parent);
  auto* layout = new QHBoxLayout(page);
  for (const auto& [caption, label] : rows) {
    layout->addWidget(new QLabel(QString::fromUtf8(caption), page));
    label->setParent(page);
    layout->addWidget(label);
    layout->addSpacing(24);
  }
  layout->addStretch();
  return page;
}
}  // namespace

// The widgets are created before any signal is connected, so building the form starts no reload.
// m_picker begins as masterdata::ChooseAccount and can be swapped through setAccountPicker.
TKonto_Journal::TKonto_Journal(QWidget* parent) : TPeriodForm("Konto_Journal", "Kontenjournal", parent), m_picker(masterdata::ChooseAccount) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  SpeedButton1 = printButton(this, "SpeedButton1", "Journal drucken");
  top->addWidget(SpeedButton1);
  auto* account = new QGridLayout;
  account->addWidget(new QLabel("Kontonummer:", this), 0, 0);
  TSoll = new QLineEdit(this);
  TSoll->setObjectName("TSoll");
  TSoll->setToolTip("Kontonummer eingeben");
  // Wide enough for twelve zeros in the current font, without limiting what can be typed.
  TSoll->setMinimumWidth(TSoll->fontMetrics().horizontalAdvance(QString(12, QLatin1Char('0'))));
  account->addWidget(TSoll, 0, 1);
  SpeedButton2 = new QToolButton(this);
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  SpeedButton2->setToolTip("Kontenliste");
  account->addWidget(SpeedButton2, 0, 2);
  Lb_Soll = ui::nameLabel(this, "Lb_Soll", "Kontobezeichnung");
  account->addWidget(Lb_Soll, 1, 0, 1, 3);
  top->addLayout(account);
  PeriodSelector = new PeriodChoice(PeriodPrefix::Plain, 1, this);
  top->addWidget(PeriodSelector);
  top->addWidget(new QLabel("Sortierreihenfolge:", this));
  // The position of a caption is what journalOrderField receives later, so a caption added or
  // moved here needs the same change in that mapping.
  CB_Sort = sortBox(this, {"nach Belegnummer", "nach Datum", "nach Habenkonto", "nach Sollkonto", "nach Buchungstext"});
  top->addWidget(CB_Sort);
  top->addStretch();
  BitBtn1 = continueButton(*this);
  top->addWidget(BitBtn1);
  layout->addLayout(top);
  DBGrid1 = queryGrid(this, Query1);
  DBGrid1->setColumns(postingColumns(false));
  layout->addWidget(DBGrid1, 1);

  Notebook2 = new QStackedWidget(this);
  Notebook2->setObjectName("Notebook2");
  BR_Summe = amountLabel(this, "BR_Summe");
  Netto_Summe = amountLabel(this, "Netto_Summe");
  Ko_Salto = amountLabel(this, "Ko_Salto");
  Ko_Soll = amountLabel(this, "Ko_Soll");
  Ko_Haben = amountLabel(this, "Ko_Haben");
  // The order of the addWidget calls fixes the page numbers RefreshAccountJournal uses: 0 for
  // period totals, 1 for one account, 2 for nothing to show.
  Notebook2->addWidget(totalsPage(Notebook2, {{"Gesamtbrutto:", BR_Summe}, {"MwSt-Summe:", Netto_Summe}}));
  Notebook2->addWidget(
      totalsPage(Notebook2, {{"Saldo aus der Buchungsliste:", Ko_Salto}, {"Soll:", Ko_Soll}, {"Haben:", Ko_Haben}}));
  Notebook2->addWidget(totalsPage(Notebook2, {}));
  Notebook2->widget(0)->setObjectName("kein Konto");
  Notebook2->widget(1)->setObjectName("Konto");
  Notebook2->widget(2)->setObjectName("keine daten");
  layout->addWidget(Notebook2);

  ui::designedSize(*this, 760, 480);

  // The filter is what notices Enter and the loss of focus in TSoll; textChanged alone never
  // reloads the journal.
  TSoll->installEventFilter(this);
  connect(TSoll, &QLineEdit::textChanged, this, &TKonto_Journal::TSollChange);
  connect(PeriodSelector, &PeriodChoice::periodChanged, this, &TKonto_Journal::RefreshAccountJournal);
  // activated fires on a user's pick, not when code sets the index. Picking "nach Datum" passes 1,
  // and the resulting field stays in m_order for later reloads.
  connect(CB_Sort, &QComboBox::activated, this, [this](int index) {
    m_order = journalOrderField(index);
    RefreshAccountJournal();
  });
  connect(SpeedButton1, &QToolButton::clicked, this, &TKonto_Journal::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TKonto_Journal::SpeedButton2Click);
}

void TKonto_Journal::showEvent(QShowEvent* event) {
  TPeriodForm::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimized
  // window; they leave the focus where it was.
  if (!event->spontaneous()) TSoll->setFocus();
}

void TKonto_Journal::closeData() {
  Query1.close();
  // Closing this also makes SpeedButton1Click leave the account variables empty, since it checks
  // isOpen as well as m_accountFound.
  AccountQuery.close();
}

bool TKonto_Journal::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TSoll) {
    // Enter only moves the focus. The reload follows from TSoll losing it, and returning true
    // keeps the key from the dialog's own handling.
    if (ui::isEnter(event)) {
      DBGrid1->setFocus();
      return true;
    }
    // Another window coming up (the picker, a message) does not end the edit.
    if (ui::leaves(event)) TSollExit();
  }
  return QDialog::eventFilter(watched, event);
}

// On success the found row stays open in AccountQuery, and callers read its fields afterwards. The
// directory is set on every call because the chosen year can change while the form exists.
bool TKonto_Journal::accountExists(const std::string& text) {
  AccountQuery.close();
  AccountQuery.setDirectory(app::ChosenYearDir(app::CurrentContext().DataDir));
  return posting::AccountExists(AccountQuery, text, posting::AccountColumns::All);
}

void TKonto_Journal::TSollChange() {
  ui::showLookedUpName(*Lb_Soll, [this]() -> std::optional<std::string> {
    if (!accountExists(TSoll->text().toStdString())) return std::nullopt;
    return AccountQuery.fieldByName("Kontobezeichnung").asText();
  }, ui::u("unbekanntes Konto"));
}

void TKonto_Journal::TSollExit() {
  // m_account changes only here, so reloads for a new period or sort order keep the account last
  // accepted.
  m_account = journalAccount(TSoll->text().toStdString());
  RefreshAccountJournal();
}

void TKonto_Journal::RefreshAccountJournal() {
  // The work runs inside the callback, so the early returns below leave only the callback.
  periodRun(*PeriodSelector, [this](const Period& p) {
    const std::string& dir = app::ChosenYearDir(app::CurrentContext().DataDir);
    // Cleared before anything can fail or return early, so the printout cannot carry the figures
    // of an earlier account. It turns true only once the new totals are computed.
    m_accountFound = false;
    openAccountJournal(Query1, dir, m_account, p.where, m_order);
    if (Query1.recordCount() == 0) {
      Notebook2->setCurrentIndex(2);
      return;
    }
    if (!m_account.entered) {
      Notebook2->setCurrentIndex(0);
      // p.where is a bare condition and may be empty; the keyword is added only when there is a
      // condition to follow it.
      const PostingSums sums = postingSums(dir, p.where.empty() ? std::string() : "WHERE " + p.where);
      BR_Summe->setText(amountText(sums.gross));
      Netto_Summe->setText(amountText(sums.tax));
      return;
    }
    // The row fresh from the chart each time: the batch form's lookup may have moved on.
    if (!accountExists(TSoll->text().toStdString())) {
      Notebook2->setCurrentIndex(2);
      return;
    }
    Notebook2->setCurrentIndex(1);
    const AccountTotals totals = ComputeAccountTotals(AccountQuery, Query1, runWindows().progress());
    // The totals are computed from the same query the grid shows, so the cursor is put back on the
    // first row afterwards.
    Query1.first();
    m_accountFound = true;
    Ko_Salto->setText(amountText(totals.balance));
    Ko_Soll->setText(amountText(totals.debit));
    Ko_Haben->setText(amountText(totals.credit));
  });
}

void TKonto_Journal::SpeedButton1Click() {
  // Without a print dialog the click does nothing.
  if (!Druckerausgabe) return;
  ExtraVariables extra;
  const bool account = m_accountFound && AccountQuery.isOpen();
  // Yields the label's text only for a found account. The labels keep their old text when another
  // page is shown, so they cannot be read unconditionally.
  auto text = [account](QLabel* label) { return account ? label->text().toStdString() : std::string(); };
  // The KONTO_ variables are passed even without an account, then as empty strings, so the set of
  // names handed to the report stays the same.
  extra.emplace_back("KONTO_Kontonummer", account ? AccountQuery.fieldByName("Kontonummer").asText() : "");
  extra.emplace_back("KONTO_Kontobezeichnung", account ? AccountQuery.fieldByName("Kontobezeichnung").asText() : "");
  extra.emplace_back("KONTO_Sollsumme", text(Ko_Soll));
  extra.emplace_back("KONTO_Habensumme", text(Ko_Haben));
  extra.emplace_back("KONTO_Saldo", text(Ko_Salto));
  Druckerausgabe->PrintReport(kModePostings, app::CurrentContext().ProgramDir + "/KO_JOUR.LST", &Query1,
                              std::move(extra));
}

void TKonto_Journal::SpeedButton2Click() {
  std::string chosen;
  ui::runGuarded([&] { chosen = m_picker(); });
  // TSoll takes the focus first, so that moving on to the grid below counts as leaving the field.
  TSoll->setFocus();
  // An empty result keeps the typed text and the journal as they were.
  if (chosen.empty()) return;
  TSoll->setText(QString::fromStdString(chosen));
  // In an active window this already runs TSollExit through the event filter. The comparison below
  // then finds m_account equal to the choice, and the journal is not read twice.
  DBGrid1->setFocus();
  // Focus moves do not reach a window that is not active (a test, another
  // window in front): the account is taken here as leaving the edit would.
  if (m_account.entered != journalAccount(chosen).entered || m_account.number != journalAccount(chosen).number)
    TSollExit();
}
}  // namespace bex::evaluation
