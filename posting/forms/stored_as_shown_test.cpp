// The posting forms store exactly what they show: a row is rewritten only
// while it is the row the form loaded, a cancel shows the row again, the rate
// shown is the rate stored, and what no account would take is refused. Over a
// first year on SKR 03, worked as the user works the forms.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/context.h"
#include "masterdata/forms/konten_suche.h"
#include "masterdata/forms/rates_forms_test_support.h"
#include "platform/db/day_number.h"
#include "platform/db/field.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_navigator.h"
#include "posting/forms/buchen.h"
#include "posting/forms/dia_buch.h"
#include "posting/forms/kassenbuch.h"
#include "posting/forms/macros.h"
#include "posting/forms/posting_forms_test_support.h"
#include "posting/forms/splittform.h"
#include "posting/posting_check.h"
#include "posting/posting_store.h"

using bex::posting::TPostingEntryForm;
using bex::posting::TPostingRow;
using bex::posting::testing::rows;
using bex::posting::testing::stored;
using bex::ui::DBNavigator;
using Kind = bex::ui::RecordingMessageService::Kind;
namespace posting = bex::posting;

namespace {
std::int32_t day(int y, int m, int d) { return bex::db::toDayNumber(bex::intl::CivilDate{y, m, d}); }

// The SKR 03 rate positions: 0 none, 1 19 % USt (1776), 2 7 % USt, 3 19 % VSt (1576), 4 7 % VSt.
TPostingRow taxed(TPostingRow r, std::int32_t mwst, double netto, std::int32_t ustSoll, std::int32_t ustHaben) {
  r.MwSt = mwst;
  r.Netto = netto;
  // The tax is derived and not passed in: gross 119 and net 100 give 19.
  r.USTBetrag = r.Brutto - netto;
  r.USTSollKonto = ustSoll;
  r.USTHabenKonto = ustHaben;
  return r;
}

// Handed through the QtTest data tables as int, because the enum is not registered as a metatype.
enum class Form { Batch, Template, CashBook };
}  // namespace

class StoredAsShownTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<posting::testing::PostingProgram> m_program;
  const std::string& dir() const { return m_program->year->year; }
  // Filtered to Kind::Message, so an empty list means that no plain message was shown; it says
  // nothing about other kinds of dialog.
  std::vector<std::string> messages() const { return m_program->messages->texts(Kind::Message); }

  // Shows the modal form of that kind and runs action on it, standing on a browsed row.
  void runBrowsing(Form form, const std::function<void(TPostingEntryForm&)>& action) {
    // Generic because the two forms have different types. cancel() leaves the entry the form
    // opened with, so that first() stands on a stored row. A failing QCOMPARE returns from action
    // alone, and accept() still ends the dialog.
    auto inForm = [&](auto& f) {
      f.Tbl_Buchung.cancel();
      f.Tbl_Buchung.first();
      action(f);
      f.accept();
    };
    // Meant for Batch and Template only: CashBook would fall into the Macros branch, so the tests
    // handle it before calling this.
    if (form == Form::Batch)
      bex::masterdata::testing::runShown<posting::TBuchen>(*m_program->messages, "Buchen", *posting::Buchen, inForm);
    else
      bex::masterdata::testing::runShown<posting::TMacros>(*m_program->messages, "Macros", *posting::Macros, inForm);
  }
  // The cash book and the batch form share STAPEL; only templates have a table of their own.
  static const char* tableOf(Form form) { return form == Form::Template ? "MACRO" : "STAPEL"; }

 private slots:
  // QtTest calls init and cleanup around each data row, so every case starts on a new program and
  // its own tables.
  void init() {
    m_program = std::make_unique<posting::testing::PostingProgram>();
    QVERIFY(m_program->start());
  }
  void cleanup() {
    // The book is closed while the program it works on still exists. The fiscal year is global and
    // one test sets it to 1997, so it is put back to 0 for the next.
    if (posting::Kassenbuch) posting::Kassenbuch->close();
    bex::app::CurrentContext().FiscalYear = 0;
    m_program.reset();
  }

  // Row 2 is booked out meanwhile and the batch form gives its number to another posting.
  void reusedNumberIsNeverRewritten_data() {
    QTest::addColumn<int>("form");
    QTest::newRow("batch row") << int(Form::Batch);
    QTest::newRow("template row") << int(Form::Template);
    QTest::newRow("cash-book row") << int(Form::CashBook);
  }
  void reusedNumberIsNeverRewritten() {
    QFETCH(int, form);
    const Form kind = Form(form);
    const char* table = tableOf(kind);
    const TPostingRow first = stored(1, 1, "Einnahme", 1000, 8400, 50);
    const TPostingRow second = stored(2, 2, "Ausgabe", 4210, 1000, 30);
    // Has the same two leading numbers as second but other accounts, text and amount, so a save
    // that looked at the numbers alone would overwrite it.
    const TPostingRow foreign = stored(2, 2, "Bank fremd", 1200, 4210, 500);
    // Iterates over copies, so first and second remain usable as expected values whatever
    // insertPosting does to its argument.
    for (TPostingRow r : {first, second}) posting::insertPosting(dir(), table, r);
    // Has to run between loading the row into the form and saving it; called earlier, the form
    // would simply load the foreign row.
    auto reuseNumber = [&] {
      posting::deletePosting(dir(), table, rows(dir(), table)[1]);
      TPostingRow r = foreign;
      posting::insertPosting(dir(), table, r);
    };
    if (kind == Form::CashBook) {
      posting::TKassenbuch& k = m_program->openBook();
      k.Query2.last();
      k.ListNavigated();
      // Proves that the second row is loaded before it is replaced; without this the later refusal
      // could have another cause.
      QCOMPARE(k.TAusgabe->text(), QString("30.00"));
      reuseNumber();
      m_program->book(k, "35", "0", "4210", "Ausgabe");
    } else {
      runBrowsing(kind, [&](TPostingEntryForm& f) {
        f.Tbl_Buchung.next();
        QCOMPARE(f.Betrag->text(), QString("30.00"));
        f.Betrag->setText("35");
        // setText moves no focus, so the exit handler is called by hand, as if the user had left
        // the field.
        f.BetragExit();
        reuseNumber();
        // Queued before the key press because the question is asked inside that call.
        m_program->messages->answers.push_back(true);
        f.BetragKeyPress();
      });
    }
    QCOMPARE(messages(), std::vector<std::string>{"Der Datensatz wurde inzwischen geändert oder gelöscht."});
    // Whole rows are compared, so the attempted 35 may appear neither in the foreign row nor as an
    // additional one.
    QCOMPARE(rows(dir(), table), (std::vector<TPostingRow>{first, foreign}));
  }

  void cashBookResaveKeepsAnImportedRowsTax() {
    // As imports write it: tax and tax account, but rate key 0.
    TPostingRow imported = taxed(stored(1, 1, "Verkauf", 1000, 8400, 119), 0, 100, 0, 1776);
    posting::insertPosting(dir(), "STAPEL", imported);
    posting::TKassenbuch& k = m_program->openBook();
    k.Query2.first();
    k.ListNavigated();
    // The row carries rate key 0, yet the combo shows position 1, the 19 % USt that fits its tax
    // account 1776.
    QCOMPARE(k.CB_MwSt->currentIndex(), 1);
    k.DBLookupCombo4->setText("Verkauf bar");
    m_program->messages->answers.push_back(true);
    k.DBLookupCombo4KeyPress();
    QCOMPARE(messages(), std::vector<std::string>{});
    // Only the text and the rate key may differ from the import. Gross 119, net 100, tax 19 and
    // account 1776 survive; taking key 0 at its word would have lost the tax.
    TPostingRow expected = taxed(stored(1, 1, "Verkauf bar", 1000, 8400, 119), 1, 100, 0, 1776);
    QCOMPARE(rows(dir(), "STAPEL"), std::vector<TPostingRow>{expected});
  }

  void cancelShowsTheRowAgain_data() {
    QTest::addColumn<int>("form");
    QTest::newRow("batch form") << int(Form::Batch);
    QTest::newRow("template form") << int(Form::Template);
    QTest::newRow("cash book") << int(Form::CashBook);
  }
  void cancelShowsTheRowAgain() {
    QFETCH(int, form);
    const Form kind = Form(form);
    const char* table = tableOf(kind);
    TPostingRow row = stored(1, 7, "Porto", 4910, 1000, 238);
    if (kind == Form::Template) row.Datum = 0;  // templates carry no date
    posting::insertPosting(dir(), table, row);
    if (kind == Form::CashBook) {
      posting::TKassenbuch& k = m_program->openBook();
      k.Query2.first();
      k.ListNavigated();
      // Each value set here differs from the stored row, so a field that Cancel fails to restore
      // shows up in the checks below.
      k.TAusgabe->setText("999");
      k.TKonto->setText("4930");
      k.DateEdit1->SetDate(day(1997, 12, 31));
      k.CB_MwSt->setCurrentIndex(3);
      k.DBNavigator2->click(DBNavigator::Button::Cancel);
      QCOMPARE(k.TAusgabe->text(), QString("238.00"));
      QCOMPARE(k.TEinnahme->text(), QString("0"));
      QCOMPARE(k.TKonto->text(), QString("4910"));
      QCOMPARE(k.DateEdit1->text(), QString("01.03.1997"));
      QCOMPARE(k.CB_MwSt->currentIndex(), 0);
      // Stored now, the row is what the fields show: itself.
      m_program->messages->answers.push_back(true);
      k.DBLookupCombo4KeyPress();
    } else {
      runBrowsing(kind, [&](TPostingEntryForm& f) {
        QCOMPARE(f.Betrag->text(), QString("238.00"));
        f.Betrag->setText("999");
        f.BetragExit();
        f.TSoll->setText("4930");
        // The template case is left out because its row has no date to restore.
        if (kind == Form::Batch) f.DateEdit1->SetDate(day(1997, 12, 31));
        f.CB_MwSt->setCurrentIndex(3);
        f.CB_MwStChange();
        f.DBNavigator2->click(DBNavigator::Button::Cancel);
        QCOMPARE(f.Betrag->text(), QString("238.00"));
        QCOMPARE(f.TSoll->text(), QString("4910"));
        if (kind == Form::Batch) QCOMPARE(f.DateEdit1->text(), QString("01.03.1997"));
        QCOMPARE(f.CB_MwSt->currentIndex(), 0);
        // Stores right after the cancel. The row comparison at the end then shows that the
        // restored fields match the table and that nothing of 999, 4930 or rate 3 was kept behind
        // them.
        f.BetragExit();
        f.DBNavigator2->click(DBNavigator::Button::Post);
        QCOMPARE(f.Tbl_Buchung.state(), bex::db::DatasetState::Browse);
      });
    }
    QCOMPARE(messages(), std::vector<std::string>{});
    QCOMPARE(rows(dir(), table), std::vector<TPostingRow>{row});
  }

  // A template is stored with the rate the combo shows, without passing the account fields.
  void appliedTemplateTakesItsRate_data() {
    QTest::addColumn<int>("soll");
    QTest::addColumn<int>("haben");
    QTest::addColumn<int>("templateRate");
    QTest::addColumn<int>("shownRate");
    QTest::addColumn<double>("netto");
    QTest::addColumn<int>("ustSoll");
    QTest::addColumn<int>("ustHaben");
    // At 19 %, 1160 gross gives 1160 / 1.19 = 974.79 net and 185.21 tax. Position 3 puts its
    // account 1576 on the debit side.
    QTest::newRow("saved with 19 % VSt") << 3400 << 1200 << 3 << 3 << 974.79 << 1576 << 0;
    // The template itself has rate 0; position 1 comes from account 8400, and its tax account 1776
    // goes on the credit side.
    QTest::newRow("saved without rate, credit account 19 % USt") << 1200 << 8400 << 0 << 1 << 974.79 << 0 << 1776;
    // Without a rate the net amount equals the gross amount and both tax accounts stay 0.
    QTest::newRow("no rate anywhere") << 4210 << 1200 << 0 << 0 << 1160.0 << 0 << 0;
  }
  void appliedTemplateTakesItsRate() {
    QFETCH(int, soll);
    QFETCH(int, haben);
    QFETCH(int, templateRate);
    QFETCH(int, shownRate);
    QFETCH(double, netto);
    QFETCH(int, ustSoll);
    QFETCH(int, ustHaben);
    TPostingRow templ = stored(1, 1, "Schablone", soll, haben, 1160);
    templ.Datum = 0;
    templ.MwSt = templateRate;
    posting::insertPosting(dir(), "MACRO", templ);
    bex::masterdata::testing::runShown<posting::TBuchen>(
        *m_program->messages, "Buchen", *posting::Buchen, [&](posting::TBuchen& f) {
          // The number is that of the template inserted above, and the choice must be prepared
          // before MacroClick asks for it.
          m_program->pickTemplate(1);
          f.MacroClick();
          QCOMPARE(f.CB_MwSt->currentIndex(), shownRate);
          m_program->messages->answers.push_back(true);
          f.BetragKeyPress();
          f.accept();
        });
    QCOMPARE(messages(), std::vector<std::string>{});
    const auto batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{1});
    QCOMPARE(batch[0].MwSt, shownRate);
    QCOMPARE(batch[0].Brutto, 1160.0);
    // QCOMPARE allows doubles only a tiny relative difference, so the stored net must be rounded
    // to cents: 974.789916 would fail against 974.79.
    QCOMPARE(batch[0].Netto, netto);
    QCOMPARE(batch[0].USTSollKonto, ustSoll);
    QCOMPARE(batch[0].USTHabenKonto, ustHaben);
  }

  void newCashBookEntryStartsWithoutTax() {
    posting::TKassenbuch& k = m_program->openBook();
    // Account 4930 brings position 3 with it: 119 gross is stored as 100 net with tax account
    // 1576, as the checks at the end confirm.
    m_program->book(k, "119", "0", "4930", "Bürobedarf");
    // The rate of the entry just saved must not linger, or the postage booked next would be stored
    // with tax.
    QCOMPARE(k.CB_MwSt->currentIndex(), 0);
    m_program->book(k, "8,50", "0", "4910", "Porto");
    // A listed row with tax loaded, then a new entry from the insert navigator.
    k.Query2.first();
    k.ListNavigated();
    QCOMPARE(k.CB_MwSt->currentIndex(), 3);
    // The second way to a new entry: the combo stands at 3 from the loaded row, and the insert
    // button must bring it back to 0.
    k.DBNavigator3->click(DBNavigator::Button::Insert);
    QCOMPARE(k.CB_MwSt->currentIndex(), 0);
    QCOMPARE(messages(), std::vector<std::string>{});
    const auto batch = rows(dir(), "STAPEL");
    QCOMPARE(batch.size(), std::size_t{2});
    QCOMPARE(batch[0].USTSollKonto, 1576);
    QCOMPARE(batch[0].Netto, 100.0);
    QCOMPARE(batch[1].MwSt, 0);
    // Typed as "8,50" with a decimal comma; with no rate the net is the full 8.5.
    QCOMPARE(batch[1].Netto, 8.5);
    QCOMPARE(batch[1].USTBetrag, 0.0);
  }

  // In the open year 1997.
  void cashBookRefusesWhatNoPeriodOrAccountWouldTake_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("message");
    QTest::newRow("date of another year") << "04.01.2027" << 0
                                          << QString::fromStdString(posting::OutsideFiscalYear(1997));
    QTest::newRow("tax without tax account")
        << "19.03.1997" << 3
        << QString::fromUtf8("Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!");
  }
  void cashBookRefusesWhatNoPeriodOrAccountWouldTake() {
    QFETCH(QString, date);
    QFETCH(int, rate);
    QFETCH(QString, message);
    // Set before the book is opened, and the same year that the expected message of the first case
    // is built from.
    bex::app::CurrentContext().FiscalYear = 1997;
    posting::TKassenbuch& k = m_program->openBook();
    k.DateEdit1->setText(date);
    k.TAusgabe->setText("8,50");
    k.TKonto->setText("4910");
    k.CB_MwSt->setCurrentIndex(rate);
    k.CB_MwStChange();
    k.DBLookupCombo4->setText("Porto");
    // A yes is waiting, so it cannot be a declined question that keeps the row out.
    m_program->messages->answers.push_back(true);
    k.DBLookupCombo4KeyPress();
    QCOMPARE(messages(), std::vector<std::string>{message.toStdString()});
    QVERIFY(rows(dir(), "STAPEL").empty());
    // After a refusal the amount stands exactly as typed, so the user can correct the entry
    // instead of starting again.
    QCOMPARE(k.TAusgabe->text(), QString("8,50"));
  }

  void cashBookAccountPickerOpensAboveTheBook() {
    QWidget* parentWhileShown = nullptr;
    // Stands in for the user while the picker is shown. The parent has to be noted in here,
    // because by the time SpeedButton1Click returns the picker belongs to the main window again,
    // as the last check shows.
    m_program->messages->modalHandlers["Konten_suche"] = [&](QDialog& picker) {
      parentWhileShown = picker.parentWidget();
      // Leaves the choice where the picker would, in a global; the Accepted result then lets the
      // text reach TKonto.
      bex::masterdata::ChosenAccountText = "4910";
      return int(QDialog::Accepted);
    };
    posting::TKassenbuch& k = m_program->openBook();
    k.SpeedButton1Click();
    QCOMPARE(parentWhileShown, static_cast<QWidget*>(&k));
    QCOMPARE(k.TKonto->text(), QString("4910"));
    QCOMPARE(bex::masterdata::Konten_suche->parentWidget(), static_cast<QWidget*>(m_program->main.get()));
  }

  void splitFormHasTheBatchNavigators() {
    posting::TSplittform& s = *posting::Splittform;
    // With no caller the form falls back to the parent it was built with.
    s.showSplit(nullptr);
    QVERIFY(s.DBNavigator1 && s.DBNavigator2 && s.DBNavigator3);
    QCOMPARE(s.DBNavigator2->parentWidget(), s.ButtonRow);
    // A line is being entered: neither a new one nor a move.
    QVERIFY(!s.DBNavigator3->isEnabled());
    s.close();
    QCOMPARE(posting::Macros->windowTitle(), QString("Macrobuchungen"));
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StoredAsShownTest)
#include "stored_as_shown_test.moc"
