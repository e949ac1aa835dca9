/*
 * Drives the VAT rate editor through its grid, navigator and buttons while a recording message
 * service stands in for the real dialogs. Each test gets a new fixture year with five rates, keys
 * 0 to 4, and a new form; run shows the form and hands it to the test's action. Results are judged
 * by the recorded messages and by reading the MWST table again after the form has closed. The last
 * test goes through the main window instead and uses the program's global form.
 */
#include "masterdata/forms/mwst_ein.h"

#include <QtTest>

#include <map>
#include <memory>

#include "masterdata/forms/rates_forms_test_support.h"
#include "platform/db/field.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service_double.h"

using bex::masterdata::TMwSt_Ein;
using bex::masterdata::testing::RatesYear;
using bex::masterdata::testing::typeInto;
using bex::ui::RecordingMessageService;
using Button = bex::ui::DBNavigator::Button;
using Kind = RecordingMessageService::Kind;

namespace {
// Grid columns of the editor.
constexpr int kName = 0;
// Positions in the list rateColumns returns; reordering the columns there shifts these too.
constexpr int kPercent = 1;
constexpr int kAccount = 2;

struct StoredRate {
  double percent;
  int steuerkonto;
  int cbIndex;
  bool operator==(const StoredRate&) const = default;
};

// Reads through a table of its own, so the result shows what was stored and not what the form
// still holds in its row.
std::map<int, StoredRate> storedRates(const std::string& year) {
  std::map<int, StoredRate> out;
  bex::db::Table t(year, "MWST");
  t.open();
  for (t.first(); !t.eof(); t.next()) {
    out[t.fieldByName("MwSt_Satz").asInteger()] = {t.fieldByName("MwSt").asFloat(),
                                                   t.fieldByName("Steuerkonto").asInteger(),
                                                   t.fieldByName("CB_Index").asInteger()};
  }
  return out;
}

int currentKey(TMwSt_Ein& form) { return form.Table1.fieldByName("MwSt_Satz").asInteger(); }
}  // namespace

class MwStEinTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<RecordingMessageService> m_messages;
  std::unique_ptr<RatesYear> m_year;
  std::unique_ptr<TMwSt_Ein> m_form;

  // Shows the editor; inside, action works on it as the user would.
  int run(const std::function<void(TMwSt_Ein&)>& action) {
    return bex::masterdata::testing::runShown(*m_messages, "MwSt_Ein", *m_form, action);
  }

 private slots:
  void init() {
    m_messages = std::make_unique<RecordingMessageService>();
    m_year = std::make_unique<RatesYear>();
    m_form = std::make_unique<TMwSt_Ein>();
  }
  // The form goes first: its destructor closes a table lying in the fixture's directory, and the
  // message service outlasts both.
  void cleanup() {
    m_form.reset();
    m_year.reset();
    m_messages.reset();
  }

  void newRateGetsTheNextKeyAndItsListPlaceAtOk() {
    // Five rates with keys 0 to 4 exist, so the inserted row must get key 5. CB_Index is never
    // typed, yet the stored row must carry 5 there as well. The single recorded entry proves that
    // no message appeared on the way.
    const int result = run([](TMwSt_Ein& form) {
      QVERIFY(QTest::qWaitForWindowActive(&form));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.DBGrid1));  // typing goes into the rates
      QCOMPARE(form.Table1.recordCount(), 5);
      form.DBNavigator2->click(Button::Insert);
      QCOMPARE(currentKey(form), 5);
      QVERIFY(typeInto(*form.DBGrid1, kName, "16 % USt"));
      QVERIFY(typeInto(*form.DBGrid1, kPercent, "16"));
      QVERIFY(typeInto(*form.DBGrid1, kAccount, "1776"));
      form.BitBtn1->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!m_form->Table1.isOpen());
    QCOMPARE(storedRates(m_year->year)[5], (StoredRate{16.0, 1776, 5}));
    QVERIFY(m_messages->entries.size() == 1);  // the modal form itself
  }

  // Esc, the window's close button and "OK" all run the check.
  void missingTaxAccountKeepsTheEditorOpenOnThatRate_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("OK") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close button") << 2;
  }
  void missingTaxAccountKeepsTheEditorOpenOnThatRate() {
    QFETCH(int, how);
    auto close = [how](TMwSt_Ein& form) {
      if (how == 0) form.BitBtn1->click();
      if (how == 1) QTest::keyClick(&form, Qt::Key_Escape);
      if (how == 2) form.close();
    };
    bool stayedOpen = false;
    // Rate 2 is given account 4711, which the chart lacks, so the first close must leave the form
    // visible, the table open and the cursor on key 2. Account 0 means no tax account and passes
    // the check, so the same way of closing then succeeds. Percent 7 and list place 2 must come
    // through unchanged.
    run([&](TMwSt_Ein& form) {
      QVERIFY(form.Table1.findKey(bex::db::Value{std::int64_t{2}}));
      QVERIFY(typeInto(*form.DBGrid1, kAccount, "4711"));
      close(form);
      stayedOpen = form.isVisible();
      QCOMPARE(form.Table1.isOpen(), true);
      QCOMPARE(currentKey(form), 2);
      QVERIFY(typeInto(*form.DBGrid1, kAccount, "0"));
      close(form);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(m_messages->texts(Kind::Message),
             std::vector<std::string>{"Das Steuerkonto ist nicht vorhanden! Ändern Sie dieses oder geben Sie 0 ein!"});
    QVERIFY(!m_form->isVisible());
    QCOMPARE(storedRates(m_year->year)[2], (StoredRate{7.0, 0, 2}));
  }

  void emptyPercentIsRefusedUntilTheRowIsCancelled() {
    // A name without a percentage makes the row modified but not storable: "OK" is refused and the
    // table remains in insert state. Once the row is cancelled nothing is pending, and the second
    // "OK" closes with the five original rates.
    run([](TMwSt_Ein& form) {
      form.DBNavigator2->click(Button::Insert);
      QVERIFY(typeInto(*form.DBGrid1, kName, "ohne Satz"));
      form.BitBtn1->click();
      QVERIFY(form.isVisible());
      QCOMPARE(form.Table1.state(), bex::db::DatasetState::Insert);
      form.DBNavigator2->click(Button::Cancel);
      form.BitBtn1->click();
    });
    QCOMPARE(m_messages->texts(Kind::Stop), std::vector<std::string>{"Feld 'MwSt' muß einen Wert haben."});
    QVERIFY(!m_form->isVisible());
    QCOMPARE(storedRates(m_year->year).size(), std::size_t{5});
  }

  void rateInUseStaysAndAnUnusedOneGoes() {
    // Both deletions ask for confirmation, but only the one of rate 1 is stopped, which gives two
    // Confirm entries and one Stop. The unused rate is created on the spot with 5 percent and key
    // 5, then deleted, so the count is back at 5 and key 5 is gone from the table.
    run([](TMwSt_Ein& form) {
      QVERIFY(form.Table1.findKey(bex::db::Value{std::int64_t{1}}));  // 19 % USt, on 8400 and others
      form.DBNavigator2->click(Button::Delete);
      QCOMPARE(form.Table1.recordCount(), 5);
      QVERIFY(form.Table1.findKey(bex::db::Value{std::int64_t{4}}));
      form.DBNavigator2->click(Button::Insert);
      QVERIFY(typeInto(*form.DBGrid1, kPercent, "5"));
      form.DBNavigator2->click(Button::Post);
      form.DBNavigator2->click(Button::Delete);
      QCOMPARE(form.Table1.recordCount(), 5);
      form.BitBtn1->click();
    });
    QCOMPARE(m_messages->texts(Kind::Stop),
             std::vector<std::string>{"Der Steuersatz kann nicht gelöscht werden, da er noch bei Konten eingetragen ist!"});
    QCOMPARE(m_messages->texts(Kind::Confirm), (std::vector<std::string>{"Datensatz löschen?", "Datensatz löschen?"}));
    QCOMPARE(storedRates(m_year->year).count(5), std::size_t{0});
  }

  void menuItemAndToolButtonOpenTheEditorOnTheWorkingYear_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("menu") << "Umsatzsteuer1";
    QTest::newRow("tool bar") << "SpeedButton15";
  }
  void menuItemAndToolButtonOpenTheEditorOnTheWorkingYear() {
    QFETCH(QString, item);
    bex::app::FormRegistry forms;
    auto main = bex::masterdata::testing::startFrame(forms, *m_year);
    QVERIFY(main);
    int rates = -1;
    QString title;
    // The handler takes the place of the user and runs while the form is shown, when the table
    // must already be open; -1 would report a closed one. It fetches the form from the dialog it
    // is given, because the menu shows the global MwSt_Ein and not m_form.
    m_messages->modalHandlers["MwSt_Ein"] = [&](QDialog& dialog) {
      auto& form = static_cast<TMwSt_Ein&>(dialog);
      title = form.windowTitle();
      rates = form.Table1.isOpen() ? form.Table1.recordCount() : -1;
      return int(QDialog::Accepted);
    };
    main->menuItem(item.toStdString())->trigger();
    QCOMPARE(title, QString::fromUtf8("Umsatzsteuersätze"));
    QCOMPARE(rates, 5);
    QCOMPARE(forms.form<TMwSt_Ein>("TMwSt_Ein"), bex::masterdata::MwSt_Ein);
    QVERIFY(!bex::masterdata::MwSt_Ein->Table1.isOpen());
  }
};

// Q_OBJECT is used inside this source file, so the moc output has to be included after the class.
QTEST_MAIN(MwStEinTest)
#include "mwst_ein_test.moc"
