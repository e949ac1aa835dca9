/*
 * Holds the shared widgets of the period forms and the frame that controls when such a form
 * evaluates. Showing the form closes old data, sets the shown flag and queues refresh(); periodRun
 * then reads the chosen period and runs the step through runOnce. Closing ends in done(), which
 * closes the data and clears the flag, so a late call to periodRun does nothing.
 */
#include "evaluation/forms/journal_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "app/forms/fehler.h"
#include "app/forms/warten.h"
#include "app/numbers.h"
#include "app/progress.h"
#include "evaluation/forms/run_guard.h"
#include "platform/base/error.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
QToolButton* printButton(QWidget* parent, const char* name, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(QStyle::SP_FileIcon));
  ui::setHint(*b, hint);
  return b;
}

QComboBox* sortBox(QWidget* parent, const std::vector<const char*>& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName("CB_Sort");
  for (const char* item : items) box->addItem(ui::u(item));
  box->setCurrentIndex(0);
  box->setToolTip("Reihenfolge der Buchungen in der Liste");
  return box;
}

QPushButton* continueButton(QDialog& form) {
  auto* b = new QPushButton("&Weiter", &form);
  b->setObjectName("BitBtn1");
  ui::setHint(*b, "zurück zum Programm");
  QObject::connect(b, &QPushButton::clicked, &form, &QDialog::accept);
  return b;
}

ui::DBGrid* queryGrid(QWidget* parent, db::Dataset& dataset) {
  auto* grid = new ui::DBGrid(parent);
  grid->setObjectName("DBGrid1");
  grid->setDataSource(new ui::DataSource(&dataset, grid));
  grid->setReadOnly(true);
  grid->setWholeRowSelection(true);
  grid->setBoldTitles(true);
  return grid;
}

app::ProgressReporter& RunWindows::progress() {
  static bex::app::SilentProgress none;
  if (progressOverride) return *progressOverride;
  return app::Warten ? static_cast<app::ProgressReporter&>(*app::Warten) : none;
}

app::ErrorList& RunWindows::errors() {
  static bex::app::SilentErrorList none;
  if (errorsOverride) return *errorsOverride;
  return app::Fehler ? static_cast<app::ErrorList&>(*app::Fehler) : none;
}

bool runOnce(QWidget& form, const std::function<void()>& step) {
  // Checked before the guard is set up: a step may process events, and a click arriving then must
  // not start a second step inside the first.
  if (EvaluationRunGuard::running(form)) return false;
  EvaluationRunGuard guard(form);
  return ui::runGuarded(step);
}

QString amountText(double value) { return QString::fromStdString(app::FormatReal(value, 2)); }
}  // namespace bex::evaluation

namespace bex::evaluation {
std::vector<ui::GridColumn> postingColumns(bool taxTitles) {
  auto title = [taxTitles](const char* t) { return taxTitles ? std::string(t) : std::string(); };
  return {{"Buchungsnummer"},
          {"Datum", "", 10},
          // The text is cut at 30 characters so that the accounts and amounts stay in sight.
          {"Buchungstext", "", 30},
          {"Soll", "", 7},
          {"Haben", "", 7},
          {"Brutto", "", 0, "0.00"},
          {"Netto", "", 0, "0.00"},
          {"USTSollKonto", title("St.-Soll"), 7},
          {"USTHabenKonto", title("St.-Haben"), 7},
          {"USTBetrag", title("Steuerbetrag"), 0, "0.00"},
          {"Offen", "", 8}};
}
}  // namespace bex::evaluation

#include <QShowEvent>

#include "evaluation/evaluation_state.h"
#include "evaluation/forms/period_choice.h"

namespace bex::evaluation {
TPeriodForm::TPeriodForm(const char* objectName, const QString& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(caption);
}

int TPeriodForm::showModal() {
  if (m_maximized) setWindowState(windowState() | Qt::WindowMaximized);
  return ui::messages().execModal(*this);
}

void TPeriodForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimised window is
  // restored. The form was not opened anew then, so its data and results stay.
  if (event->spontaneous()) return;
  closeData();
  // Must be set before the queued refresh runs, because periodRun returns at once without it.
  m_shown = true;
  m_grown = false;
  QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void TPeriodForm::done(int result) {
  // Runs before QDialog::done, so the data is already closed when the dialog hides and its modal
  // loop ends. Accept, reject and the window's close button all come through here.
  closeData();
  m_shown = false;
  QDialog::done(result);
}

void TPeriodForm::periodRun(PeriodChoice& selector, const std::function<void(const Period&)>& step) {
  if (!m_shown) return;
  runOnce(*this, [&] {
    const Period p = selector.period();
    // Set before the step, so whatever the step calls already finds the caption of the new period.
    CurrentEvaluation().PeriodText = p.caption;
    step(p);
  });
  // The grid knows its columns once its data is open.
  if (!m_grown) {
    // Set on the first pass through a showing, so later changes of period leave a size the user
    // has chosen alone. showEvent clears it for the next showing.
    m_grown = true;
    ui::growToShowAll(*this);
  }
}
}  // namespace bex::evaluation
