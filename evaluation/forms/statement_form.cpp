/*
 * Lays out a statement window and turns the chosen levels and account boxes into text, a total and
 * a print job. Each rebuild goes through produce, which gathers progress, error list and client
 * into a StatementRun, disables the form, calls the step that makes the text and passes the result
 * to showStatement. The last text is kept in m_text and printing reads its lines from there.
 * m_shown and the run guard keep rebuilds from starting before showing, after closing or inside
 * one another.
 */
#include "app/progress.h"
#include "evaluation/forms/statement_form.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/forms/fehler.h"
#include "app/forms/warten.h"
#include "app/forms/warten2.h"
#include "app/numbers.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/forms/run_guard.h"
#include "platform/base/error.h"
#include "platform/report/qt/printer_text.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"
#include "platform/ui/write_guard.h"

namespace bex::evaluation {
namespace {

// Stand-ins while the program's windows do not exist (a form alone in a test).
QPlainTextEdit* lineBuffer(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->hide();
  return memo;
}

QString joined(const Lines& lines) {
  QStringList list;
  list.reserve(static_cast<int>(lines.size()));
  for (const auto& line : lines) list << QString::fromStdString(line);
  return list.join('\n');
}

}  // namespace

TStatementForm::TStatementForm(const QString& caption, const QString& printHint, const QString& totalLabel,
                               const char* jobName, QWidget* parent)
    : QDialog(parent), m_jobName(jobName), m_printerChoice(report::choosePrinterText) {
  setWindowTitle(caption);
  m_layout = new QVBoxLayout(this);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  auto* top = new QHBoxLayout(Panel1);
  SpeedButton2 = new QToolButton(Panel1);
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  SpeedButton2->setToolTip(printHint);
  SpeedButton2->setStatusTip(printHint);
  top->addWidget(SpeedButton2);
  auto* levels = new QVBoxLayout;
  RadioButton1 = new QRadioButton("3 Ebenen darstellen (feine Unterteilung)", Panel1);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton("2 Ebenen darstellen (mittlere Unterteilung)", Panel1);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton3 = new QRadioButton("nur 1 Ebene darstellen (grobe Unterteilung)", Panel1);
  RadioButton3->setObjectName("RadioButton3");
  // The starting state, three levels with only the second box checked, is set before the signals
  // are connected and causes no rebuild.
  RadioButton1->setChecked(true);
  for (auto* b : {RadioButton1, RadioButton2, RadioButton3}) levels->addWidget(b);
  top->addLayout(levels);
  auto* boxes = new QVBoxLayout;
  CheckBox1 = new QCheckBox("alle Konten ausgeben", Panel1);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox("nur bebuchte Konten ausgeben", Panel1);
  CheckBox2->setObjectName("CheckBox2");
  CheckBox2->setChecked(true);
  boxes->addWidget(CheckBox1);
  boxes->addWidget(CheckBox2);
  top->addLayout(boxes);
  top->addStretch();
  Panel1->setCursor(Qt::ArrowCursor);
  m_layout->addWidget(Panel1);
  Bevel2 = new QFrame(this);
  Bevel2->setObjectName("Bevel2");
  Bevel2->setFrameShape(QFrame::HLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  m_layout->addWidget(Bevel2);

  Notebook2 = new QStackedWidget(this);
  Notebook2->setObjectName("Notebook2");
  auto* page = new QWidget(Notebook2);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  Bilanz = new QPlainTextEdit(page);
  Bilanz->setObjectName("Bilanz");
  Bilanz->setReadOnly(true);
  Bilanz->setLineWrapMode(QPlainTextEdit::NoWrap);
  Bilanz->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Bilanz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Bilanz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Controls keep their own cursors whatever the form's (the profit-and-loss
  // form's own cursor is the hourglass).
  Bilanz->viewport()->setCursor(Qt::IBeamCursor);
  pageLayout->addWidget(Bilanz);
  M_Ebene1 = lineBuffer(page, "M_Ebene1");
  M_Ebene2 = lineBuffer(page, "M_Ebene2");
  M_Ebene2->setFont(report::printerTextFont());
  M_Ebene3 = lineBuffer(page, "M_Ebene3");
  Buffer = lineBuffer(page, "Buffer");
  Notebook2->addWidget(page);
  m_layout->addWidget(Notebook2, 1);

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  auto* bottom = new QHBoxLayout(Panel2);
  Label3 = new QLabel(totalLabel, Panel2);
  Label3->setObjectName("Label3");
  Bilanz_Summe = new QLabel("0.00", Panel2);
  Bilanz_Summe->setObjectName("Bilanz_Summe");
  BitBtn1 = new QPushButton("&Weiter", Panel2);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setToolTip("zurück zum Programm");
  BitBtn1->setStatusTip("zurück zum Programm");
  bottom->addWidget(Label3);
  bottom->addWidget(Bilanz_Summe);
  bottom->addStretch();
  bottom->addWidget(BitBtn1);
  Panel2->setCursor(Qt::ArrowCursor);
  m_layout->addWidget(Panel2);

  // FormCreate.
  ui::designedSize(*this, 640, 480);
  CurrentEvaluation().SuppressZero = false;

  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(SpeedButton2, &QToolButton::clicked, this, &TStatementForm::SpeedButton2Click);
  connect(RadioButton1, &QRadioButton::clicked, this, &TStatementForm::RadioButton1Click);
  connect(RadioButton2, &QRadioButton::clicked, this, &TStatementForm::RadioButton2Click);
  connect(RadioButton3, &QRadioButton::clicked, this, &TStatementForm::RadioButton2Click);
  // A click by mouse clears the other box and rebuilds; the space key changes
  // only its own box (eventFilter).
  connect(CheckBox1, &QCheckBox::clicked, this, &TStatementForm::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::clicked, this, &TStatementForm::CheckBox2Click);
  CheckBox1->installEventFilter(this);
  CheckBox2->installEventFilter(this);
}

// A key release is delivered to the box from here, while m_toggledByKey is set, so the clicked
// signal raised inside it finds its handler switched off. With only CheckBox2 checked, the space
// key on CheckBox1 leaves both checked and the text as it was.
bool TStatementForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == CheckBox1 || watched == CheckBox2) && event->type() == QEvent::KeyRelease) {
    // The box toggles itself on this release; its click then finds the flag set.
    const ui::WriteGuard byKey(m_toggledByKey);
    return watched->event(event);
  }
  return QDialog::eventFilter(watched, event);
}

