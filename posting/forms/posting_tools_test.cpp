// Templates, split posting, the search window and the cash book over a first
// year on SKR 03, worked as the user works them, the message double answering.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "masterdata/client_setup.h"
#include "masterdata/forms/accounts_forms.h"
#include "masterdata/forms/rates_forms_test_support.h"
#include "posting/forms/posting_forms_test_support.h"
#include "platform/db/field.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service_double.h"
#include "posting/booking_out.h"
#include "posting/forms/bu_suche.h"
#include "posting/forms/buchen.h"
#include "posting/forms/dia_buch.h"
#include "posting/forms/kassenbuch.h"
#include "posting/forms/macro_li.h"
#include "posting/forms/macros.h"
#include "posting/forms/posting_forms.h"
#include "posting/forms/splittform.h"
#include "posting/posting_check.h"
#include "posting/posting_store.h"

using bex::masterdata::testing::RatesYear;
using bex::posting::TPostingRow;
using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;
namespace posting = bex::posting;

namespace {
using bex::posting::testing::rows;

using bex::posting::testing::stored;

using bex::posting::testing::pressEnter;
}  // namespace

// The posting and template forms are worked modally inside run; the split form, the chooser and
// the cash book stay open beside the test and are called directly. Handlers such as BetragKeyPress
// are often called in place of the key that triggers them, so no focus is needed. The answer is
// pushed before a save, because the question is asked within that call. rows rereads the tables,
// so those checks see what was stored and not what a form shows.
class PostingToolsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<bex::posting::testing::PostingProgram> m_program;

  const std::string& dir() const { return m_program->year->year; }
  template <class Form>
  void run(const std::string& name, Form& form, const std::function<void(Form&)>& action) {
    bex::masterdata::testing::runShown(*m_program->messages, name, form, action);
  }
  void pickTemplate(std::int32_t buchNr) { m_program->pickTemplate(buchNr); }
  posting::TKassenbuch& openBook() { return m_program->openBook(); }
  void book(posting::TKassenbuch& k, const char* expense, const char* income, const char* counter, const char* text) {
    m_program->book(k, expense, income, counter, text);
  }

 private slots:
  void init() {
    m_program = std::make_unique<bex::posting::testing::PostingProgram>();
    QVERIFY(m_program->start());
  }

  void cleanup() {
    // The cash book is not modal and can still be open when a test ends, so it is closed before
    // its program goes; the pointer may be null when the start failed.
    if (posting::Kassenbuch) posting::Kassenbuch->close();
    m_program.reset();
  }

  void templatePostedTwiceInTheBatchWithFreshNumbers() {
    posting::insertPosting(dir(), "MACRO", *std::make_unique<TPostingRow>(stored(1, 1, "Ware", 3400, 1200, 1160)));
    auto tmpl = stored(40000, 2, "Miete alt", 4210, 9999, 50);  // BuchNr above 16 bits; an account gone
    posting::insertPosting(dir(), "MACRO", tmpl);
    // Journal number 117 sets where the batch goes on: the two saves below get 118 and 119, not
    // the template's own number 1.
    posting::insertPosting(dir(), "BUCHUNG", *std::make_unique<TPostingRow>(stored(1, 117, "Alt", 1200, 8400, 10)));
    run<posting::TBuchen>("Buchen", *posting::Buchen, [&](posting::TBuchen& f) {
      for (int i = 0; i < 2; ++i) {
        pickTemplate(1);
        f.MacroClick();
        QCOMPARE(f.THaben->text(), QString("1200"));
        QCOMPARE(f.Lb_Soll->text(), QString::fromUtf8("Wareneingang 19 % Vorsteuer"));
        QCOMPARE(f.Betrag->text(), QString("1160.00"));
        // The template row does hold a date, 01.03.1997 from stored, but it is not taken over; a
        // date is set by the time the row is saved, as the Datum check shows.
        QCOMPARE(f.DateEdit1->text(), QString());
        f.CB_MwSt->setCurrentIndex(3);  // 19 % VSt, chosen in the combo
        f.CB_MwStChange();
        m_program->messages->answers.push_back(true);
        f.BetragKeyPress();
      }
      pickTemplate(40000);
      f.MacroClick();
      // A template with a missing account still fills the form; the refusal comes with the save,
      // so the batch keeps its two rows.
      QCOMPARE(f.THaben->text(), QString("9999"));
      m_program->messages->answers.push_back(true);
      f.BetragKeyPress();
      f.accept();
    });
    const auto batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{2});
    QCOMPARE(batch[0].Buchungsnummer, 118.0);
    QCOMPARE(batch[1].Buchungsnummer, 119.0);
    QCOMPARE(batch[1].Buchungstext, std::string("Ware"));
    QCOMPARE(batch[1].Brutto, 1160.0);
    // 1160 / 1.19 = 974.7899, rounded to the cent. QCOMPARE compares doubles with a small
    // tolerance, so the inexact binary form of 974.79 does not matter.
    QCOMPARE(batch[1].Netto, 974.79);
    QVERIFY(batch[1].Datum > 0);
    QCOMPARE(m_program->messages->texts(Kind::Message),
             std::vector<std::string>{"Das Habenkonto existiert nicht! Die Buchung wird nicht übernommen!"});
  }

  void cancelledPickerLeavesTheDialogFormOnAPendingRow() {
    posting::insertPosting(dir(), "MACRO", *std::make_unique<TPostingRow>(stored(1, 1, "Miete", 4210, 1200, 1160)));
    run<posting::TDia_Buch>("Dia_Buch", *posting::Dia_Buch, [&](posting::TDia_Buch& f) {
      // Typed before the picker opens, so the empty field below shows that a cancel discards the
      // entry in progress.
      f.TSoll->setText("4210");
      pickTemplate(-1);
      f.MacroClick();
      QCOMPARE(f.Tbl_Buchung.state(), bex::db::DatasetState::Insert);
      QCOMPARE(f.TSoll->text(), QString());
      QCOMPARE(posting::ChosenTemplateBuchNr, -1);
      f.accept();
    });
    QVERIFY(rows(dir(), "BUCHUNG").empty());
  }

  void templateFormStoresTemplatesWithoutDateAndTax() {
    run<posting::TMacros>("Macros", *posting::Macros, [&](posting::TMacros& f) {
      QVERIFY(!f.DateEdit1->isVisibleTo(&f));
      QCOMPARE(f.Label_Belegnummer->text(), QString("Macronummer"));
      f.TSoll->setText("4210");
      f.THaben->setText("1200");
      f.DBLookupCombo4->setText("Miete");
      // A rate with a tax account is chosen here, so the zero tax in the stored template comes
      // from the form dropping it and not from a missing choice.
      f.CB_MwSt->setCurrentIndex(3);
      f.CB_MwStChange();
      f.Betrag->setText("1160");
      m_program->messages->answers.push_back(true);
      f.BetragKeyPress();
      f.accept();
    });
    const auto templates = rows(dir(), "MACRO");
    QCOMPARE(templates.size(), std::size_t{1});
    QCOMPARE(templates[0].Buchungsnummer, 1.0);
    QCOMPARE(templates[0].Datum, 0);
    QCOMPARE(templates[0].USTSollKonto, 0);
    QCOMPARE(templates[0].USTBetrag, 0.0);
  }

  void searchWindowTakesInputAboveTheModalForm() {
    posting::insertPosting(dir(), "BUCHUNG", *std::make_unique<TPostingRow>(stored(1, 5, "Miete", 4210, 1200, 10)));
    posting::insertPosting(dir(), "BUCHUNG", *std::make_unique<TPostingRow>(stored(2, 6, "Porto", 4910, 1000, 5)));
    run<posting::TDia_Buch>("Dia_Buch", *posting::Dia_Buch, [&](posting::TDia_Buch& f) {
      f.SpeedButton4Click();
      posting::TBu_suche& s = *posting::Bu_suche;
      QVERIFY(s.isVisible());
      // A modal dialog blocks the other windows of the program except its own children, so the
      // search window has to be non-modal and a child of this form to take input.
      QVERIFY(!s.isModal());
      QCOMPARE(s.parentWidget(), &f);
      QCOMPARE(s.SearchTableName, std::string("Buchung"));
      QCOMPARE(s.Query1.recordCount(), 2);
      s.Edit1->setText("Miete");
      s.BitBtn1Click();
      QCOMPARE(s.Query1.recordCount(), 1);
      // The title shows the statement with its placeholder; the search text is bound as a value
      // and so is not part of the SQL.
      QCOMPARE(s.windowTitle(), QString("SELECT * FROM Buchung WHERE Buchungstext LIKE ?"));
      s.RB_Datum->setChecked(true);
      s.Edit1->setText("31.02.1997");
      s.BitBtn1Click();
      // A date that cannot be read closes the query, so the rows of the previous search are not
      // taken for its result.
      QVERIFY(!s.Query1.isOpen());
      s.BitBtn2Click();
      s.BitBtn1Click();
      QCOMPARE(s.Query1.recordCount(), 2);
      f.accept();
    });
    QVERIFY(!posting::Bu_suche->isVisible());
    QCOMPARE(posting::Bu_suche->parentWidget(), m_program->main.get());
    QCOMPARE(m_program->messages->texts(Kind::Message), std::vector<std::string>{"'31.02.1997' ist kein gültiges Datum"});
  }

  void splitHeaderLocksAfterTheFirstLineAndUnlocksOnTheNextShow() {
    posting::TSplittform& s = *posting::Splittform;
    s.showSplit(nullptr);
    s.DBEdit3->setText("17");
    s.DateEdit1->setText("01.03.1997");
    s.TSoll->setText("1200");
    s.THaben->setText("8400");
    s.Betrag->setText("100");
    m_program->messages->answers.push_back(true);
    pressEnter(s.Betrag);
    QVERIFY(s.headerLocked());
    QCOMPARE(s.DBEdit3->text(), QString("17"));
    QCOMPARE(s.DateEdit1->text(), QString("01.03.1997"));
    QCOMPARE(s.TSoll->text(), QString("1200"));
    // Document number, date and first account form the locked header and stay for the next line;
    // the counter account is typed anew.
    QCOMPARE(s.THaben->text(), QString());
    s.close();
    QCOMPARE(rows(dir(), "SPLITT").size(), std::size_t{1});

    // The saved line survives close; it is the next showSplit that empties SPLITT and unlocks the
    // header.
    s.showSplit(nullptr);
    QVERIFY(!s.headerLocked());
    QVERIFY(rows(dir(), "SPLITT").empty());
    // Turns the split round: TSoll now holds the fixed credit account in spite of its name, so
    // 1200 is stored in Haben and the typed 4210 in Soll.
    s.RadioButton2->setChecked(true);
    QCOMPARE(s.Label_Soll->text(), QString("Habenkonto"));
    s.DBEdit3->setText("18");
    s.TSoll->setText("1200");
    s.THaben->setText("4210");
    s.Betrag->setText("50");
    m_program->messages->answers.push_back(true);
    s.BetragKeyPress();
    QCOMPARE(s.TSoll->text(), QString("1200"));  // the fixed credit account of the next line
    s.close();
    const auto lines = rows(dir(), "SPLITT");
    QCOMPARE(lines.size(), std::size_t{1});
    QCOMPARE(lines[0].Soll, 4210);
    QCOMPARE(lines[0].Haben, 1200);
    QVERIFY(rows(dir(), "BUCHUNG").empty());
    QVERIFY(rows(dir(), "STAPEL").empty());
    QVERIFY(m_program->messages->texts(Kind::Message).empty());
  }

  void chooserOpensTheBookOfAFinancialAccount() {
    posting::TBuchen_auf_Finanzkonto& c = *posting::Buchen_auf_Finanzkonto;
    m_program->main->runMenuItem("Kassenbuch1");
    QVERIFY(c.isVisible());
    QCOMPARE(c.Query1.fieldByName("Kontonummer").asInteger(), 1000);
    c.BitBtn1Click();
    QVERIFY(!c.isVisible());
    QVERIFY(posting::Kassenbuch->isVisible());
    QCOMPARE(posting::Kassenbuch->windowTitle(), QString("Kassenbuch von 1000 Kasse"));
  }

  void cashBookKeyFlowStoresIncomeAndExpenseInTheBatch() {
    posting::TKassenbuch& k = openBook();
    QVERIFY(k.windowFlags() & Qt::WindowStaysOnTopHint);
    k.TAusgabe->setFocus();
    QTest::keyClicks(k.TAusgabe, "119");
    pressEnter(k.TAusgabe);
    // The window's own focusWidget is asked, which answers even while the window is not the active
    // one.
    QCOMPARE(k.focusWidget(), k.TEinnahme);
    // Enter with an expense typed puts 0 into the income field, so just one of the two sides
    // carries an amount.
    QCOMPARE(k.TEinnahme->text(), QString("0"));
    pressEnter(k.TEinnahme);
    QCOMPARE(k.focusWidget(), k.TKonto);
    QTest::keyClicks(k.TKonto, "4930");
    pressEnter(k.TKonto);
    QCOMPARE(k.CB_MwSt->currentIndex(), 3);  // the account's own rate, 19 % VSt
    k.DBLookupCombo4->setText(QString::fromUtf8("Bürobedarf"));
    m_program->messages->answers.push_back(true);
    k.DBLookupCombo4KeyPress();
    QCOMPARE(k.focusWidget(), k.TAusgabe);
    QCOMPARE(k.TAusgabe->text(), QString());
    QCOMPARE(k.TKonto->text(), QString());

    // 8300 brings its own 7 % when the counter account is left: 107 / 1.07 = 100 net and 7 tax on
    // 1771.
    book(k, "", "107", "8300", "Verkauf");
    // 4210 has no rate of its own, so leaving it keeps the rate chosen here and the entry is
    // stored without tax.
    k.CB_MwSt->setCurrentIndex(0);
    book(k, "20", "", "4210", "ohne Steuer");
    const auto batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{3});
    // The side follows the direction of the money: an expense puts the cash account 1000 on
    // credit, an income puts it on debit.
    QCOMPARE(batch[0].Soll, 4930);
    QCOMPARE(batch[0].Haben, 1000);
    QCOMPARE(batch[0].Netto, 100.0);
    QCOMPARE(batch[0].USTBetrag, 19.0);
    QCOMPARE(batch[0].USTSollKonto, 1576);
    QCOMPARE(batch[0].Buchungsnummer, double(batch[0].BuchNr));
    QCOMPARE(batch[1].Soll, 1000);
    QCOMPARE(batch[1].Haben, 8300);
    QCOMPARE(batch[1].USTHabenKonto, 1771);
    QCOMPARE(batch[1].Netto, 100.0);
    QCOMPARE(batch[2].USTBetrag, 0.0);
    QCOMPARE(k.Query2.recordCount(), 3);
    QVERIFY(m_program->messages->texts(Kind::Message).empty());

    book(k, "5", "", "1000", "Kasse an Kasse");
    book(k, "5", "", "9999", "unbekannt");
    QCOMPARE(m_program->messages->texts(Kind::Message),
             (std::vector<std::string>{"Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!",
                                       "Das Gegenkonto existiert nicht! Die Buchung wird nicht übernommen!"}));
    QCOMPARE(rows(dir(), "STAPEL").size(), std::size_t{3});
  }

  void cashBookLoadsAListedRowAndRewritesOnlyThatOne() {
    posting::insertPosting(dir(), "STAPEL", *std::make_unique<TPostingRow>(stored(1, 1, "Einnahme", 1000, 8400, 50)));
    posting::insertPosting(dir(), "STAPEL", *std::make_unique<TPostingRow>(stored(2, 2, "Ausgabe", 4210, 1000, 30)));
    // Neither account is 1000, so the list leaves this row out and shows two.
    posting::insertPosting(dir(), "STAPEL", *std::make_unique<TPostingRow>(stored(3, 3, "Bank", 1200, 8400, 70)));
    posting::TKassenbuch& k = openBook();
    QCOMPARE(k.Query2.recordCount(), 2);
    k.Query2.first();
    // Moving the query from code does not pass through the list's navigator, so the handler that
    // loads the row into the fields is called directly.
    k.ListNavigated();
    QCOMPARE(k.TEinnahme->text(), QString("50.00"));
    QCOMPARE(k.TAusgabe->text(), QString("0"));
    QCOMPARE(k.TKonto->text(), QString("8400"));
    book(k, "", "60", "8400", "Einnahme");
    auto batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{3});
    QCOMPARE(batch[0].Brutto, 60.0);
    QCOMPARE(batch[1], stored(2, 2, "Ausgabe", 4210, 1000, 30));
    QCOMPARE(batch[2], stored(3, 3, "Bank", 1200, 8400, 70));

    // A pending entry cancelled (the cursor falls back to a stored row), then Yes: a new row.
    const auto before = rows(dir(), "STAPEL");
    k.TAusgabe->setText("12");
    k.Tbl_Buchung.cancel();
    book(k, "12", "", "4930", "Porto");
    batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{4});
    for (std::size_t i = 0; i < before.size(); ++i) QCOMPARE(batch[i], before[i]);
    QCOMPARE(batch[3].Haben, 1000);

    // The navigators after such a cancel: post stores a new row, delete removes nothing.
    k.Tbl_Buchung.cancel();
    k.TAusgabe->setText("3");
    k.TKonto->setText("4930");
    k.DBLookupCombo4->setText("Navigator");
    m_program->messages->answers.push_back(true);
    // The cancel left the cursor on a stored row, yet Edit and Post together must not overwrite
    // that row; the loop below compares the earlier rows one by one.
    k.DBNavigator2->click(bex::ui::DBNavigator::Button::Edit);
    k.DBNavigator2->click(bex::ui::DBNavigator::Button::Post);
    k.StartNewPosting();
    k.Tbl_Buchung.cancel();
    m_program->messages->answers.push_back(true);
    k.DBNavigator2->click(bex::ui::DBNavigator::Button::Delete);
    batch = rows(dir(), "STAPEL");
    // Four rows plus the one posted through the navigator; the delete with no row loaded from the
    // list took none away.
    QCOMPARE(batch.size(), std::size_t{5});
    for (std::size_t i = 0; i < before.size(); ++i) QCOMPARE(batch[i], before[i]);
    QCOMPARE(batch[4].Buchungstext, std::string("Navigator"));
    // Loaded from the list, the shown row is the one deleted.
    k.Query2.first();
    k.ListNavigated();
    m_program->messages->answers.push_back(true);
    k.DBNavigator2->click(bex::ui::DBNavigator::Button::Delete);
    QCOMPARE(rows(dir(), "STAPEL").front().BuchNr, 2);
  }

  void cashBookListFollowsBookingOutAndTakenNumbers() {
    posting::TKassenbuch& k = openBook();
    book(k, "10", "", "4930", "Porto");
    book(k, "", "20", "8400", "Verkauf");
    QCOMPARE(k.Query2.recordCount(), 2);
    posting::TransferWholeBatch(dir());
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the activation at once, and the book rereads its list on it; the transfer
    // went past the form, which had listed two rows.
    QApplication::sendEvent(&k, &activate);
    QCOMPARE(k.Query2.recordCount(), 0);
    QCOMPARE(rows(dir(), "BUCHUNG").size(), std::size_t{2});

    // Another window takes the BuchNr of the pending row: both entries are kept.
    const std::int32_t pending = k.Tbl_Buchung.fieldByName("BuchNr").asInteger();
    posting::insertPosting(dir(), "STAPEL", *std::make_unique<TPostingRow>(stored(pending, 99, "fremd", 4210, 1200, 5)));
    book(k, "7", "", "4930", "eigene");
    const auto batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{2});
    QCOMPARE(batch[0].Buchungstext, std::string("fremd"));
    // rows is in BuchNr order, so the book's own entry has moved to a higher number than the one
    // taken.
    QCOMPARE(batch[1].Buchungstext, std::string("eigene"));
    // The foreign row posts 4210 against 1200 and so stays out of the list of account 1000.
    QCOMPARE(k.Query2.recordCount(), 1);
  }

  void cashBookShownRowGoneMeanwhileWritesNothing() {
    posting::insertPosting(dir(), "STAPEL", *std::make_unique<TPostingRow>(stored(1, 1, "Einnahme", 1000, 8400, 50)));
    posting::insertPosting(dir(), "STAPEL", *std::make_unique<TPostingRow>(stored(2, 2, "Ausgabe", 4210, 1000, 30)));
    posting::TKassenbuch& k = openBook();
    k.Query2.first();
    k.ListNavigated();
    // Deleted directly in the table while the book still shows it, so the save below finds its row
    // gone.
    posting::deletePosting(dir(), "STAPEL", rows(dir(), "STAPEL")[0]);  // booked out by another window
    book(k, "", "60", "8400", "Einnahme");
    QCOMPARE(m_program->messages->texts(Kind::Message),
             std::vector<std::string>{"Der Datensatz wurde inzwischen geändert oder gelöscht."});
    const auto batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{1});
    QCOMPARE(batch[0], stored(2, 2, "Ausgabe", 4210, 1000, 30));
    QCOMPARE(k.Query2.recordCount(), 1);
    // The entry is cleared and the list reread; the amount must be typed again and is not stored
    // under a new number.
    QCOMPARE(k.TEinnahme->text(), QString());
  }

  void cashBookFollowsAnotherYearAndStoresNothingInTheOld() {
    posting::TKassenbuch& k = openBook();
    const std::string other = m_program->year->program.sub("MAN1/1998");
    std::filesystem::create_directories(other);
    bex::masterdata::createFirstYearTables(m_program->year->program.path(), other, bex::masterdata::ChartChoice::Skr03);
    m_program->year->useYear(other);
    book(k, "10", "", "4930", "alt");
    QCOMPARE(
        m_program->messages->texts(Kind::Message),
        std::vector<std::string>{"Das Buchungsjahr wurde inzwischen gewechselt. Die Buchung wird nicht übernommen!"});
    // The first save is refused in both years, but the book then follows to the open one, so the
    // second save goes into that year's batch.
    QVERIFY(rows(dir(), "STAPEL").empty());
    QVERIFY(rows(other, "STAPEL").empty());
    book(k, "10", "", "4930", "neu");
    QCOMPARE(rows(other, "STAPEL").size(), std::size_t{1});
    // Goes back to the first year, so that the program is torn down with the year it was started
    // on.
    m_program->year->useYear(m_program->year->year);
  }
};

QTEST_MAIN(PostingToolsTest)
#include "posting_tools_test.moc"
