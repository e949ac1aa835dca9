/*
 * Computes the boxes of the advance VAT return for a chosen period, shows them through a text
 * template and prints them on two pages. A change of period runs RecalcVatReturn(), which copies
 * the check boxes into the shared evaluation state, fills that state from the postings, and only
 * then loads the text and the total from it. Printing relies on the same state and is refused
 * while its VatComplete flag is false.
 */
#include "evaluation/forms/ust_voranmeldung.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "app/context.h"
#include "app/file_helpers.h"
#include "app/forms/frage.h"
#include "app/numbers.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/forms/amount_text.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/forms/journal_list.h"
#include "evaluation/forms/period_choice.h"
#include "evaluation/postings.h"
#include "evaluation/report_data_layer.h"
#include "evaluation/report_print_settings.h"
#include "evaluation/report_values.h"
#include "evaluation/vat_return.h"
#include "platform/base/error.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
TUSt_Voranmeldung* USt_Voranmeldung = nullptr;

namespace {
QToolButton* speedButton(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap icon) {
  QToolButton* b = printButton(parent, name, hint);
  b->setIcon(parent->style()->standardIcon(icon));
  return b;
}
}  // namespace

// Builds the widgets by hand, resets the two flags in the shared state and connects the signals.
// Nothing is computed here; the total reads "0.00" until the first run.
TUSt_Voranmeldung::TUSt_Voranmeldung(QWidget* parent) : TPeriodForm("USt_Voranmeldung", "Umsatzsteuervoranmeldung", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  SpeedButton1 = speedButton(this, "SpeedButton1", "Originalformular des Finanzamts bedrucken", QStyle::SP_FileIcon);
  SpeedButton2 = speedButton(this, "SpeedButton2", "USt-Formular von Bex-Software drucken", QStyle::SP_FileDialogDetailedView);
  PeriodSelector = new PeriodChoice(PeriodPrefix::Where, 1, this);
  BitBtn1 = continueButton(*this);
  CheckBox2 = new QCheckBox("berichtigte Umsatzsteuer-Anmeldung", this);
  CheckBox2->setObjectName("CheckBox2");
  CheckBox1 = new QCheckBox("Nullwerte beim Ausdruck nicht Ausgeben", this);
  CheckBox1->setObjectName("CheckBox1");
  top->addWidget(SpeedButton1);
  top->addWidget(SpeedButton2);
  top->addWidget(PeriodSelector);
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(BitBtn1);
  boxes->addWidget(CheckBox2);
  boxes->addWidget(CheckBox1);
  top->addLayout(boxes);
  top->addStretch();
  layout->addLayout(top);

  USt = new QPlainTextEdit(this);
  USt->setObjectName("USt");
  USt->setReadOnly(true);
  // The template's columns line up only in a fixed-width font and on unbroken lines, hence no
  // wrapping and a horizontal scroll bar.
  USt->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono("DejaVu Sans Mono");
  mono.setStyleHint(QFont::Monospace);
  USt->setFont(mono);
  USt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  USt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(USt, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QString::fromUtf8("Umsatzsteuerüberschuß : "), this));
  UST_Summe = new QLabel("0.00", this);
  UST_Summe->setObjectName("UST_Summe");
  UST_Summe->setAutoFillBackground(true);
  bottom->addWidget(UST_Summe);
  bottom->addStretch();
  layout->addLayout(bottom);

  // FormCreate.
  ui::designedSize(*this, 640, 480);
  // The state outlives the form, so flags from an earlier one could remain; they are set to match
  // the boxes, which start unchecked.
  CurrentEvaluation().SuppressZero = false;
  CurrentEvaluation().CorrectedFlag = 0;
  m_maximized = true;

  connect(PeriodSelector, &PeriodChoice::periodChanged, this, &TUSt_Voranmeldung::RecalcVatReturn);
  // clicked comes only from the user, whereas toggled would also fire when code sets the box.
  connect(CheckBox1, &QCheckBox::clicked, this, &TUSt_Voranmeldung::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::clicked, this, &TUSt_Voranmeldung::CheckBox2Click);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { printTwoPages("FIN"); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { printTwoPages("BEX"); });
}