int TStatementForm::showModal() {
  setWindowState(windowState() | Qt::WindowMaximized);
  return ui::messages().execModal(*this);
}

void TStatementForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimized window must not recompute the statement.
  if (event->spontaneous()) return;
  // Read anew at each showing, so a form kept across a change of directory works on the one in
  // force when it opens.
  m_dataDir = app::PathHolders().Tbl_Manandt.DatabaseName;
  m_shown = true;
  // After the window is up, so that the wait windows stand above it.
  QMetaObject::invokeMethod(this, &TStatementForm::Recalc, Qt::QueuedConnection);
}

void TStatementForm::done(int result) {
  // A Recalc still waiting in the queue finds this false and does nothing.
  m_shown = false;
  QDialog::done(result);
}

void TStatementForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The line stays 10 pixels narrower than the panel: 640 gives 630. A panel under 10 pixels gives
  // 0, since a fixed width must not be negative.
  Bevel2->setFixedWidth(std::max(0, Panel1->width() - 10));
}

int TStatementForm::shownLevels() const {
  if (RadioButton3->isChecked()) return 1;
  if (RadioButton2->isChecked()) return 2;
  return 3;
}

// After a click on the one or two level button both flags are false, because RadioButton2Click
// clears the boxes before it builds the text.
StatementOptions TStatementForm::options() const {
  return {shownLevels(), {CheckBox1->isChecked(), CheckBox2->isChecked()}};
}

