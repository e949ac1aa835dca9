/*
 * Opens both statement forms on a small set of books, works on them with mouse and key events, and
 * compares the memo, the total, the printer record and the messages with fixed texts. init() lays
 * the ground for a slot: message double, books, progress double, program context. prepare() then
 * hands the form the recording windows and printer, and runShown() does the work inside a modal
 * handler keyed by the form's object name. Because context and evaluation state are program-wide,
 * a slot that changes them relies on init() or on its own last line to put them right.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/context.h"
#include "app/progress_double.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/forms/bilanz.h"
#include "evaluation/forms/gv_rech.h"
#include "evaluation/forms/period_choice.h"
#include "evaluation/statement_fixture.h"
#include "platform/base/error.h"
#include "platform/report/qt/printer_text.h"
#include "platform/ui/message_service_double.h"

using bex::evaluation::TBilanz_Form;
using bex::evaluation::TGV_Form;
using bex::evaluation::TStatementForm;
using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;

namespace {
// A printer text job that records what it is given; it can fail on a line.
struct PrintRecord {
  // Holds the lines written before a failure, so it can be compared directly with the lines of the
  // statement.
  std::vector<std::string> lines;
  QString family;
  double pointSize = 0;
  // A job that got through sets ended and one that failed sets aborted; the tests check both, so
  // that a job doing the two at once would show up.
  bool ended = false;
  bool aborted = false;
  // Counts the times a printer was asked for, cancelled choices included, not the jobs begun.
  int jobs = 0;
};
// The form owns the device and may destroy it as soon as printing is over, so everything worth
// checking goes into a record that outlives it.
class RecordingDevice : public bex::report::TextLineDevice {
 public:
  RecordingDevice(PrintRecord& record, int failOnLine) : m_record(record), m_failOnLine(failOnLine) {}
  void writeLine(const std::string& line) override {
    // failOnLine counts from 1. With 3, two lines are recorded and the third throws, as size() + 1
    // is then 3. With 0 the condition is never met, because size() + 1 is at least 1.
    if (static_cast<int>(m_record.lines.size()) + 1 == m_failOnLine) throw bex::Error("Der Drucker antwortet nicht.");
    m_record.lines.push_back(line);
  }
  void end() override { m_record.ended = true; }
  void abort() override { m_record.aborted = true; }

 private:
  PrintRecord& m_record;
  int m_failOnLine;
};

// Compares whole lines, leading blanks included: a line ending in "69.00" does not pass for one
// ending in "169.00", and a caption indented differently is not found.
bool contains(const QString& text, const QString& line) { return text.split('\n').contains(line); }
}  // namespace

// QtTest runs all the slots on one object, so these members carry over from slot to slot unless
// init() resets them.
class StatementFormsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<RecordingMessageService> m_messages;
  std::unique_ptr<bex::evaluation::testing::StatementFixture> m_books;
  std::unique_ptr<bex::app::RecordingProgress> m_progress;
  bex::app::RecordingErrorList m_errors;
  PrintRecord m_print;
  // This and m_failOnLine are read when the print button is clicked, not when prepare() runs, so a
  // test can change them while the form is open.
  bool m_chooseCancels = false;
  int m_failOnLine = 0;

  // The form keeps plain pointers to the progress and error doubles. A test that wants another
  // m_progress must replace it before calling this, or the form would point to a destroyed object.
  void prepare(TStatementForm& form) {
    form.setRunWindows(m_progress.get(), &m_errors);
    form.setPrinterChoice([this](QWidget*, const std::string&, const QFont& font)
                              -> std::unique_ptr<bex::report::TextLineDevice> {
      // Counted before the cancel check, so a cancelled choice still shows that the form did ask.
      ++m_print.jobs;
      if (m_chooseCancels) return nullptr;
      // families() gives the family asked for, not the one the machine puts in its place, so the
      // check also holds where Courier New is not installed.
      m_print.family = font.families().value(0);
      // pointSizeF() keeps the fraction; the whole-number pointSize() could not tell 11.25 from
      // 11.
      m_print.pointSize = font.pointSizeF();
      return std::make_unique<RecordingDevice>(m_print, m_failOnLine);
    });
  }
  // Shows the form modally; inside, action works on it as the user would.
  void runShown(TStatementForm& form, const std::function<void(TStatementForm&)>& action) {
    // Capturing action by reference is enough, since the handler is meant to run during the
    // showModal() call below, while action is still alive.
    m_messages->modalHandlers[form.objectName().toStdString()] = [&action](QDialog& dialog) {
      auto& shown = static_cast<TStatementForm&>(dialog);
      // show() brings on the show event, on which the form makes its statement, and
      // processEvents() works off what is queued, so action finds a finished form.
      shown.show();
      QCoreApplication::processEvents();
      action(shown);
      // Closing a visible dialog goes through reject() and done(), which is where the shown flag
      // is cleared; tests look at shown() after runShown() returns.
      shown.close();
      return shown.result();
    };
    form.showModal();
  }

 private slots:
  void init() {
    m_messages.reset();  // the old double restores its predecessor first
    m_messages = std::make_unique<RecordingMessageService>();
    m_books = std::make_unique<bex::evaluation::testing::StatementFixture>();
    m_progress = std::make_unique<bex::app::RecordingProgress>();
    m_errors = {};
    m_print = {};
    m_chooseCancels = false;
    m_failOnLine = 0;
    m_books->copyShippedTemplates();
    auto& context = bex::app::CurrentContext();
    context.ProgramDir = m_books->dir();
    // Set again for each slot because the context outlives it: captionsNameTheFiscalYearOpen
    // leaves 1998 behind, and the other slots expect 1997 in their captions.
    context.ClientNo = 1;
    context.FiscalYear = 1997;
    bex::app::SetDatabasePaths(m_books->yearDir());
    m_books->postSmallYear();
  }

  void balanceSheetInitialState() {
    TBilanz_Form form;
    QCOMPARE(form.windowTitle(), QString("Bilanz"));
    QCOMPARE(form.SpeedButton2->toolTip(), QString("Bilanz ausdrucken"));
    QCOMPARE(form.RadioButton1->text(), QString("3 Ebenen darstellen (feine Unterteilung)"));
    QCOMPARE(form.RadioButton2->text(), QString("2 Ebenen darstellen (mittlere Unterteilung)"));
    QCOMPARE(form.RadioButton3->text(), QString("nur 1 Ebene darstellen (grobe Unterteilung)"));
    QVERIFY(form.RadioButton1->isChecked());
    QCOMPARE(form.CheckBox1->text(), QString("alle Konten ausgeben"));
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(form.CheckBox2->text(), QString("nur bebuchte Konten ausgeben"));
    QVERIFY(form.CheckBox2->isChecked());
    QCOMPARE(form.Label3->text(), QString("Bilanzsumme: "));
    QCOMPARE(form.Bilanz_Summe->text(), QString("0.00"));
    QCOMPARE(form.BitBtn1->text(), QString("&Weiter"));
    QCOMPARE(form.BitBtn1->toolTip(), QString("zurück zum Programm"));
    QVERIFY(form.Bilanz->isReadOnly());
    QCOMPARE(form.M_Ebene2->font().families().value(0), QString("Courier New"));
    // isVisibleTo() asks whether the memo would appear if the form were shown. Plain isVisible()
    // is false for every child of an unshown form and would prove nothing.
    QVERIFY(!form.M_Ebene1->isVisibleTo(&form));
    // Nothing happens before the form is shown.
    form.BuildText();
    // prepare() was not called, so there are no recording windows here; both calls have to return
    // before they touch the balances.
    form.Recalc();
    QCOMPARE(form.Bilanz->toPlainText(), QString());
    QVERIFY(!form.shown());
  }

  void balanceSheetRecomputesWhenShown() {
    TBilanz_Form form;
    prepare(form);
    // A stale period is planted in the shared evaluation state. The caption must still read
    // "Gesamtjahr 1997", which shows that the balance sheet sets its own period.
    bex::evaluation::CurrentEvaluation().PeriodText = "Januar 2020";
    runShown(form, [](TStatementForm& f) {
      QVERIFY(f.shown());
      const QString text = f.Bilanz->toPlainText();
      QVERIFY(contains(text, "                        Zeitraum: Gesamtjahr 1997"));
      QVERIFY(contains(text, "Summe der Aktiva : 69.00"));
      QVERIFY(contains(text, "Summe der Passiva : 69.00"));
      QCOMPARE(f.Bilanz_Summe->text(), QString("69.00"));
      QVERIFY(f.SpeedButton2->isEnabled());
      QVERIFY(f.isEnabled());
    });
    QVERIFY(!form.shown());
    // One showing makes one balance run; a second run, say from a box changed during opening,
    // would make this 2.
    QCOMPARE(m_progress->ended, 1);
  }

  void levelsAndBoxes() {
    TBilanz_Form form;
    prepare(form);
    runShown(form, [](TStatementForm& f) {
      // The account line appears only with three levels and a box checked, so its presence tells
      // which accounts the text was built with.
      const QString bank = "       1200 Bank ";
      QVERIFY(f.Bilanz->toPlainText().contains(bank));
      QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
      QVERIFY(!f.CheckBox1->isEnabled() && !f.CheckBox2->isEnabled());
      // Going to two levels unchecks the boxes as well as disabling them, since accounts are
      // listed on the third level only.
      QVERIFY(!f.CheckBox1->isChecked() && !f.CheckBox2->isChecked());
      QCOMPARE(f.shownLevels(), 2);
      QVERIFY(!f.Bilanz->toPlainText().contains(bank));
      // Fewer levels shorten the text but leave the sums alone: still 69.00.
      QVERIFY(contains(f.Bilanz->toPlainText(), "Summe der Aktiva : 69.00"));
      QTest::mouseClick(f.RadioButton3, Qt::LeftButton);
      QCOMPARE(f.shownLevels(), 1);
      QTest::mouseClick(f.RadioButton1, Qt::LeftButton);
      QVERIFY(f.CheckBox1->isEnabled() && f.CheckBox2->isEnabled());
      // Coming back to three levels enables the boxes without restoring their checks, so with
      // neither checked account 1200 stays out of the text.
      QVERIFY(!f.CheckBox1->isChecked() && !f.CheckBox2->isChecked());
      QVERIFY(!f.Bilanz->toPlainText().contains(bank));
      // The mouse on one box unchecks the other and rebuilds.
      QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
      QVERIFY(f.CheckBox1->isChecked());
      // Account 1400 tells the two boxes apart: it is listed among all accounts but drops out when
      // only those with postings are wanted, while 1200 stays in both.
      QVERIFY(f.Bilanz->toPlainText().contains("       1400 Forderungen "));
      QTest::mouseClick(f.CheckBox2, Qt::LeftButton);
      QVERIFY(f.CheckBox2->isChecked());
      QVERIFY(!f.CheckBox1->isChecked());
      QVERIFY(!f.Bilanz->toPlainText().contains("       1400 Forderungen "));
      QVERIFY(f.Bilanz->toPlainText().contains(bank));
    });
  }

  // The space key changes only its own box: the other box and the text stay
  // until the next rebuild.
  void spaceKeyChangesOnlyItsBox_data() {
    QTest::addColumn<bool>("balanceSheet");
    QTest::newRow("Bilanz") << true;
    QTest::newRow("G+V") << false;
  }
  // Runs once for each row of the _data slot, which QtTest finds by its name, so both forms are
  // held to the same rule.
  void spaceKeyChangesOnlyItsBox() {
    QFETCH(bool, balanceSheet);
    std::unique_ptr<TStatementForm> form;
    if (balanceSheet) form = std::make_unique<TBilanz_Form>();
    else form = std::make_unique<TGV_Form>();
    prepare(*form);
    runShown(*form, [](TStatementForm& f) {
      QVERIFY(!f.CheckBox1->isChecked() && f.CheckBox2->isChecked());
      const QString before = f.Bilanz->toPlainText();
      f.CheckBox1->setFocus();
      QTest::keyClick(f.CheckBox1, Qt::Key_Space);
      QVERIFY(f.CheckBox1->isChecked());
      QVERIFY(f.CheckBox2->isChecked());
      QCOMPARE(f.Bilanz->toPlainText(), before);
      f.CheckBox2->setFocus();
      QTest::keyClick(f.CheckBox2, Qt::Key_Space);
      // Both boxes are now the reverse of how they started, yet the text is still the one built
      // for the old setting. Unlike the mouse, the key neither unchecks the other box nor
      // rebuilds.
      QVERIFY(f.CheckBox1->isChecked());
      QVERIFY(!f.CheckBox2->isChecked());
      QCOMPARE(f.Bilanz->toPlainText(), before);
    });
  }

  void cancelledRunShowsTheNotice() {
    TBilanz_Form form;
    m_progress = std::make_unique<bex::app::RecordingProgress>(1);
    prepare(form);
    const QString notice = "Berechnung abgebrochen – das Ergebnis ist unvollständig.";
    runShown(form, [&](TStatementForm& f) {
      QCOMPARE(f.Bilanz->toPlainText().split('\n').last(), notice);
      // An unfinished sum is left blank rather than shown as a figure someone might copy.
      QCOMPARE(f.Bilanz_Summe->text(), QString());
      QVERIFY(!f.SpeedButton2->isEnabled());
      // A change of levels rebuilds from balances already computed, and those are still
      // incomplete, so notice and print lock must survive it.
      QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
      QCOMPARE(f.Bilanz->toPlainText().split('\n').last(), notice);
      QVERIFY(!f.SpeedButton2->isEnabled());
    });
    // The cancelled run leaves its mark in the program-wide evaluation state; set back here so
    // that later slots do not start from it.
    bex::evaluation::CurrentEvaluation().BalancesComplete = true;
  }

  void printingWritesEveryLineInThePrintFont() {
    TBilanz_Form form;
    prepare(form);
    runShown(form, [&](TStatementForm& f) {
      QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
      // Line by line the same as the statement itself, in the same order and with no extra line
      // for headings.
      QCOMPARE(m_print.lines, f.statement().lines);
      QVERIFY(m_print.ended);
      QCOMPARE(m_print.family, QString("Courier New"));
      QCOMPARE(m_print.pointSize, 11.25);
    });
    QVERIFY(m_messages->texts(Kind::Stop).empty());
  }

  void cancelledChoicePrintsNothingAndAnErrorAborts() {
    TBilanz_Form form;
    prepare(form);
    runShown(form, [&](TStatementForm& f) {
      m_chooseCancels = true;
      QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
      // The choice was offered once and refused: no device exists, so neither end() nor abort()
      // may have been reached.
      QCOMPARE(m_print.jobs, 1);
      QVERIFY(m_print.lines.empty() && !m_print.ended && !m_print.aborted);
      m_chooseCancels = false;
      m_failOnLine = 3;
      QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
      QCOMPARE(m_print.lines.size(), std::size_t{2});
      QVERIFY(m_print.aborted);
      QVERIFY(!m_print.ended);
    });
    QCOMPARE(m_messages->texts(Kind::Stop), std::vector<std::string>{"Der Drucker antwortet nicht."});
  }

  void profitAndLossInitialState() {
    TGV_Form form;
    QCOMPARE(form.windowTitle(), QString("Gewinn- und Verlust - Rechnung"));
    QCOMPARE(form.SpeedButton2->toolTip(), QString("Gewinn- und Verlust - Rechnung ausdrucken"));
    QCOMPARE(form.SpeedButton1->text(), QString("&G+V - Rechnung für den Zeitraum neu berechnen"));
    QCOMPARE(form.SpeedButton1->toolTip(), QString("paßt die Gewinn- und Verlust-Rechnung den gewählten Zeitraum an"));
    QCOMPARE(form.Label3->text(), QString("Jahresüberschuß: "));
    QCOMPARE(form.Bilanz_Summe->text(), QString("0.00"));
    QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    QVERIFY(form.RadioButton1->isChecked());
    QVERIFY(!form.CheckBox1->isChecked() && form.CheckBox2->isChecked());
    // Index 2 is the whole year, the period the form starts with; index 0, used further down, is
    // the single month.
    QCOMPARE(form.Periods->RadioButtons[2]->objectName(), QString("RadioButton10"));
    QVERIFY(form.Periods->RadioButtons[2]->isChecked());
  }

  void periodChangeWaitsForTheButton() {
    TGV_Form form;
    prepare(form);
    runShown(form, [](TStatementForm& base) {
      auto& f = static_cast<TGV_Form&>(base);
      const QString wholeYear = "                        Zeitraum: Gesamtjahr 1997";
      QVERIFY(contains(f.Bilanz->toPlainText(), wholeYear));
      QVERIFY(contains(f.Bilanz->toPlainText(), "Jahresüberschuß : 50.00"));
      QCOMPARE(f.Bilanz_Summe->text(), QString("50.00"));
      // The form itself carries the wait cursor, so the memo needs its normal one back once the
      // run is over.
      QCOMPARE(f.Bilanz->viewport()->cursor().shape(), Qt::IBeamCursor);
      // Choosing January changes nothing yet; a level change rebuilds from the old balances.
      QTest::mouseClick(f.Periods->RadioButtons[0], Qt::LeftButton);
      f.Periods->CB_Monat->setCurrentIndex(0);
      QVERIFY(contains(f.Bilanz->toPlainText(), wholeYear));
      // The rebuild must keep the old caption as well as the old 50.00; a caption already reading
      // January over the year's figures would be wrong.
      QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
      QVERIFY(contains(f.Bilanz->toPlainText(), wholeYear));
      QVERIFY(contains(f.Bilanz->toPlainText(), "Jahresüberschuß : 50.00"));
      // Only now are the balances computed for January: the surplus goes from 50.00 for the year
      // to 100.00, as the later months lower it by 50.00.
      QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
      QVERIFY(contains(f.Bilanz->toPlainText(), "                        Zeitraum: Januar 1997"));
      QVERIFY(contains(f.Bilanz->toPlainText(), "Jahresüberschuß : 100.00"));
      QCOMPARE(f.Bilanz_Summe->text(), QString("100.00"));
    });
    // The next showing starts with the period chosen last.
    runShown(form, [](TStatementForm& f) {
      QVERIFY(contains(f.Bilanz->toPlainText(), "Jahresüberschuß : 100.00"));
      // The same form object is shown twice, so its level setting lasts along with the period, and
      // the recomputation on opening uses both.
      QCOMPARE(f.shownLevels(), 2);
    });
  }

  void captionsNameTheFiscalYearOpen() {
    // MANDANT.Buchungsjahr stays the client's first year (1995).
    bex::app::CurrentContext().FiscalYear = 1998;
    TGV_Form pl;
    TBilanz_Form sheet;
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (TStatementForm* form : {static_cast<TStatementForm*>(&pl), static_cast<TStatementForm*>(&sheet)}) {
      prepare(*form);
      runShown(*form, [](TStatementForm& f) {
        QVERIFY(contains(f.Bilanz->toPlainText(), "                        Zeitraum: Gesamtjahr 1998"));
      });
    }
  }

  void hierarchyErrorIsShownOnce() {
    // The monostate is a null in the code column, which makes the hierarchy unusable and the
    // statement fail with an error instead of a text.
    m_books->append("KO_UART", {{25, std::monostate{}, "Ohne Code", 0}});
    TBilanz_Form form;
    prepare(form);
    runShown(form, [](TStatementForm& f) {
      QVERIFY(!f.SpeedButton2->isEnabled());
      // The form has to come out of its busy state even after an error, or the user could not
      // close it.
      QVERIFY(f.isEnabled());
    });
    QCOMPARE(m_messages->texts(Kind::Stop),
             std::vector<std::string>{"Die Zeile „Ohne Code“ der Tabelle KO_UART hat keinen Code."});
  }
};

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is declared in this source file and not in a header.
QTEST_MAIN(StatementFormsTest)
#include "statement_forms_test.moc"