void TUSt_Voranmeldung::closeData() {
  Query1.close();
  Query2.close();
}

// Fills the template from the evaluation state as it stands, without computing anything, so the
// flags and boxes must be up to date before the call.
void TUSt_Voranmeldung::loadText() {
  std::vector<std::string> lines;
  ui::runGuarded([&] { LoadTemplateText("UStvor.TXT", lines, CurrentEvaluation(), currentClient()); });
  QStringList text;
  for (const auto& line : lines) text << QString::fromStdString(line);
  USt->setPlainText(text.join('\n'));
}

void TUSt_Voranmeldung::RecalcVatReturn() {
  periodRun(*PeriodSelector, [this](const Period& p) {
    EvaluationState& state = CurrentEvaluation();
    // Read from the boxes on each run and before loadText(), which depends on them.
    state.SuppressZero = CheckBox1->isChecked();
    state.CorrectedFlag = CheckBox2->isChecked() ? 1 : 0;
    const std::string& dir = app::ChosenYearDir(app::CurrentContext().DataDir);
    openPeriodPostings(Query1, dir, p.range, {}, PostingColumns::Evaluated);
    Query2.close();
    {
      // The inner block ends the table's life as soon as the boxes are computed, before the text
      // is loaded.
      db::Table accounts(dir, "KONTEN");
      ComputeVatReturn(Query1, accounts, runWindows().progress(), runWindows().errors(), state);
    }
    loadText();
    // Box 83 decides the colour by its sign: below zero the field turns red, while zero and above
    // stay grey.
    const double box83 = state.VatTax[83];
    QPalette palette = UST_Summe->palette();
    // Qt has no colour of inactive caption text: the grey it had by default.
    palette.setColor(QPalette::Window, box83 < 0 ? QColor(Qt::red) : QColor(0xC0, 0xC0, 0xC0));
    UST_Summe->setPalette(palette);
    QString text = amountText(box83);
    // A cancelled run still shows its partial sum, but marked, so it cannot be taken for the final
    // figure.
    if (!state.VatComplete) text += " (abgebrochen)";
    UST_Summe->setText(text);
  });
}

// Leaving out zeros changes only the text, so the template is filled again and the postings are
// not read.
void TUSt_Voranmeldung::CheckBox1Click() {
  CurrentEvaluation().SuppressZero = CheckBox1->isChecked();
  loadText();
}

// Only the shared flag changes here; memo and total stay as they are.
void TUSt_Voranmeldung::CheckBox2Click() { CurrentEvaluation().CorrectedFlag = CheckBox2->isChecked() ? 1 : 0; }

// The kind selects the pair of report files: "FIN" gives UST_FIN1.CRD and UST_FIN2.CRD in the
// program directory. Page one goes through the print dialog form, page two straight to the printer
// code.
void TUSt_Voranmeldung::printTwoPages(const std::string& kind) {
  // Partial boxes must never reach the tax office as a return.
  if (!CurrentEvaluation().VatComplete) {
    ui::messages().showMessage(kVatRunCancelled);
    return;
  }
  if (!Druckerausgabe) return;
  const std::string dir = app::CurrentContext().ProgramDir + "/UST_" + kind;
  // The report is given this query, so it has to start out closed and not on rows from an earlier
  // print.
  Query2.close();
  Druckerausgabe->PrintReport(kModeVat, dir + "1.CRD", &Query2);
  // Any answer but 1 ends the job after page one; the second page is printed only once the paper
  // has been turned.
  if (app::AskQuestion(kTurnThePaper) != 1) return;
  std::error_code ec;
  ui::runGuarded([&] {
    // Page two takes over the .CRP file of page one, which must happen before it prints. With the
    // error code, exists() answers false instead of throwing, and page two then keeps whatever
    // file it has.
    if (std::filesystem::exists(dir + "1.CRP", ec)) app::CopyFile(dir + "1.CRP", dir + "2.CRP");
    // Uses the print target already held in the print settings, so the user is not asked a second
    // time between the two pages.
    PrintCardReport(kModeVat, dir + "2.CRD", &Query2, ReportComponent(ReportOwner::USt_Voranmeldung),
                    PrintSettings().PrintTarget, this, ui::messages());
  });
}
}  // namespace bex::evaluation
