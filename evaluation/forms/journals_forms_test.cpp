// The journal, balance-list, VAT and own-query forms offscreen, on a small
// SKR 03 year, with the message double, a recording report engine and the
// progress double.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/context.h"
#include "app/forms/form_registry.h"
#include "app/forms/frage.h"
#include "app/progress_double.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "evaluation/forms/buch_journal.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/forms/evaluation_forms.h"
#include "evaluation/forms/konto_journal.h"
#include "evaluation/forms/period_choice.h"
#include "evaluation/forms/saldenliste.h"
#include "evaluation/forms/sql_abfrage.h"
#include "evaluation/forms/ust_voranmeldung.h"
#include "evaluation/program_files.h"
#include "evaluation/report_data_layer.h"
#include "evaluation/report_test_support.h"
#include "platform/db/field.h"
#include "platform/report/qt/qt_engine.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/message_service_double.h"

using namespace bex::evaluation;
using namespace bex::evaluation::testing;
using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;

namespace {
// Day numbers 31 apart, the length of January. Tests add days to them: kFeb1 + 10 is 11 February,
// and kFeb1 + 40 is past the 28 days of February 1997 and lands on 13 March.
constexpr std::int32_t kJan1 = 729025;
constexpr std::int32_t kFeb1 = 729056;
}  // namespace

