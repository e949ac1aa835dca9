/*
 * Lets the user pick a month, a quarter, the fiscal year or a free date range and turns the choice
 * into a Period. Radio clicks, combo boxes and date edits lead to a rule method, which builds the
 * period and passes it to choose; that stores it and emits periodChanged. Radio button, notebook
 * page and m_periodPage share one numbering, 0 to 3. The fiscal year is read from the context on
 * each use, so period() can rebuild the first three kinds after a year change.
 */
#include "evaluation/forms/period_choice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/context.h"
#include "platform/base/error.h"
#include "platform/db/day_number.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
namespace {
using bex::ui::u;
using bex::ui::setHint;

int fiscalYear() { return periodYear(app::CurrentContext().FiscalYear); }

// Pages are numbered in the order of these calls, which must match the order of the radio
// captions.
QWidget* page(QStackedWidget* notebook, const char* name) {
  auto* w = new QWidget(notebook);
  w->setObjectName(u(name));
  notebook->addWidget(w);
  return w;
}
}  // namespace

PeriodChoice::PeriodChoice(PeriodPrefix prefix, int firstRadioNumber, QWidget* parent)
    : QGroupBox(parent), m_prefix(prefix) {
  setObjectName("PeriodChoice");
  setHint(*this, "Zeitraum wählen");
  const char* captions[] = {"&Monat", "&Quartal", "&Buchungsjahr", "freier &Zeitraum"};
  auto* radios = new QVBoxLayout;
  for (int i = 0; i < 4; ++i) {
    RadioButtons[static_cast<std::size_t>(i)] = new QRadioButton(u(captions[i]), this);
    // Only the object names depend on firstRadioNumber: with 1 they run from RadioButton1 to
    // RadioButton4, while the array index stays 0 to 3.
    RadioButtons[static_cast<std::size_t>(i)]->setObjectName(QString("RadioButton%1").arg(firstRadioNumber + i));
    radios->addWidget(RadioButtons[static_cast<std::size_t>(i)]);
  }
  RadioButtons[2]->setChecked(true);

  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName("Notebook1");
  auto* monat = new QVBoxLayout(page(Notebook1, "Monat"));
  CB_Monat = new QComboBox;
  CB_Monat->setObjectName("CB_Monat");
  for (const char* name : kMonthNames) CB_Monat->addItem(u(name));
  setHint(*CB_Monat, "gewünschten Monat wählen");
  // The combo box is created without a parent; adding it to the page's layout makes the page its
  // owner.
  monat->addWidget(CB_Monat);
  monat->addStretch();
  auto* quartal = new QVBoxLayout(page(Notebook1, "Quartal"));
  CB_Quartal = new QComboBox;
  CB_Quartal->setObjectName("CB_Quartal");
  for (const char* name : kQuarterNames) CB_Quartal->addItem(u(name));
  setHint(*CB_Quartal, "gewünschtes Quartal wählen");
  quartal->addWidget(CB_Quartal);
  quartal->addStretch();
  page(Notebook1, "Jahr");
  auto* datum = new QGridLayout(page(Notebook1, "Datum"));
  Label_Von = new QLabel(u("von :"));
  Label_Bis = new QLabel(u("bis :"));
  D_Von = new ui::TDateEdit;
  D_Von->setObjectName("D_Von");
  setHint(*D_Von, "Anfangsdatum wählen");
  D_Bis = new ui::TDateEdit;
  D_Bis->setObjectName("D_Bis");
  setHint(*D_Bis, "Enddatum wählen");
  Label_Von->setBuddy(D_Von);
  Label_Bis->setBuddy(D_Bis);
  datum->addWidget(Label_Von, 0, 0);
  datum->addWidget(D_Von, 0, 1);
  datum->addWidget(Label_Bis, 1, 0);
  datum->addWidget(D_Bis, 1, 1);
  datum->setRowStretch(2, 1);
  Notebook1->setCurrentIndex(2);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(radios);
  layout->addWidget(Notebook1, 1);

  setDatesToYear();
  // Set directly rather than through choose, so no periodChanged is emitted during construction.
  m_period = wholeYearPeriod(fiscalYear());

  for (int i = 0; i < 4; ++i)
    connect(RadioButtons[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { radioClicked(i); });
  connect(CB_Monat, &QComboBox::currentIndexChanged, this, [this] {
    // A new month counts only while the month page is showing; the quarter box below follows the
    // same rule with page 1.
    if (Notebook1->currentIndex() == 0) monthRule();
  });
  connect(CB_Quartal, &QComboBox::currentIndexChanged, this, [this] {
    if (Notebook1->currentIndex() == 1) quarterRule();
  });
  for (ui::TDateEdit* edit : {D_Von, D_Bis})
    connect(edit, &ui::TDateEdit::OnDateChange, this, [this] {
      // A date edit filling itself in must not replace another choice.
      if (RadioButtons[3]->isChecked()) freeRangeRule();
    });
}

// With month index 2 chosen under fiscal year 2023 and the context since moved to 2024, this
// returns the same month of 2024. A free range (page 3) carries its own dates and is returned as
// stored.
Period PeriodChoice::period() {
  // The fiscal year may have changed since the choice was made.
  if (m_periodPage == 0) m_period = monthPeriod(fiscalYear(), CB_Monat->currentIndex(), m_prefix);
  else if (m_periodPage == 1) m_period = quarterPeriod(fiscalYear(), CB_Quartal->currentIndex(), m_prefix);
  else if (m_periodPage == 2) m_period = wholeYearPeriod(fiscalYear());
  return m_period;
}

void PeriodChoice::showEvent(QShowEvent* event) {
  QGroupBox::showEvent(event);
  // The date edits follow a changed fiscal year only until the free range is first used; after
  // that the user's dates stay.
  if (!m_freeRangeUsed && m_datesYear != fiscalYear()) setDatesToYear();
}

// For 2024 the edits get 1 January and 31 December 2024. m_datesYear records the year so that
// showEvent can tell when they are out of date.
void PeriodChoice::setDatesToYear() {
  const int year = fiscalYear();
  D_Von->SetDate(db::toDayNumber({year, 1, 1}));
  D_Bis->SetDate(db::toDayNumber({year, 12, 31}));
  m_datesYear = year;
}

void PeriodChoice::radioClicked(int pageIndex) {
  // The page is switched before the rule runs, so a listener to periodChanged already finds the
  // matching page in front.
  Notebook1->setCurrentIndex(pageIndex);
  switch (pageIndex) {
    case 0: monthRule(); break;
    case 1: quarterRule(); break;
    case 2: choose(2, wholeYearPeriod(fiscalYear())); break;
    default: freeRangeRule(); break;
  }
}

void PeriodChoice::monthRule() { choose(0, monthPeriod(fiscalYear(), CB_Monat->currentIndex(), m_prefix)); }

void PeriodChoice::quarterRule() { choose(1, quarterPeriod(fiscalYear(), CB_Quartal->currentIndex(), m_prefix)); }

void PeriodChoice::freeRangeRule() {
  // Set before the dates are read, so even a rejected range keeps showEvent from overwriting what
  // was entered.
  m_freeRangeUsed = true;
  try {
    // If freeRangePeriod throws an Error, choose is not reached: the last period stays in force,
    // no signal goes out and the user sees the message.
    choose(3, freeRangePeriod(D_Von->text().toStdString(), D_Bis->text().toStdString(), m_prefix));
  } catch (const Error& e) {
    ui::messages().showMessage(e.what());
  }
}

void PeriodChoice::choose(int pageIndex, Period chosen) {
  m_period = std::move(chosen);
  m_periodPage = pageIndex;
  // Emitted last, because a listener may call period() at once, and that depends on both members.
  // Choosing the same period again emits as well.
  emit periodChanged();
}
}  // namespace bex::evaluation
