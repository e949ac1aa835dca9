// The posting forms over a first year on SKR 03, as the user works them: the
// frame with the account picker and the posting forms registered, the message
// double answering the questions.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

#include "app/context.h"
#include "app/numbers.h"
#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "masterdata/forms/accounts_forms.h"
#include "masterdata/forms/konten_suche.h"
#include "masterdata/forms/rates_forms_test_support.h"
#include "posting/forms/posting_forms_test_support.h"
#include "platform/db/day_number.h"
#include "platform/db/field.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service_double.h"
#include "posting/forms/buchen.h"
#include "posting/forms/dia_buch.h"
#include "posting/forms/posting_forms.h"
#include "posting/forms/stapelwandel.h"
#include "posting/posting_check.h"
#include "posting/posting_store.h"

using bex::masterdata::testing::RatesYear;
using bex::posting::TBuchen;
using bex::posting::TDia_Buch;
using bex::posting::TPostingEntryForm;
using bex::posting::TPostingRow;
using bex::posting::TStapelwandel;
using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;

namespace {
using bex::posting::testing::rows;

// Debit and credit shares of the journal, in cents, straight from the table.
std::pair<long long, long long> shares(const std::string& dir) {
  // The totals are kept in whole cents, so they can be compared for equality without the drift of
  // added doubles.
  long long debit = 0, credit = 0;
  // Rounding matters here: 1.15 * 100 is 114.99999999999999 as a double, and a plain cast would
  // count 114 cents.
  auto cents = [](double x) { return std::llround(x * 100); };
  for (const TPostingRow& r : rows(dir, "BUCHUNG")) {
    // The side that carries the tax account takes net plus tax, the other side the gross amount. A
    // sale of 119.00 with tax account 1776 on the credit side gives 11900 on debit and 10000 +
    // 1900 on credit.
    debit += cents(r.USTSollKonto > 0 ? r.Netto : r.Brutto) + (r.USTSollKonto > 0 ? cents(r.USTBetrag) : 0);
    credit += cents(r.USTHabenKonto > 0 ? r.Netto : r.Brutto) + (r.USTHabenKonto > 0 ? cents(r.USTBetrag) : 0);
  }
  return {debit, credit};
}

// Rate positions of SKR 03: 0 none, 1 19 % USt, 2 7 % USt, 3 19 % VSt, 4 7 % VSt.
void enter(TPostingEntryForm& f, const char* debit, const char* credit, const char* text, const char* amount,
           int rate) {
  f.TSoll->setText(QString::fromUtf8(debit));
  f.THaben->setText(QString::fromUtf8(credit));
  f.DBLookupCombo4->setText(QString::fromUtf8(text));
  // The rate is set after the accounts, since leaving an account field can select that account's
  // own rate and would replace the one asked for.
  f.CB_MwSt->setCurrentIndex(rate);
  // A combo set from code does not emit activated, the signal of a user's choice; the direct call
  // moves Tbl_MwSt onto the rate whatever the form is connected to.
  f.CB_MwStChange();
  f.Betrag->setText(QString::fromUtf8(amount));
}

using bex::posting::testing::pressEnter;
}  // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, so a test
// sees the tables of its own fresh year and none of the rows another stored. A test queues the
// answers, works the shown form inside run, then reads the stored rows and the recorded messages.
// A QCOMPARE that fails inside the action returns from that lambda alone, so the checks behind run
// still execute.
class PostingFormsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<bex::posting::testing::PostingProgram> m_program;

  // Shows the form of that modal name; inside, action works on it as the user would.
  template <class Form>
  void run(const std::string& name, Form& form, const std::function<void(Form&)>& action) {
    // Form cannot be deduced from a lambda passed as std::function, so callers name it, as in
    // run<TDia_Buch>.
    bex::masterdata::testing::runShown(*m_program->messages, name, form, action);
  }
  TDia_Buch& diaBuch() { return *bex::posting::Dia_Buch; }
  TBuchen& buchen() { return *bex::posting::Buchen; }
  const std::string& dir() const { return m_program->year->year; }

 private slots:
  void init() {
    m_program = std::make_unique<bex::posting::testing::PostingProgram>();
    QVERIFY(m_program->start());
  }

  void cleanup() {
    // The context outlives the program object, so a year set by one test, as 1997 in the refusals,
    // would otherwise still hold in the next.
    bex::app::CurrentContext().FiscalYear = 0;
    m_program.reset();
  }

  void diaBuchOpensOnAPendingRowAfterTheLastJournalRow() {
    for (int nr : {1, 2}) {
      TPostingRow r;
      r.BuchNr = nr;
      // Gives BuchNr 1 the document number 2 and BuchNr 2 the number 1, so the two orders run
      // against each other and the checks below can tell which one is in use.
      r.Buchungsnummer = 3 - nr;
      bex::posting::insertPosting(dir(), "BUCHUNG", r);
    }
    run<TDia_Buch>("Dia_Buch", diaBuch(), [](TDia_Buch& f) {
      QCOMPARE(f.Tbl_Buchung.state(), bex::db::DatasetState::Insert);
      QCOMPARE(f.Tbl_Buchung.fieldByName("BuchNr").asInteger(), 3);
      QCOMPARE(f.Betrag->text(), QString("0.00"));
      QCOMPARE(f.CB_MwSt->currentIndex(), 0);
      QCOMPARE(f.CB_MwSt->count(), 5);
      QCOMPARE(f.LB_Betrag->text(), QString("0.00"));
      // The list is in document order and stands on its last row.
      QCOMPARE(f.Tbl_Liste.fieldByName("BuchNr").asInteger(), 1);
      QCOMPARE(f.Tbl_Liste.recordCount(), 2);
      QCOMPARE(f.windowTitle(), QString("Dialogbuchen"));
      f.TSoll->setText("9999");
      QCOMPARE(f.Lb_Soll->text(), QString("unbekanntes Sollkonto"));
      f.THaben->setText("8400");
      QCOMPARE(f.Lb_Haben->text(), QString::fromUtf8("Erlöse 19 % USt"));
      f.accept();
    });
  }

  void diaBuchPostsASaleAndAPurchaseInBalance() {
    run<TDia_Buch>("Dia_Buch", diaBuch(), [](TDia_Buch& f) {
      // The comma is taken as decimal sign. 119.00 at 19 % gives 119 / 1.19 = 100.00 net, which
      // the label shows before anything is stored.
      enter(f, "10000", "8400", "Erlös", "119,00", 1);
      QCOMPARE(f.LB_Betrag->text(), QString("100.00"));
      f.BitBtn2->click();
      enter(f, "3400", "1200", "Wareneingang", "59,50", 3);
      f.BitBtn2->click();
      // A fresh row waits; the list shows both.
      QCOMPARE(f.Tbl_Buchung.state(), bex::db::DatasetState::Insert);
      QCOMPARE(f.TSoll->text(), QString());
      QCOMPARE(f.Tbl_Liste.recordCount(), 2);
      f.accept();
    });
    QCOMPARE(m_program->messages->texts(Kind::Message), std::vector<std::string>{});
    const auto journal = rows(dir(), "BUCHUNG");
    QCOMPARE(journal.size(), std::size_t{2});
    QCOMPARE(journal[0].Buchungsnummer, 1.0);
    QCOMPARE(journal[0].Brutto, 119.0);
    QCOMPARE(journal[0].Netto, 100.0);
    QCOMPARE(journal[0].USTBetrag, 19.0);
    QCOMPARE(journal[0].USTHabenKonto, 1776);
    QCOMPARE(journal[0].USTSollKonto, 0);
    QCOMPARE(journal[0].Buchungstext, std::string("Erlös"));
    QCOMPARE(journal[1].Buchungsnummer, 2.0);
    QCOMPARE(journal[1].Netto, 50.0);
    QCOMPARE(journal[1].USTSollKonto, 1576);
    const auto [debit, credit] = shares(dir());
    QCOMPARE(debit, credit);
  }

  void refusalsShowTheirMessageAndKeepTheEntry() {
    struct Case {
      const char* debit;
      const char* credit;
      const char* amount;
      const char* date;
      const char* document;
      std::string message;
    };
    // In the open year 1997.
    const Case cases[] = {
        {"9999", "8400", "10", "19.03.1997", "", "Das Sollkonto existiert nicht! Die Buchung wird nicht übernommen!"},
        {"1200", "9999", "10", "19.03.1997", "", "Das Habenkonto existiert nicht! Die Buchung wird nicht übernommen!"},
        {"1200", "1200", "10", "19.03.1997", "",
         "Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!"},
        {"1200", "8400", "0", "19.03.1997", "", "Sie haben noch keinen Buchungsbetrag eingegeben!"},
        {"1200", "8400", "zehn", "19.03.1997", "", "Sie haben noch keinen Buchungsbetrag eingegeben!"},
        {"1200", "8400", "10", "31.02.1997", "", "'31.02.1997' ist kein gültiges Datum"},
        {"1200", "8400", "10", "04.01.2027", "", bex::posting::OutsideFiscalYear(1997)},
        {"1200", "8400", "10", "19.03.1997", "12.5",
         "Die Belegnummer muß eine ganze Zahl zwischen 1 und 2147483647 sein."},
        {"1200", "8400", "10", "19.03.1997", "3000000000",
         "Die Belegnummer muß eine ganze Zahl zwischen 1 und 2147483647 sein."},
        // Neither account has a rate of its own: the 19 % would reach no account.
        {"4210", "1200", "10", "19.03.1997", "",
         "Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!"}};
    // Fixes the open year before the form is shown: 19.03.1997 then lies inside it, and 04.01.2027
    // draws the message of OutsideFiscalYear(1997).
    bex::app::CurrentContext().FiscalYear = 1997;
    run<TDia_Buch>("Dia_Buch", diaBuch(), [&](TDia_Buch& f) {
      for (const Case& c : cases) {
        m_program->messages->entries.clear();
        enter(f, c.debit, c.credit, "Text", c.amount, 1);
        f.DateEdit1->setText(QString::fromUtf8(c.date));
        f.DBEdit3->setText(QString::fromUtf8(c.document));
        f.BitBtn2->click();
        QCOMPARE(m_program->messages->texts(Kind::Message), std::vector<std::string>{c.message});
        QCOMPARE(f.TSoll->text(), QString::fromUtf8(c.debit));
        QCOMPARE(f.THaben->text(), QString::fromUtf8(c.credit));
        // A refusal after the amounts were computed shows the amount as stored, to the cent.
        QCOMPARE(bex::app::StrToRealLoose(f.Betrag->text().toStdString()), bex::app::StrToRealLoose(c.amount));
        QCOMPARE(f.DBLookupCombo4->text(), QString("Text"));
        QCOMPARE(f.Tbl_Buchung.state(), bex::db::DatasetState::Insert);
      }
      f.accept();
    });
    QVERIFY(rows(dir(), "BUCHUNG").empty());
  }

  void enterInTheAmountAsksAndStoresOnlyOnYes() {
    run<TDia_Buch>("Dia_Buch", diaBuch(), [&](TDia_Buch& f) {
      f.activateWindow();
      // QApplication::focusWidget returns null while no window of the program is active, so the
      // focus checks must wait for this.
      QVERIFY(QTest::qWaitForWindowActive(&f));
      // Enter leads through document number, debit, credit and text to the amount.
      f.DBEdit3->setFocus();
      // Each pass sends Enter to the field that has the focus now and expects the next one to
      // receive it, so a break in the chain fails at its own step.
      for (QWidget* next : std::initializer_list<QWidget*>{f.TSoll, f.THaben, f.DBLookupCombo4, f.Betrag}) {
        // The keys of an editable combo arrive in its line edit.
        QWidget* w = QApplication::focusWidget();
        pressEnter(w == f.DBLookupCombo4 ? f.DBLookupCombo4->lineEdit() : w);
        // The line edit has its combo as focus proxy, so the widget reported here is the combo
        // itself.
        QCOMPARE(QApplication::focusWidget(), next);
      }
      enter(f, "10000", "8400", "Erlös", "50", 0);
      // The answer must be queued before the key, because the question is asked and answered while
      // pressEnter is still running.
      m_program->messages->answers = {false};
      pressEnter(f.Betrag);
      QCOMPARE(m_program->messages->texts(Kind::Confirm), std::vector<std::string>{"Möchten Sie die Buchung speichern ?"});
      QVERIFY(rows(dir(), "BUCHUNG").empty());
      QCOMPARE(f.Betrag->text(), QString("50"));
      m_program->messages->answers = {true};
      pressEnter(f.Betrag);
      QCOMPARE(rows(dir(), "BUCHUNG").size(), std::size_t{1});
      QCOMPARE(f.Betrag->text(), QString("0.00"));
      f.accept();
    });
  }

  void reversalCancelsThePostingAndItsTax() {
    run<TDia_Buch>("Dia_Buch", diaBuch(), [&](TDia_Buch& f) {
      // Both accounts carry a rate; the tax of the purchase went to the credit side.
      enter(f, "3400", "8400", "Miete", "116,00", 3);
      f.BitBtn2->click();
      // BitBtn4 reverses the row the list stands on, so the list is first moved to the posting
      // just made.
      f.Tbl_Liste.last();
      f.BitBtn4->click();
      QCOMPARE(f.TSoll->text(), QString("8400"));
      QCOMPARE(f.THaben->text(), QString("3400"));
      QCOMPARE(f.DBLookupCombo4->text(), QString("<Storno> Miete"));
      QCOMPARE(f.CB_Br_Ne->currentIndex(), 0);
      QCOMPARE(f.Betrag->text(), QString("116.00"));
      QCOMPARE(f.CB_MwSt->currentIndex(), 3);
      QCOMPARE(rows(dir(), "BUCHUNG").size(), std::size_t{1});
      f.BitBtn2->click();
      f.accept();
    });
    const auto journal = rows(dir(), "BUCHUNG");
    QCOMPARE(journal.size(), std::size_t{2});
    // The amounts repeat unchanged rather than negated: the reversal works through the exchanged
    // accounts. Tax account 1576 moves from the credit to the debit side with them, so the two
    // rows cancel out.
    QCOMPARE(journal[1].Brutto, journal[0].Brutto);
    QCOMPARE(journal[1].Netto, journal[0].Netto);
    QCOMPARE(journal[1].USTBetrag, journal[0].USTBetrag);
    QCOMPARE(journal[0].USTHabenKonto, 1576);
    QCOMPARE(journal[1].USTSollKonto, 1576);
    QCOMPARE(journal[1].USTHabenKonto, 0);
  }

  void batchFormStoresBrowsesAndSorts() {
    run<TBuchen>("Buchen", buchen(), [&](TBuchen& f) {
      QCOMPARE(f.windowTitle(), QString("Stapelbuchen"));
      QVERIFY(!f.DBNavigator3->isEnabled());
      // Entered in the order 5, 9, 7 with the dates 3, 1 and 2 January, so document 5 comes first
      // by BuchNr and document 9 comes first by date.
      const char* dates[] = {"03.01.1997", "01.01.1997", "02.01.1997"};
      const char* docs[] = {"5", "9", "7"};
      for (int i = 0; i < 3; ++i) {
        f.DBEdit3->setText(docs[i]);
        enter(f, "10000", "8400", "Erlös", "119", 1);
        f.DateEdit1->setText(dates[i]);
        m_program->messages->answers = {true};
        pressEnter(f.Betrag);
      }
      QCOMPARE(m_program->messages->texts(Kind::Message), std::vector<std::string>{});
      f.Tbl_Buchung.cancel();
      // Before any choice the list is in BuchNr order, though the combo reads "nach Belegnummer".
      f.Tbl_Buchung.first();
      QCOMPARE(f.Tbl_Buchung.fieldByName("Buchungsnummer").asInteger(), 5);
      f.CB_Sort->setCurrentIndex(1);
      f.CB_SortChange();
      f.Tbl_Buchung.first();
      QCOMPARE(f.Tbl_Buchung.fieldByName("Buchungsnummer").asInteger(), 9);
      // Browsing shows the row's own amount and rate; a changed amount is checked again.
      QCOMPARE(f.Betrag->text(), QString("119.00"));
      QCOMPARE(f.CB_MwSt->currentIndex(), 1);
      f.Betrag->setText("0");
      // Stands for leaving the amount field, since setting text from code moves no focus; after
      // the two steps the browsed row is in edit.
      f.BetragExit();
      QCOMPARE(f.Tbl_Buchung.state(), bex::db::DatasetState::Edit);
      f.DBNavigator2->click(bex::ui::DBNavigator::Button::Post);
      // A refused post must leave the row in edit, so that the amount can be corrected and posted
      // again; the 0 is not written.
      QCOMPARE(f.Tbl_Buchung.state(), bex::db::DatasetState::Edit);
      // Runs the queued events first, so that a message shown after the click has returned is
      // recorded too.
      QCoreApplication::processEvents();
      QCOMPARE(m_program->messages->texts(Kind::Message),
               std::vector<std::string>{"Sie haben noch keinen Buchungsbetrag eingegeben!"});
      f.Betrag->setText("238");
      f.DBNavigator2->click(bex::ui::DBNavigator::Button::Post);
      QCOMPARE(f.Tbl_Buchung.state(), bex::db::DatasetState::Browse);
      // Only the plain date changed: moving on stores it all the same.
      f.DateEdit1->setText("15.01.1997");
      f.BetragExit();
      // Moving off the row posts the pending edit; there is no further click on Post.
      f.Tbl_Buchung.next();
      f.accept();
    });
    const auto batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{3});
    // rows reads in BuchNr order, so index 1 is the second entry, document 9, the one that stood
    // first by date and was edited. 238 / 1.19 = 200 net.
    QCOMPARE(batch[1].Brutto, 238.0);
    QCOMPARE(batch[1].Netto, 200.0);
    QCOMPARE(batch[1].USTHabenKonto, 1776);
    QCOMPARE(batch[1].Datum, bex::db::toDayNumber(bex::intl::CivilDate{1997, 1, 15}));
    QVERIFY(m_program->messages->texts(Kind::Stop).empty());
  }

  void accountPickerOpensOverTheFormAndFillsTheField() {
    // Noted inside the handler, because the picker has its usual parent again by the time run
    // returns.
    QWidget* parentWhileShown = nullptr;
    m_program->messages->modalHandlers["Konten_suche"] = [&](QDialog& picker) {
      parentWhileShown = picker.parentWidget();
      bex::masterdata::ChosenAccountText = "8400";
      return int(QDialog::Accepted);
    };
    run<TDia_Buch>("Dia_Buch", diaBuch(), [&](TDia_Buch& f) {
      f.SpeedButton2->click();
      QCOMPARE(f.THaben->text(), QString("8400"));
      QCOMPARE(parentWhileShown, static_cast<QWidget*>(&f));
      f.accept();
    });
    // Qt deletes child widgets with their parent, so the picker must not stay under the entry
    // form; it belongs to the main window again.
    QCOMPARE(bex::masterdata::Konten_suche->parentWidget(), static_cast<QWidget*>(m_program->main.get()));
  }

  void batchRowWithTaxButNoRateKeyShowsTheRateOfItsTaxAccount() {
    TPostingRow imported;
    imported.BuchNr = 1;
    imported.Buchungsnummer = 1;
    imported.Soll = 10000;
    imported.Haben = 8400;
    imported.Brutto = 119;
    imported.Netto = 100;
    imported.USTBetrag = 19;
    imported.USTHabenKonto = 1776;
    bex::posting::insertPosting(dir(), "STAPEL", imported);
    run<TBuchen>("Buchen", buchen(), [](TBuchen& f) {
      // A new row takes the rate without tax account.
      QCOMPARE(f.CB_MwSt->currentIndex(), 0);
      f.Tbl_Buchung.cancel();
      f.Tbl_Buchung.first();
      // The row has no rate key, so the rate is recovered from its tax account: 1776 belongs to
      // position 1, 19 % USt.
      QCOMPARE(f.CB_MwSt->currentIndex(), 1);
      QCOMPARE(f.LB_Betrag->text(), QString("100.00"));
      f.accept();
    });
  }

  void bookingOutOneRowThenTheRest() {
    for (int nr : {1, 2, 3}) {
      TPostingRow r;
      r.BuchNr = nr;
      // BuchNr 1, 2, 3 get the document numbers 9, 8, 7, so booking out by document number shows
      // as the reverse of the BuchNr order.
      r.Buchungsnummer = 10 - nr;
      r.Soll = 10000;
      r.Haben = 8400;
      r.Brutto = 119;
      r.Netto = 100;
      r.USTBetrag = 19;
      r.USTHabenKonto = 1776;
      bex::posting::insertPosting(dir(), "STAPEL", r);
    }
    auto& form = *bex::posting::Stapelwandel;
    run<TStapelwandel>("Stapelwandel", form, [&](TStapelwandel& f) {
      QCOMPARE(f.windowTitle(), QString::fromUtf8("Stapelbuchungen übernehmen"));
      // One answer is used per question: the first click is declined and moves nothing, the second
      // click goes through.
      m_program->messages->answers = {false, true};
      f.BitBtn3->click();
      QCOMPARE(f.Tbl_Stapel.recordCount(), 3);
      // The grid stands on the lowest document number, 7.
      f.BitBtn3->click();
      QCOMPARE(f.Tbl_Stapel.recordCount(), 2);
      // The title counts the rows moved while the form is open: 1 now, and 3 after the remaining
      // two.
      QCOMPARE(f.windowTitle(), QString("1"));
      m_program->messages->answers = {true};
      f.BitBtn2->click();
      QCOMPARE(f.Tbl_Stapel.recordCount(), 0);
      QCOMPARE(f.windowTitle(), QString("3"));
      f.accept();
    });
    // The extra parentheses around the expected list keep its commas from splitting the macro's
    // arguments.
    QCOMPARE(m_program->messages->texts(Kind::Confirm),
             (std::vector<std::string>{"Möchten Sie die gewählte Stapelbuchung umbuchen ?",
                                       "Möchten Sie die gewählte Stapelbuchung umbuchen ?",
                                       "Möchten Sie alle Stapelbuchungen umbuchen ?"}));
    const auto journal = rows(dir(), "BUCHUNG");
    QCOMPARE(journal.size(), std::size_t{3});
    // Document 7 went first by itself, then 8 and 9 with the rest, so the journal's BuchNr order
    // follows the document numbers.
    QCOMPARE(journal[0].Buchungsnummer, 7.0);
    QCOMPARE(journal[1].Buchungsnummer, 8.0);
    QCOMPARE(journal[2].Buchungsnummer, 9.0);
    QVERIFY(rows(dir(), "STAPEL").empty());
    const auto [debit, credit] = shares(dir());
    QCOMPARE(debit, credit);
  }

  void layoutSwapMovesEveryPostingForm() {
    QVERIFY(diaBuch().entryPanelAtBottom());
    QVERIFY(buchen().entryPanelAtBottom());
    // The layout is shared: a click in either form changes both, and it works on forms that are
    // not shown.
    diaBuch().SpeedButton6->click();
    QVERIFY(!diaBuch().entryPanelAtBottom());
    QVERIFY(!buchen().entryPanelAtBottom());
    buchen().SpeedButton6->click();
    QVERIFY(diaBuch().entryPanelAtBottom());
  }

  void menuItemsOpenTheForms() {
    for (auto [item, name] : {std::pair{"Dialogbuchen1", "Dia_Buch"}, {"Stapelbuchen1", "Buchen"},
                              {"stapelausbuchen1", "Stapelwandel"}}) {
      m_program->messages->entries.clear();
      m_program->main->runMenuItem(item);
      QCOMPARE(m_program->messages->texts(Kind::Modal), std::vector<std::string>{name});
    }
  }
};

// Supplies main with a QApplication, which the widgets need, and runs the slots. The .moc file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PostingFormsTest)
#include "posting_forms_test.moc"
