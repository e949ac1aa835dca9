/*
 * Drives the posting text list as a user would and then reads BUCH_TXT back through a table of its
 * own, so that the checks see what was stored and not what the form holds. Each test gets a fresh
 * year, a recording message service and a new form. The action passed to run works on the list
 * while it is shown; the checks after run see the state it left behind.
 */
#include "masterdata/forms/buchungstexte.h"

#include <QtTest>

#include <filesystem>
#include <memory>
#include <vector>

#include "masterdata/client_setup.h"
#include "masterdata/forms/rates_forms_test_support.h"
#include "platform/db/field.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service_double.h"

using bex::masterdata::TBuchungstexte;
using bex::masterdata::testing::RatesYear;
using bex::masterdata::testing::typeInto;
using bex::ui::RecordingMessageService;
using Button = bex::ui::DBNavigator::Button;
using Kind = RecordingMessageService::Kind;

namespace {
std::vector<std::string> storedTexts(const std::string& year) {
  std::vector<std::string> out;
  bex::db::Table t(year, "BUCH_TXT");
  t.open();
  // Rows come in the table's own order, not in the order of entry, and the expected lists below
  // are written that way.
  for (t.first(); !t.eof(); t.next()) out.push_back(t.fieldByName("Buchungstext").asText());
  return out;
}
}  // namespace

class BuchungstexteTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<RecordingMessageService> m_messages;
  std::unique_ptr<RatesYear> m_year;
  std::unique_ptr<TBuchungstexte> m_form;

  // Shows the list; inside, action works on it as the user would. The result
  // is -1 while the list is still open.
  int run(const std::function<void(TBuchungstexte&)>& action) {
    return bex::masterdata::testing::runShown(*m_messages, "Buchungstexte", *m_form, action);
  }

  void addText(TBuchungstexte& form, const char* text) {
    form.DBNavigator2->click(Button::Insert);
    // A failing QVERIFY leaves only this helper; the calling action goes on, though the test is
    // already marked as failed.
    QVERIFY(typeInto(*form.DBGrid1, 0, text));
  }

 private slots:
  void init() {
    m_messages = std::make_unique<RecordingMessageService>();
    m_year = std::make_unique<RatesYear>();
    m_form = std::make_unique<TBuchungstexte>();
  }
  void cleanup() {
    // The form goes first, because its destructor closes B_Text, whose files belong to the year
    // removed next.
    m_form.reset();
    m_year.reset();
    m_messages.reset();
  }

  void textsAreKeptAndATextStillBeingTypedIsStoredAtOk() {
    const int result = run([this](TBuchungstexte& form) {
      // Keyboard focus is given only to an active window, so the focus check has to wait for it.
      QVERIFY(QTest::qWaitForWindowActive(&form));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.DBGrid1));  // typing goes into the list
      QCOMPARE(form.B_Text.recordCount(), 0);
      addText(form, "Porto");
      form.DBNavigator2->click(Button::Post);
      // This second text is not posted by the navigator; only the closing of the list at the
      // button can store it.
      addText(form, "Miete Büro");
      form.BitBtn1->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!m_form->B_Text.isOpen());
    QCOMPARE(storedTexts(m_year->year), (std::vector<std::string>{"Miete Büro", "Porto"}));
    QVERIFY(m_messages->texts(Kind::Stop).empty());
  }

  void untouchedNewRowIsDroppedAtEsc() {
    run([](TBuchungstexte& form) {
      form.DBNavigator2->click(Button::Insert);
      // No text was typed, so FormClose finds the row unmodified and cancels it without a message.
      QTest::keyClick(&form, Qt::Key_Escape);
    });
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_messages->texts(Kind::Stop).empty());
    QVERIFY(storedTexts(m_year->year).empty());
  }

  void refusedTextKeepsTheListOpenUntilCancelled() {
    run([this](TBuchungstexte& form) {
      addText(form, "Porto");
      form.DBNavigator2->click(Button::Post);
      // The same text a second time violates the table's key. The post in FormClose fails, the
      // message is shown and the list stays open with the row still in Insert state, until Cancel
      // drops it and the second click can close.
      addText(form, "Porto");
      form.BitBtn1->click();
      QVERIFY(form.isVisible());
      QCOMPARE(form.B_Text.state(), bex::db::DatasetState::Insert);
      form.DBNavigator2->click(Button::Cancel);
      form.BitBtn1->click();
    });
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_messages->texts(Kind::Stop),
             std::vector<std::string>{
                 "Schlüsselverletzung: In der Tabelle 'BUCH_TXT.DB' gibt es schon einen Datensatz mit diesem Schlüssel."});
    QCOMPARE(storedTexts(m_year->year), std::vector<std::string>{"Porto"});
  }

  void textsOfOneYearAreAbsentInAYearCreatedLater() {
    run([this](TBuchungstexte& form) {
      addText(form, "Kontoführung");
      form.BitBtn1->click();
    });
    const std::string following = m_year->program.sub("MAN1/1998");
    std::filesystem::create_directories(following);
    // The new year's tables are made from a year that already holds a text, so an empty list below
    // proves that posting texts are not carried over.
    bex::masterdata::createFollowingYearTables(m_year->program.path(), m_year->year, following);

    m_year->useYear(following);
    int shown = -1;
    run([&shown](TBuchungstexte& form) {
      shown = form.B_Text.recordCount();
      form.BitBtn1->click();
    });
    QCOMPARE(shown, 0);
    // m_year->year still names the first year here, although useYear has moved the working year
    // on.
    QCOMPARE(storedTexts(m_year->year), std::vector<std::string>{"Kontoführung"});
  }

  void menuItemAndToolButtonOpenTheListOfTheWorkingYear_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("menu") << "Buchungstexte1";
    QTest::newRow("tool bar") << "SpeedButton17";
  }
  void menuItemAndToolButtonOpenTheListOfTheWorkingYear() {
    QFETCH(QString, item);
    bex::app::FormRegistry forms;
    auto main = bex::masterdata::testing::startFrame(forms, *m_year);
    QVERIFY(main);
    std::string directory;
    QString title;
    m_messages->modalHandlers["Buchungstexte"] = [&](QDialog& dialog) {
      auto& form = static_cast<TBuchungstexte&>(dialog);
      title = form.windowTitle();
      // An empty directory stands for a table that is not open, so the comparison below also fails
      // when the list was shown without opening it.
      directory = form.B_Text.isOpen() ? form.B_Text.directory() : "";
      return int(QDialog::Accepted);
    };
    main->menuItem(item.toStdString())->trigger();
    QCOMPARE(title, QString::fromUtf8("Buchungstexte"));
    QCOMPARE(directory, m_year->year);
    QVERIFY(!bex::masterdata::Buchungstexte->B_Text.isOpen());
  }
};

QTEST_MAIN(BuchungstexteTest)
#include "buchungstexte_test.moc"