// Runs each form against a fresh set of books. init() creates four postings and puts the doubles
// in place before each test, and handlers stored in m_messages play the user for every modal
// dialog, looked up by the dialog's object name. The expected sums in the tests follow from those
// four postings, so a change there has to be carried through to them.
class JournalsFormsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<RecordingMessageService> m_messages;
  std::unique_ptr<EvaluationFixture> m_books;
  // Raw pointers in order of creation; init() empties the list so that no test reads the engines
  // of an earlier one.
  std::vector<RecordingEngine*> m_engines;  // owned by the data layer
  std::unique_ptr<TDruckerausgabe> m_print;
  std::unique_ptr<bex::app::TFrage> m_question;
  bex::app::RecordingProgress m_progress;
  bex::app::RecordingErrorList m_errors;

  // Plays one modal showing: the handler is stored under the form's object name, showModal reaches
  // it through the message double, and the action runs on the visible form. The action is captured
  // by reference, which holds because showModal returns before runShown does.
  template <class Form>
  void runShown(Form& form, const std::function<void(Form&)>& action) {
    m_messages->modalHandlers[form.objectName().toStdString()] = [&action](QDialog& dialog) {
      auto& shown = static_cast<Form&>(dialog);
      shown.show();
      // TPeriodForm only queues its first refresh when shown; without this the action would look
      // at a form that has not evaluated yet.
      QCoreApplication::processEvents();
      action(shown);
      shown.close();
      return shown.result();
    };
    form.showModal();
  }
  // The print dialog answers with "&Drucken" (or "&Abbruch").
  void printDialogAnswers(bool print) {
    // The flag is captured by value because the handler outlives this call. It stays in force for
    // each later print dialog until it is replaced.
    m_messages->modalHandlers["Druckerausgabe"] = [print](QDialog& d) {
      auto& dialog = static_cast<TDruckerausgabe&>(d);
      (print ? dialog.Button1 : dialog.BitBtn2)->click();
      return dialog.result();
    };
  }
  void questionAnswers(bool ok) {
    // Answers the question the VAT form asks between its two pages: true goes on to page 2, false
    // stops after page 1.
    m_messages->modalHandlers["Frage"] = [ok](QDialog& d) {
      auto& q = static_cast<bex::app::TFrage&>(d);
      (ok ? q.BitBtn1 : q.BitBtn2)->click();
      return q.result();
    };
  }
  // The projects the engines started, in order.
  std::vector<std::string> started() const {
    // Collected engine by engine in order of creation, and within one engine in order of its
    // calls.
    std::vector<std::string> out;
    for (auto* e : m_engines)
      for (const auto& c : e->calls)
        if (c.rfind("start ", 0) == 0) {
          // Keeps the bare file name: "start /p/BU_JOUR.LST x" is cut after the last slash to
          // "BU_JOUR.LST x" and then at the space to "BU_JOUR.LST". With no slash, npos + 1 is 0
          // and the whole text is kept.
          const std::string file = c.substr(c.rfind('/') + 1);
          out.push_back(file.substr(0, file.find(' ')));
        }
    return out;
  }
  const std::string* variable(const std::string& name) const {
    // The oldest engine that knows the name wins. The result is null when none does, so check it
    // before dereferencing where a print may not have happened.
    for (auto* e : m_engines)
      if (const std::string* v = e->variables.find(name)) return v;
    return nullptr;
  }
  template <class Form>
  void prepare(Form& form) {
    // The form keeps the addresses of the members, so a test can assign a new RecordingProgress to
    // m_progress in the middle of a showing and the next run uses it.
    form.runWindows().progressOverride = &m_progress;
    form.runWindows().errorsOverride = &m_errors;
  }
  void choosePeriod(PeriodChoice* period, int radio, int item = 0) {
    // Items count from 0, so item 1 of the month list is February. The item is set before the
    // click so that a run started by the click already sees it.
    if (radio == 0) period->CB_Monat->setCurrentIndex(item);
    if (radio == 1) period->CB_Quartal->setCurrentIndex(item);
    QTest::mouseClick(period->RadioButtons[radio], Qt::LeftButton);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand. This also starts a run when the month button was already checked and the
    // click changes nothing.
    if (radio == 0) emit period->CB_Monat->activated(item);
    QCoreApplication::processEvents();
  }

 private slots:
  void init() {
    // Destroys the old double before the new one is built. Assignment alone would construct the
    // new one first and run the old one's destructor afterwards.
    m_messages.reset();
    m_messages = std::make_unique<RecordingMessageService>();
    m_books = std::make_unique<EvaluationFixture>();
    auto& context = bex::app::CurrentContext();
    context.ProgramDir = m_books->programDir();
    installProgramFiles(context.ProgramDir, shippedDataDir() + "/reports");
    installTextTemplates(context.ProgramDir, shippedDataDir());
    context.DataDir = m_books->yearDir();
    context.ClientNo = 1;
    context.FiscalYear = 1997;
    m_engines.clear();
    setReportEngineFactory([this] {
      auto engine = std::make_unique<RecordingEngine>();
      // The pointer is noted before the return hands ownership to the data layer.
      m_engines.push_back(engine.get());
      return engine;
    });
    m_print = std::make_unique<TDruckerausgabe>();
    // The forms reach the print dialog and the question through these globals, so both must point
    // at live objects before a form is opened.
    Druckerausgabe = m_print.get();
    m_question = std::make_unique<bex::app::TFrage>();
    bex::app::Frage = m_question.get();
    m_progress = bex::app::RecordingProgress();
    m_errors = {};
    // Flags such as SuppressZero and CorrectedFlag live in this shared state and would otherwise
    // carry over from one test to the next.
    CurrentEvaluation() = EvaluationState{};
    // A January sale, a February purchase and the VAT payment, a February sale.
    m_books->post({{kDebitor, kErloese19, 119.00, 100.00, 0, kUmsatzsteuer19, 19.00, 10, kJan1},
                   {kWareneingang, kKreditor, 238.00, 200.00, kVorsteuer19, 0, 38.00, 20, kFeb1},
                   {kUmsatzsteuer19, kKasse, 19.00, 19.00, 0, 0, 0, 30, kFeb1 + 5},
                   {kDebitor, kErloese19, 59.50, 50.00, 0, kUmsatzsteuer19, 9.50, 40, kFeb1 + 10}});
  }
  void cleanup() {
    // Both globals are cleared before their dialogs are destroyed, so they never point at a dead
    // object.
    Druckerausgabe = nullptr;
    bex::app::Frage = nullptr;
    m_print.reset();
    m_question.reset();
    // Drops the factory, whose lambda refers to this test object.
    setReportEngineFactory(nullptr);
  }

  void menuItemsAreWired() {
    bex::app::FormRegistry registry;
    // Registration alone must attach an action to each menu item; no form is opened. The item name
    // is the failure message, so a missing one can be told from the output.
    registerEvaluationForms(registry);
    for (const char* item : {"Umsatzsteuer2", "Journale1", "Kontensaltenliste1", "alleKonten1", "Sachkonten2",
                             "DebitorenKunden2", "KreditorenLieferanten2", "eigeneSQLAbfrage1"})
      QVERIFY2(registry.action(item), item);
  }

  void postingJournalTotalsOrderAndPrint() {
    TBuch_Journal form;
    QCOMPARE(form.windowTitle(), QString("Buchungsjournal"));
    QCOMPARE(form.SpeedButton1->toolTip(), QString("Journal drucken"));
    QCOMPARE(form.BR_Summe->text(), QString("0.00"));
    runShown<TBuch_Journal>(form, [this](TBuch_Journal& f) {
      QCOMPARE(f.Query1.recordCount(), 4);
      // Gross amounts of all four postings: 119.00 + 238.00 + 19.00 + 59.50 = 435.50.
      QCOMPARE(f.BR_Summe->text(), QString("435.50"));
      // The label shows the tax total, not a net amount: 19.00 + 38.00 + 9.50 = 66.50. The VAT
      // payment carries no tax of its own.
      QCOMPARE(f.Netto_Summe->text(), QString("66.50"));
      QCOMPARE(f.DBGrid1->model()->headerData(7, Qt::Horizontal).toString(), QString("St.-Soll"));
      f.CB_Sort->setCurrentIndex(3);
      // setCurrentIndex does not send activated, so the signal that makes the form sort is emitted
      // by hand.
      emit f.CB_Sort->activated(3);
      QCOMPARE(f.Query1.fieldByName("Soll").asInteger(), kUmsatzsteuer19);
      choosePeriod(f.PeriodSelector, 0, 1);  // February keeps the order
      QCOMPARE(f.Query1.recordCount(), 3);
      // Number 30 is the VAT payment, first under the kept order by Soll. Ordered by
      // Buchungsnummer the first row would be 20, which is checked further down.
      QCOMPARE(f.Query1.fieldByName("Buchungsnummer").asFloat(), 30.0);
      // February alone: 238.00 + 19.00 + 59.50 = 316.50.
      QCOMPARE(f.BR_Summe->text(), QString("316.50"));
      f.CB_Sort->setCurrentIndex(0);
      emit f.CB_Sort->activated(0);  // the order keeps the period
      QCOMPARE(f.Query1.recordCount(), 3);
      QCOMPARE(f.Query1.fieldByName("Buchungsnummer").asFloat(), 20.0);
      printDialogAnswers(true);
      f.SpeedButton1->click();
      QCOMPARE(started(), std::vector<std::string>{"BU_JOUR.LST"});
      // Stops the test if the variable was not supplied, before the next line dereferences the
      // pointer.
      QVERIFY(variable("ZEITRAUM"));
      QCOMPARE(*variable("ZEITRAUM"), std::string("Februar 1997"));
      // The print follows the period chosen in the form: three February rows, not the four of the
      // year.
      QCOMPARE(m_engines.back()->rows.size(), std::size_t{3});
    });
  }

  void postingJournalEmptyYear() {
    // The postings from init() are removed before the form opens, so its first run meets an empty
    // table. The totals must then read 0.00 and not be blank.
    bex::db::Query wipe(m_books->yearDir());
    wipe.setSql("DELETE FROM Buchung");
    wipe.execute();
    TBuch_Journal form;
    runShown<TBuch_Journal>(form, [](TBuch_Journal& f) {
      QCOMPARE(f.Query1.recordCount(), 0);
      QCOMPARE(f.BR_Summe->text(), QString("0.00"));
      QCOMPARE(f.Netto_Summe->text(), QString("0.00"));
    });
  }

  void accountJournalPages() {
    TKonto_Journal form;
    prepare(form);
    QCOMPARE(form.windowTitle(), QString("Kontenjournal"));
    QCOMPARE(form.Lb_Soll->text(), QString("Kontobezeichnung"));
    runShown<TKonto_Journal>(form, [this](TKonto_Journal& f) {
      // Page 0 lists the postings of all accounts, page 1 those of one known account, and page 2
      // stands for an account that was not found.
      QCOMPARE(f.Notebook2->currentIndex(), 0);
      QCOMPARE(f.BR_Summe->text(), QString("435.50"));
      f.TSoll->setText("4711");
      // The label follows the text at once, while the page changes only when the field is left
      // through TSollExit.
      QCOMPARE(f.Lb_Soll->text(), QString("unbekanntes Konto"));
      f.TSollExit();
      QCOMPARE(f.Notebook2->currentIndex(), 2);
      // The output-tax account: tax rows and the payment, the balance list's balance.
      f.TSoll->setText("1776");
      QVERIFY(f.Lb_Soll->text() != QString("unbekanntes Konto"));
      f.TSollExit();
      QCOMPARE(f.Notebook2->currentIndex(), 1);
      // Account 1776 is touched by both sales and by the payment; the purchase books its tax on
      // the input-tax account.
      QCOMPARE(f.Query1.recordCount(), 3);
      // Haben is 19.00 + 9.50 = 28.50 from the two sales and Soll is the payment of 19.00, which
      // leaves 9.50.
      QCOMPARE(f.Ko_Salto->text(), QString("9.50"));
      QCOMPARE(f.Ko_Soll->text(), QString("19.00"));
      QCOMPARE(f.Ko_Haben->text(), QString("28.50"));
      printDialogAnswers(true);
      f.SpeedButton1->click();
      QCOMPARE(started(), std::vector<std::string>{"KO_JOUR.LST"});
      QCOMPARE(*variable("KONTO_Kontonummer"), std::string("1776"));
      QCOMPARE(*variable("KONTO_Saldo"), std::string("9.50"));
      // A quarter and then a month: the account stays, the period holds for every row.
      choosePeriod(f.PeriodSelector, 0, 0);
      // In January only the first sale touches 1776; the payment and the second sale fall in
      // February.
      QCOMPARE(f.Query1.recordCount(), 1);
      // Typed SQL lists nothing and changes nothing.
      f.TSoll->setText("1776 OR 1=1");
      f.TSollExit();
      QCOMPARE(f.Notebook2->currentIndex(), 2);
      // The picker fills the account and refreshes; cancelling changes nothing.
      f.setAccountPicker([] { return std::string("10000"); });
      f.SpeedButton2->click();
      QCOMPARE(f.TSoll->text(), QString("10000"));
      // The period is still January, so only the first of the two sales to this debtor is listed.
      QCOMPARE(f.Query1.recordCount(), 1);
      // An empty string from the picker means it was cancelled, and the account entered before
      // must stay.
      f.setAccountPicker([] { return std::string(); });
      f.SpeedButton2->click();
      QCOMPARE(f.TSoll->text(), QString("10000"));
    });
    // Neither the unknown account nor the typed SQL may raise an error box; the form answers with
    // its page alone.
    QVERIFY(m_messages->texts(Kind::Stop).empty());
  }

  void balanceListGroupsSortAndPrint() {
    TSaldenliste form;
    prepare(form);
    QCOMPARE(form.windowTitle(), QString("Saldenliste"));
    // Kept apart from the handler below because this form opens through ShowBalanceList with a
    // group, so runShown, which calls showModal itself, does not fit.
    const std::function<void(TSaldenliste&)> check = [this](TSaldenliste& f) {
      QCOMPARE(f.accountGroup(), 2);
      QVERIFY(f.Query2.recordCount() > 0);
      for (f.Query2.first(); !f.Query2.eof(); f.Query2.next())
        QCOMPARE(f.Query2.fieldByName("Ebene0").asInteger(), 4);
      QCOMPARE(f.DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QString("Kontosaldo"));
      // Net revenue of the two sales: 100.00 + 50.00 = 150.00.
      QCOMPARE(m_books->balances().at(kErloese19), 150.00);
      // A sort change re-reads without a new balance run.
      const int runs = static_cast<int>(m_progress.titles.size());
      f.CB_Sort->setCurrentIndex(2);
      f.CB_SortChange(2);
      QCOMPARE(static_cast<int>(m_progress.titles.size()), runs);
      // Lower than any balance in the books, so the first row passes the comparison.
      double last = -1e300;
      for (f.Query2.first(); !f.Query2.eof(); f.Query2.next()) {
        QVERIFY(f.Query2.fieldByName("Anfangsbestand").asFloat() >= last);
        last = f.Query2.fieldByName("Anfangsbestand").asFloat();
      }
      QCOMPARE(m_books->balances().at(kErloese19), 150.00);
      choosePeriod(f.PeriodSelector, 0, 0);
      // A new period does recompute the stored balances: January holds just the sale of 100.00
      // net.
      QCOMPARE(m_books->balances().at(kErloese19), 100.00);
      QVERIFY(static_cast<int>(m_progress.titles.size()) > runs);
      printDialogAnswers(true);
      f.SpeedButton1->click();
      QCOMPARE(started(), std::vector<std::string>{"SALDEN.LST"});
      QCOMPARE(m_engines.back()->rows.size(), static_cast<std::size_t>(f.Query2.recordCount()));
    };
    m_messages->modalHandlers["Saldenliste"] = [&check](QDialog& d) {
      auto& f = static_cast<TSaldenliste&>(d);
      f.show();
      QCoreApplication::processEvents();
      check(f);
      f.close();
      return 0;
    };
    form.ShowBalanceList(2);
    // Closing goes through done(), which clears the shown flag.
    QVERIFY(!form.shown());
  }

  void vatReturnShowsPrintsAndRefuses() {
    TUSt_Voranmeldung form;
    prepare(form);
    QCOMPARE(form.windowTitle(), QString("Umsatzsteuervoranmeldung"));
    QCOMPARE(form.UST_Summe->text(), QString("0.00"));
    QCOMPARE(form.USt->font().family(), QString("DejaVu Sans Mono"));
    runShown<TUSt_Voranmeldung>(form, [this](TUSt_Voranmeldung& f) {
      QVERIFY(!f.USt->toPlainText().isEmpty());
      // February: tax 9.50 against input tax 38.00, a refund.
      choosePeriod(f.PeriodSelector, 0, 1);
      // 9.50 less 38.00 leaves -28.50. Only the sign and the red background are checked, not the
      // amount.
      QVERIFY(f.UST_Summe->text().startsWith("-"));
      QCOMPARE(f.UST_Summe->palette().color(QPalette::Window), QColor(Qt::red));
      choosePeriod(f.PeriodSelector, 0, 0);
      // January has the first sale and no input tax, so its tax of 19.00 is payable in full and
      // the background is grey again.
      QCOMPARE(f.UST_Summe->text(), QString("19.00"));
      QCOMPARE(f.UST_Summe->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
      // "Nullwerte ..." rebuilds the text at once; the corrected flag is set at once.
      const QString before = f.USt->toPlainText();
      QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
      QVERIFY(CurrentEvaluation().SuppressZero);
      QVERIFY(f.USt->toPlainText() != before);
      QTest::mouseClick(f.CheckBox2, Qt::LeftButton);
      QCOMPARE(CurrentEvaluation().CorrectedFlag, std::int16_t{1});
      // The text shows the flag only after the next recalculation.
      QVERIFY(f.USt->toPlainText().contains("berichtigte Anmeldung: 0"));
      choosePeriod(f.PeriodSelector, 0, 0);
      QVERIFY(f.USt->toPlainText().contains("berichtigte Anmeldung: 1"));

      // Two pages; the printer file of page 1 goes over page 2's when it exists.
      const std::string dir = m_books->programDir();
      // The two files get different contents so that the surviving one can be recognised after the
      // print. Each temporary stream closes at the end of its statement, so the form finds
      // complete files.
      std::ofstream(dir + "/UST_FIN1.CRP") << "page one";
      std::ofstream(dir + "/UST_FIN2.CRP") << "page two";
      printDialogAnswers(true);
      questionAnswers(true);
      f.SpeedButton1->click();
      QCOMPARE(started(), (std::vector<std::string>{"UST_FIN1.CRD", "UST_FIN2.CRD"}));
      QCOMPARE(*variable("BERICHTIGT"), std::string("1"));
      std::string copied;
      std::getline(std::ifstream(dir + "/UST_FIN2.CRP"), copied);
      QCOMPARE(copied, std::string("page one"));
      // Without page 1's file page 2's stays; "&Abbruch" prints no page 2.
      std::filesystem::remove(dir + "/UST_BEX1.CRP");
      std::ofstream(dir + "/UST_BEX2.CRP") << "own";
      // started() gathers the calls of all engines, so each list is emptied before the next print
      // is judged.
      for (auto* e : m_engines) e->calls.clear();
      questionAnswers(false);
      f.SpeedButton2->click();
      QCOMPARE(started(), std::vector<std::string>{"UST_BEX1.CRD"});
      questionAnswers(true);
      for (auto* e : m_engines) e->calls.clear();
      f.SpeedButton2->click();
      QCOMPARE(started(), (std::vector<std::string>{"UST_BEX1.CRD", "UST_BEX2.CRD"}));
      std::getline(std::ifstream(dir + "/UST_BEX2.CRP"), copied);
      QCOMPARE(copied, std::string("own"));

      // A cancelled run says so and refuses to print until a complete one.
      m_progress = bex::app::RecordingProgress(1);
      choosePeriod(f.PeriodSelector, 2);
      QVERIFY(f.UST_Summe->text().endsWith(" (abgebrochen)"));
      for (auto* e : m_engines) e->calls.clear();
      f.SpeedButton1->click();
      f.SpeedButton2->click();
      QVERIFY(started().empty());
      // One message for each of the two print buttons, and no engine was started by either.
      QCOMPARE(m_messages->texts(Kind::Message),
               (std::vector<std::string>{"Die Berechnung wurde abgebrochen. Bitte wählen Sie den Zeitraum erneut.",
                                         "Die Berechnung wurde abgebrochen. Bitte wählen Sie den Zeitraum erneut."}));
      // A default double lets the next run finish, which must take the cancelled mark away again.
      m_progress = bex::app::RecordingProgress();
      choosePeriod(f.PeriodSelector, 0, 0);
      QVERIFY(!f.UST_Summe->text().contains("abgebrochen"));
    });
  }

  void vatReturnWithoutTemplate() {
    for (const auto& e : std::filesystem::directory_iterator(m_books->programDir()))
      if (e.path().filename().string() == "UStvor.TXT" || e.path().filename().string() == "USTVOR.TXT")
        std::filesystem::remove(e.path());
    TUSt_Voranmeldung form;
    prepare(form);
    // Without its template the form shows an empty text, and the check after it makes sure that no
    // error box appeared.
    runShown<TUSt_Voranmeldung>(form, [](TUSt_Voranmeldung& f) { QCOMPARE(f.USt->toPlainText(), QString()); });
    QVERIFY(m_messages->texts(Kind::Stop).empty());
  }

  void ownQueryRunsSelectsAndRefusesTheRest() {
    TSQL_Abfrage form;
    prepare(form);
    QCOMPARE(form.windowTitle(), QString("eigene SQL-Abfrage durchführen"));
    QCOMPARE(form.Memo1->toPlainText(), QString("SELECT * FROM BUCHUNG"));
    runShown<TSQL_Abfrage>(form, [this](TSQL_Abfrage& f) {
      f.BitBtn2->click();
      // The default statement lists the four postings from init().
      QCOMPARE(f.DBGrid1->model()->rowCount(), 4);
      f.Memo1->setPlainText("DELETE FROM BUCHUNG");
      f.BitBtn2->click();
      QCOMPARE(m_messages->texts(Kind::Stop), std::vector<std::string>{"Es sind nur Abfragen (SELECT) erlaubt."});
      // A refused statement empties the grid, so old rows cannot pass for its result, but the
      // typed text stays for correction.
      QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
      QCOMPARE(f.Memo1->toPlainText(), QString("DELETE FROM BUCHUNG"));
      // Clears the text, so the following run meets an empty statement.
      f.BitBtn3->click();
      f.BitBtn2->click();
      QCOMPARE(m_messages->texts(Kind::Stop).back(), std::string("Die Abfrage ist leer."));
      // A value past the bound is refused; a long one shows as much as a cell holds.
      f.Memo1->setPlainText("SELECT printf('%.*c', 100000000, 'x') FROM BUCHUNG");
      f.BitBtn2->click();
      QCOMPARE(m_messages->texts(Kind::Stop).back(),
               std::string("Ein Wert der Abfrage ist größer als 1 MB; die Abfrage wurde abgebrochen."));
      // 5000 characters at two bytes each are about 10 KB: under the bound, so the query runs, but
      // longer than a cell shows. The cell then holds 1000 characters and an ellipsis.
      f.Memo1->setPlainText("SELECT printf('%.*c', 5000, 'ä') FROM BUCHUNG");
      f.BitBtn2->click();
      QCOMPARE(f.DBGrid1->model()->index(3, 0).data().toString(), QString(1000, QChar(0xE4)) + QString::fromUtf8("…"));
      // A runaway statement ends through "Abbruch".
      m_progress = bex::app::RecordingProgress(2);
      // The recursion has no limit, so the count would never return by itself and can end only
      // through the progress window.
      f.Memo1->setPlainText("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n) SELECT COUNT(*) FROM n");
      f.BitBtn2->click();
      QCOMPARE(m_messages->texts(Kind::Stop).back(), std::string("Die Abfrage wurde abgebrochen."));
      // A cancelled query must still end its progress display, and exactly once.
      QCOMPARE(m_progress.ended, 1);
      // Rows come a chunk at a time as the grid asks, up to the cap, with one note.
      m_progress = bex::app::RecordingProgress();
      // 250,000 rows are more than the cap of 100,000, so the fetch loop has to stop at the cap
      // and not at the end of the data.
      f.Memo1->setPlainText("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n LIMIT 250000) SELECT i FROM n");
      f.BitBtn2->click();
      QAbstractItemModel* model = f.DBGrid1->model();
      // Only the first chunk is read when the query opens; the loop below then asks for more, as a
      // scrolling grid would.
      QCOMPARE(model->rowCount(), bex::db::UserQuery::kChunk);
      while (model->canFetchMore({})) model->fetchMore({});
      QCOMPARE(model->rowCount(), bex::db::UserQuery::kMaxRows);
      QCOMPARE(m_messages->texts(Kind::Message),
               std::vector<std::string>{"Es werden nur die ersten 100.000 Zeilen angezeigt."});
    });
    // Counted over a separate query: all four postings are still there, so the refused DELETE
    // never reached the table.
    bex::db::Query count(m_books->yearDir());
    count.setSql("SELECT COUNT(*) AS n FROM Buchung");
    count.open();
    QCOMPARE(count.fieldByName("n").asInteger(), 4);
  }

  // A quarter through every form's print into PDF files with the real engine.
  // The folder is the caller's BEX_VODI_PRINT_TO when set (to look at the pages).
  void everyReportPrintsToPdf() {
    // Sales at 19 % and 7 %, a purchase, a credit note, a tax-free EU supply,
    // and in March the VAT payment.
    m_books->post({{kDebitor, 8300, 107.00, 100.00, 0, kUmsatzsteuer7, 7.00, 50, kJan1 + 3},
                   {kErloese19, kDebitor, 11.90, 10.00, kUmsatzsteuer19, 0, 1.90, 60, kFeb1 + 12},
                   {kDebitor, kErloeseIgL, 500.00, 500.00, 0, 0, 0, 70, kFeb1 + 15},
                   {kUmsatzsteuer19, kKasse, 26.60, 26.60, 0, 0, 0, 80, kFeb1 + 40}});
    // An empty value counts as not set. The same test decides at the end whether the variable is
    // removed, so a folder given by the caller is left in place.
    const char* given = std::getenv("BEX_VODI_PRINT_TO");
    const std::string out = given && *given ? given : m_books->programDir() + "/pdf";
    std::filesystem::create_directories(out);
    if (!given || !*given) ::setenv("BEX_VODI_PRINT_TO", out.c_str(), 1);
    // Replaces the recording engines, so m_engines stays empty in this test and success is judged
    // by the files written.
    setReportEngineFactory([] { return bex::report::createEngine(); });
    printDialogAnswers(true);
    questionAnswers(true);
    {
      TBuch_Journal form;
      runShown<TBuch_Journal>(form, [](TBuch_Journal& f) { f.SpeedButton1->click(); });
    }
    {
      TKonto_Journal form;
      prepare(form);
      runShown<TKonto_Journal>(form, [](TKonto_Journal& f) {
        f.TSoll->setText("1776");
        f.TSollExit();
        f.SpeedButton1->click();
      });
    }
    // One print for each account group, 0 to 3.
    for (int group = 0; group < 4; ++group) {
      TSaldenliste form;
      prepare(form);
      const std::function<void(TSaldenliste&)> print = [this](TSaldenliste& f) {
        choosePeriod(f.PeriodSelector, 0, 0);
        f.SpeedButton1->click();
      };
      // Stored anew on each pass, because print is a local of the loop body and the old handler
      // refers to one that is gone.
      m_messages->modalHandlers["Saldenliste"] = [&print](QDialog& d) {
        auto& f = static_cast<TSaldenliste&>(d);
        f.show();
        QCoreApplication::processEvents();
        print(f);
        f.close();
        return 0;
      };
      form.ShowBalanceList(group);
    }
    {
      TUSt_Voranmeldung form;
      prepare(form);
      runShown<TUSt_Voranmeldung>(form, [this](TUSt_Voranmeldung& f) {
        choosePeriod(f.PeriodSelector, 0, 0);
        f.SpeedButton1->click();
        f.SpeedButton2->click();
      });
    }
    if (!given || !*given) ::unsetenv("BEX_VODI_PRINT_TO");
    // A failed print would show up as an error box, so none may have appeared before the files are
    // looked for.
    QVERIFY(m_messages->texts(Kind::Stop).empty());
    // The number after the dash counts the prints of one project: SALDEN-4 exists only if all four
    // account groups were printed.
    for (const char* name : {"BU_JOUR-1", "KO_JOUR-1", "SALDEN-1", "SALDEN-4", "UST_FIN1-1", "UST_FIN2-1",
                             "UST_BEX1-1", "UST_BEX2-1"})
      QVERIFY2(std::filesystem::exists(out + "/" + name + ".pdf"), name);
  }
};

QTEST_MAIN(JournalsFormsTest)
#include "journals_forms_test.moc"