// Progress and errors each go to the first taker found: the object set in m_progress or m_errors,
// else the program's window, else a silent one. The silent ones are locals of this method, not of
// a smaller block, because they must outlive the call of step.
void TStatementForm::produce(const std::function<StatementText(StatementRun&)>& step) {
  bex::app::SilentProgress noProgress;
  bex::app::SilentErrorList noErrors;
  app::ProgressReporter& progress = m_progress ? *m_progress
                                    : app::Warten ? static_cast<app::ProgressReporter&>(*app::Warten)
                                                  : noProgress;
  app::ErrorList& errors = m_errors ? *m_errors : app::Fehler ? static_cast<app::ErrorList&>(*app::Fehler) : noErrors;
  StatementRun run{app::ChosenYearDir(m_dataDir), currentClient(), CurrentEvaluation(), progress, errors, [](bool on) {
                     if (!app::Warten2) return;
                     if (on) {
                       app::Warten2->showNotice();
                     } else {
                       app::Warten2->hide();
                     }
                   }};
  // No input but "Abbruch" while the statement is made; cursor and form come
  // back on every path.
  EvaluationRunGuard guard(*this);
  // Declared after the guard, so its destructor runs first: the cursor comes back, then the form.
  // The I-beam is set even if no wait cursor was, which is harmless because the constructor gave
  // the viewport the same one.
  struct BusyCursor {
    QWidget* memo;
    BusyCursor(QWidget* m, bool busy) : memo(m) {
      if (busy) memo->setCursor(Qt::WaitCursor);
    }
    ~BusyCursor() { memo->setCursor(Qt::IBeamCursor); }
  } cursor(Bilanz->viewport(), busyCursor());
  // If step throws, showStatement is not reached, and the former text, total and print button stay
  // as they were.
  ui::runGuarded([&] { showStatement(step(run)); });
}

// options() is called inside the step, when the form is already disabled, so no input can change
// the choice between reading and use.
void TStatementForm::Recalc() {
  if (!m_shown || EvaluationRunGuard::running(*this)) return;
  produce([this](StatementRun& run) { return recalcStatement(options(), run); });
}

void TStatementForm::BuildText() {
  if (!m_shown || EvaluationRunGuard::running(*this)) return;
  produce([this](StatementRun& run) { return buildStatement(options(), run); });
}

// The error message comes last, when text, total and print button already show the new state; the
// form is still disabled by produce at that point. An incomplete text can be read but not printed.
void TStatementForm::showStatement(const StatementText& text) {
  m_text = text;
  Bilanz->setPlainText(joined(text.lines));
  Bilanz_Summe->setText(QString::fromStdString(text.total));
  SpeedButton2->setEnabled(text.complete);
  if (!text.error.empty()) ui::messages().showStop(text.error);
}

void TStatementForm::RadioButton1Click() {
  CheckBox1->setEnabled(true);
  CheckBox2->setEnabled(true);
  BuildText();
}

// Serves the two level and the one level button. setChecked raises no clicked signal, so clearing
// the boxes does not call their handlers and the text is built once.
void TStatementForm::RadioButton2Click() {
  CheckBox1->setEnabled(false);
  CheckBox2->setEnabled(false);
  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
  BuildText();
}

// With three levels and only CheckBox2 checked, a click on CheckBox1 gives the options {3, {true,
// false}} and one rebuild. A second click on it leaves both boxes clear: {3, {false, false}}.
void TStatementForm::CheckBox1Click() {
  if (m_toggledByKey) return;
  CheckBox2->setChecked(false);
  BuildText();
}

void TStatementForm::CheckBox2Click() {
  if (m_toggledByKey) return;
  CheckBox1->setChecked(false);
  BuildText();
}

void TStatementForm::SpeedButton2Click() {
  if (!m_text.complete) return;
  std::unique_ptr<report::TextLineDevice> job;
  try {
    // The font comes from the hidden memo M_Ebene2, which the constructor gave the printer font. A
    // null job ends the method without printing and without a message.
    job = m_printerChoice(this, m_jobName, M_Ebene2->font());
    if (!job) return;
    for (const auto& line : m_text.lines) job->writeLine(line);
    // Inside the try block, so an Error while finishing also aborts the job.
    job->end();
  } catch (const Error& e) {
    // job is still null when the printer choice itself threw.
    if (job) job->abort();
    ui::messages().showStop(e.what());
  }
}

}  // namespace bex::evaluation
