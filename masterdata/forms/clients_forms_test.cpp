// The client assistant, the client list and the fiscal-year forms driven as the
// user drives them, with the message double answering and recording.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/forms/bex_application.h"
#include "masterdata/client_choice.h"
#include "masterdata/client_setup.h"
#include "masterdata/client_test_support.h"
#include "masterdata/fiscal_years.h"
#include "masterdata/forms/buchungjahr.h"
#include "masterdata/forms/mandant_ass.h"
#include "masterdata/forms/mandant_be.h"
#include "masterdata/forms/neues_buchungjahr.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/message_service_double.h"

using bex::masterdata::testing::ProgramDirFixture;
using bex::masterdata::testing::rowCount;
using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;
namespace fs = std::filesystem;
namespace md = bex::masterdata;

// Checks inside a modal handler, which must return the form's result.
#define HANDLER_CHECK(condition)                         \
  do {                                                   \
    if (!(condition)) m_failures.push_back(#condition); \
  } while (0)

namespace {
// Types text key by key, umlauts included (QTest::keyClicks takes Latin-1 bytes only).
void typeText(QWidget* widget, const QString& text) {
  // Key code 0 means no particular key; the edit takes the character from the event's text.
  // sendEvent delivers at once, so the text is in the widget when the loop ends.
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// Clicks the button; true when the click ended in the silent abort of a refusal.
bool clickRefused(QPushButton* button) {
  // Only SilentAbort counts as a refusal; another exception passes through to the caller.
  try {
    button->click();
  } catch (const bex::SilentAbort&) {
    return true;
  }
  return false;
}

// The caption is compared with its "&" and any arrows, exactly as set on the button. A missing
// button ends the whole test program through qFatal, so callers need no null check.
QPushButton* buttonCaptioned(QWidget& page, const char* caption) {
  for (QPushButton* b : page.findChildren<QPushButton*>()) {
    if (b->text() == QString::fromUtf8(caption)) return b;
  }
  qFatal("no button %s", caption);
}

// The engine's log files come and go with its connections; they are not what a form creates.
std::set<std::string> entriesOf(const std::string& dir) {
  // Full paths of files and folders at every depth, so two snapshots compare equal only if nothing
  // was added, removed or renamed between them.
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().string();
    if (!name.ends_with("-wal") && !name.ends_with("-shm")) names.insert(name);
  }
  return names;
}

// Adds a client through the core, as an earlier session would have.
std::int32_t addClient(const std::string& programDir, const char* firma, const char* verzeichnis = nullptr) {
  // The pointer decides, not the text: nullptr runs the full creation with SKR 03 and the year
  // 1997, while a given string, even "", is just posted as the folder name. Passing "" therefore
  // yields a client row without a folder.
  bex::db::Table clients(programDir, md::kClientTable);
  clients.open();
  clients.insert();
  clients.fieldByName("Firma1").setText(firma);
  if (verzeichnis) {
    clients.fieldByName("Verzeichnis").setText(verzeichnis);
    clients.post();
  } else {
    md::createClient(programDir, clients, md::ChartChoice::Skr03, 1997);
  }
  return clients.fieldByName("Mandant").asInteger();
}
}  // namespace

// Each slot gets a fresh program directory, message double and assistant. A handler stored under a
// form's object name stands in for the user while that form is modal, and its return value serves
// as the form's result.
class ClientsFormsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ProgramDirFixture> m_dir;
  std::unique_ptr<RecordingMessageService> m_messages;
  std::unique_ptr<md::TMandant_Ass> m_assistant;
  // QVERIFY and QCOMPARE leave by a plain return, which a lambda returning int can't compile, so
  // failed conditions inside handlers are collected here and judged in cleanup().
  std::vector<std::string> m_failures;  // of HANDLER_CHECK

 private slots:
  void init() {
    m_dir = std::make_unique<ProgramDirFixture>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_assistant = std::make_unique<md::TMandant_Ass>();
    // The program reaches the assistant through this global, so it must point to this slot's
    // instance before ShowClientAssistant or the client list uses it.
    md::Mandant_Ass = m_assistant.get();
  }
  void cleanup() {
    // Taken out before the teardown and compared after it: a failing QCOMPARE returns at once and
    // would otherwise skip the resets and carry the failures into the next slot.
    const std::vector<std::string> failures = std::move(m_failures);
    m_failures.clear();
    // The global is cleared before its form is destroyed, and the directory goes last, when the
    // assistant has let go of its table there.
    md::Mandant_Ass = nullptr;
    m_assistant.reset();
    m_messages.reset();
    m_dir.reset();
    QCOMPARE(failures, std::vector<std::string>{});
  }

  void assistantWalksItsPagesAndBuildsTheChosenChart() {
    md::TMandant_Ass& form = *m_assistant;
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Mandantenassistent (legt eine neue Firma an oder ändert eine vorhandene)"));
    QCOMPARE(form.TKontorahmen->count(), 3);
    QCOMPARE(form.TKontorahmen->itemText(0), QString::fromUtf8("keinen Kontenrahmen anlegen"));
    QCOMPARE(form.TKontorahmen->itemText(1), QString::fromUtf8("SKR 03 (Datev kompatibel)"));
    QCOMPARE(form.TKontorahmen->itemText(2), QString::fromUtf8("SKR 04 (Datev kompatibel)"));
    QCOMPARE(form.TKontorahmen->currentIndex(), 1);

    std::vector<int> pages;
    // Runs inside ShowClientAssistant. The recorded pages are 0 at the start, 1 and 2 after two
    // steps forward, and 1 after one step back; the last step forward isn't recorded.
    m_messages->modalHandlers["Mandant_Ass"] = [&](QDialog&) -> int {
      pages.push_back(form.Notebook1->currentIndex());
      HANDLER_CHECK(!form.K_Panel->isHidden());
      typeText(form.edit("Firma1"), QString::fromUtf8("Bäckerei Groß"));
      typeText(form.edit("Ort"), QString::fromUtf8("Würzburg"));
      buttonCaptioned(*form.Notebook1->widget(0), "&weiter >")->click();
      pages.push_back(form.Notebook1->currentIndex());
      typeText(form.edit("Steuernummer"), "257/123/45678");
      buttonCaptioned(*form.Notebook1->widget(1), "&weiter >")->click();
      pages.push_back(form.Notebook1->currentIndex());
      buttonCaptioned(*form.Notebook1->widget(2), "< &zurück")->click();
      pages.push_back(form.Notebook1->currentIndex());
      buttonCaptioned(*form.Notebook1->widget(1), "&weiter >")->click();
      // Entry 2 is SKR 04 and differs from the preselected entry 1, so the later row count shows
      // that the choice was used and not the default.
      form.TKontorahmen->setCurrentIndex(2);
      form.BitBtn1->click();
      return form.result();
    };
    md::ShowClientAssistant(false, 0);

    QCOMPARE(pages, (std::vector<int>{0, 1, 2, 1}));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.Tbl_Mandant.isOpen());
    // Read through a table of its own, so the checks see what was stored and not what the form
    // still holds.
    bex::db::Table clients(m_dir->path(), md::kClientTable);
    clients.open();
    QCOMPARE(clients.recordCount(), 1);
    QCOMPARE(clients.fieldByName("Firma1").asText(), std::string("Bäckerei Groß"));
    QCOMPARE(clients.fieldByName("Ort").asText(), std::string("Würzburg"));
    QCOMPARE(clients.fieldByName("Steuernummer").asText(), std::string("257/123/45678"));
    QCOMPARE(clients.fieldByName("Verzeichnis").asText(), std::string("MAN1"));
    QCOMPARE(clients.fieldByName("Buchungsjahr").asInteger(), md::currentYear());
    const std::string yearDir = m_dir->sub("MAN1/" + std::to_string(md::currentYear()));
    // The new year's accounts must be as many as the rows of the SKR 04 template in the program
    // directory.
    QCOMPARE(rowCount(yearDir, "KONTEN"), rowCount(m_dir->path(), "BEX_SK04"));
    QVERIFY(m_messages->texts(Kind::Stop).empty());
    // A new client does not become the current one.
    QCOMPARE(bex::app::CurrentContext().ClientNo, 0);
  }

  void editingStoresTheRowAndCreatesNothing() {
    // The client edited is the second one, so a form that merely opened on the first row would
    // show "Erste GmbH" and fail.
    addClient(m_dir->path(), "Erste GmbH");
    const std::int32_t second = addClient(m_dir->path(), "Zweite AG");
    // Taken after both clients exist; an edit that created a folder or file would make the later
    // snapshot differ.
    const std::set<std::string> before = entriesOf(m_dir->path());
    md::TMandant_Ass& form = *m_assistant;
    QString shown;
    m_messages->modalHandlers["Mandant_Ass"] = [&](QDialog&) -> int {
      shown = form.edit("Firma1")->text();
      HANDLER_CHECK(form.K_Panel->isHidden());
      // typeText adds to what the edit holds, so it is emptied first to end with exactly "Bonn".
      form.edit("Ort")->clear();
      typeText(form.edit("Ort"), "Bonn");
      form.BitBtn1->click();
      return form.result();
    };
    md::ShowClientAssistant(true, second);
    QCOMPARE(shown, QString("Zweite AG"));
    QCOMPARE(entriesOf(m_dir->path()), before);
    bex::db::Table clients(m_dir->path(), md::kClientTable);
    clients.open();
    QCOMPARE(clients.recordCount(), 2);
    QVERIFY(clients.locate("Mandant", bex::db::Value{std::int64_t{second}}));
    QCOMPARE(clients.fieldByName("Ort").asText(), std::string("Bonn"));
    QCOMPARE(clients.fieldByName("Verzeichnis").asText(), std::string("MAN2"));
  }

  // The count is 1 in each row because one client exists beforehand. A cancelled new client must
  // not raise it to 2, while a cancelled edit still stores "Trier" in the existing row.
  void cancelKeepsAnEditAndDropsANewClient_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("ort");
    QTest::newRow("new, untouched") << false << QString() << 1 << QString();
    QTest::newRow("new, typed: no row without its folder") << false << QString("Trier") << 1 << QString();
    QTest::newRow("edit, changed") << true << QString("Trier") << 1 << QString("Trier");
  }
  void cancelKeepsAnEditAndDropsANewClient() {
    QFETCH(bool, editing);
    QFETCH(QString, typed);
    QFETCH(int, rows);
    QFETCH(QString, ort);
    const std::int32_t client = addClient(m_dir->path(), "Vorhanden KG");
    md::TMandant_Ass& form = *m_assistant;
    m_messages->modalHandlers["Mandant_Ass"] = [&](QDialog&) -> int {
      // For the untouched case no key is sent at all, so the form is cancelled without any input.
      if (!typed.isEmpty()) typeText(form.edit("Ort"), typed);
      buttonCaptioned(*form.Notebook1->widget(0), "&Abbruch")->click();
      return form.result();
    };
    md::ShowClientAssistant(editing, client);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(rowCount(m_dir->path(), md::kClientTable), rows);
    bex::db::Table clients(m_dir->path(), md::kClientTable);
    clients.open();
    // One row is left, so the freshly opened table stands on the existing client. In the second
    // case its town must still be empty, showing that "Trier" did not land there.
    QCOMPARE(QString::fromStdString(clients.fieldByName("Ort").asText()), ort);
    // MAN1 belongs to the existing client; MAN2 would be the folder of a second one.
    QVERIFY(!fs::exists(m_dir->sub("MAN2")));
  }

  void editingWithoutAnyClientIsRefused() {
    // The refusal comes as a message followed by SilentAbort, before the form is shown: no modal
    // run may be recorded below.
    QVERIFY_THROWS_EXCEPTION(bex::SilentAbort, md::ShowClientAssistant(true, 0));
    QCOMPARE(m_messages->texts(Kind::Message),
             std::vector<std::string>{"Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen vorhandenen "
                                      "Mandanten aus oder\nlegen Sie eine neue Firma an!"});
    QVERIFY(m_messages->texts(Kind::Modal).empty());
    QCOMPARE(rowCount(m_dir->path(), md::kClientTable), 0);
  }

  void clientListOpensOnTheCurrentClientOrTheLast() {
    const std::int32_t first = addClient(m_dir->path(), "Anton");
    addClient(m_dir->path(), "Berta");
    md::TMandant_be list;
    // With the first client current the list must open on "Anton"; with 0, no current client, it
    // must open on the last row, "Berta".
    for (std::int32_t clientNo : {first, 0}) {
      bex::app::CurrentContext().ClientNo = clientNo;
      std::string firma;
      m_messages->modalHandlers["Mandant_be"] = [&](QDialog&) -> int {
        // Read inside the handler, since the table is closed again once showModal returns.
        firma = list.Tbl_Mandant.fieldByName("Firma1").asText();
        return int(QDialog::Rejected);
      };
      list.showModal();
      QCOMPARE(firma, std::string(clientNo == first ? "Anton" : "Berta"));
      QVERIFY(!list.Tbl_Mandant.isOpen());
    }
  }

  void okChoosesTheRowOrRefusesAndKeepsTheOldClient() {
    const std::int32_t first = addClient(m_dir->path(), "Anton");
    const std::int32_t second = addClient(m_dir->path(), "Berta");
    // The empty folder name makes this a row that can be selected in the list but not chosen.
    addClient(m_dir->path(), "Ohne Ordner", "");
    // Makes "Anton" the current client, so the refusal has an earlier context that it must leave
    // alone.
    md::applyClientChoice(md::resolveClientChoice(m_dir->path(), first, "MAN1", 1997));
    md::TMandant_be list;

    bool refused = false;
    m_messages->modalHandlers["Mandant_be"] = [&](QDialog&) -> int {
      HANDLER_CHECK(list.Tbl_Mandant.locate("Firma1", bex::db::Value{std::string("Ohne Ordner")}));
      // The exception is caught inside the handler, so it doesn't unwind through showModal and the
      // form remains usable for the second run.
      refused = clickRefused(list.BitBtn1);
      return list.result();
    };
    list.showModal();
    QVERIFY(refused);
    QCOMPARE(m_messages->texts(Kind::Message),
             std::vector<std::string>{"Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen vorhandenen "
                                      "Mandanten aus oder\nlegen Sie eine neue Firma an!"});
    QCOMPARE(bex::app::CurrentContext().ClientNo, first);
    QCOMPARE(bex::app::PathHolders().Tbl_Manandt.DatabaseName, m_dir->sub("MAN1/1997"));

    // Replaces the handler stored under the same name. The same list object is shown again, which
    // also tests that a refusal doesn't spoil a later choice.
    m_messages->modalHandlers["Mandant_be"] = [&](QDialog&) -> int {
      HANDLER_CHECK(list.Tbl_Mandant.locate("Firma1", bex::db::Value{std::string("Berta")}));
      list.BitBtn1->click();
      return list.result();
    };
    list.showModal();
    QCOMPARE(list.result(), int(QDialog::Accepted));
    // The choice has to move client, year, both directories and the two path holders together; a
    // stale one would leave the program working on two clients at once.
    const bex::app::TCurrentContext& c = bex::app::CurrentContext();
    QCOMPARE(c.ClientNo, second);
    QCOMPARE(c.FiscalYear, 1997);
    QCOMPARE(c.ClientDir, m_dir->sub("MAN2"));
    QCOMPARE(c.DataDir, m_dir->sub("MAN2/1997"));
    QCOMPARE(bex::app::PathHolders().Tbl_Manandt.DatabaseName, m_dir->sub("MAN2/1997"));
    QCOMPARE(bex::app::PathHolders().Tbl_Mandant_Echt.DatabaseName, m_dir->sub("MAN2"));
  }

  void newClientFromTheListReopensItOnTheFirstRow() {
    addClient(m_dir->path(), "Zacharias");
    {
      bex::db::Table clients(m_dir->path(), md::kClientTable);
      clients.open();
      clients.edit();
      // The old client gets 9000 and the new one 0001, so the new row comes first by number
      // although it was added last. A list that stayed on its old row would report 9000.
      clients.fieldByName("MandantenNr").setText("9000");
      clients.post();
    }
    md::TMandant_be list;
    // This handler runs nested in the list's handler below: clicking the button there opens the
    // assistant, which stores the client and returns before the rows are counted.
    m_messages->modalHandlers["Mandant_Ass"] = [&](QDialog&) -> int {
      typeText(m_assistant->edit("MandantenNr"), "0001");
      m_assistant->BitBtn1->click();
      return m_assistant->result();
    };
    int rows = 0;
    std::string firstNr;
    m_messages->modalHandlers["Mandant_be"] = [&](QDialog&) -> int {
      buttonCaptioned(list, "&Neuen Mandant anlegen")->click();
      rows = list.Tbl_Mandant.recordCount();
      firstNr = list.Tbl_Mandant.fieldByName("MandantenNr").asText();
      return int(QDialog::Rejected);
    };
    list.showModal();
    QCOMPARE(rows, 2);
    QCOMPARE(firstNr, std::string("0001"));
    QVERIFY(fs::is_directory(m_dir->sub("MAN2")));
  }

  void deletingAsksAndLeavesTheFolder() {
    addClient(m_dir->path(), "Weg GmbH");
    md::TMandant_be list;
    // Answers are used in order: the first click is declined and leaves 1 row, the second is
    // confirmed and leaves 0.
    m_messages->answers = {false, true};
    std::vector<int> rows;
    m_messages->modalHandlers["Mandant_be"] = [&](QDialog&) -> int {
      QPushButton* loeschen = buttonCaptioned(list, "Mandant &löschen");
      loeschen->click();
      rows.push_back(list.Tbl_Mandant.recordCount());
      loeschen->click();
      rows.push_back(list.Tbl_Mandant.recordCount());
      return int(QDialog::Rejected);
    };
    list.showModal();
    QCOMPARE(rows, (std::vector<int>{1, 0}));
    QCOMPARE(m_messages->texts(Kind::Confirm).size(), 2u);
    // Deleting removes the row from the client table; the folder with its year stays on disk.
    QVERIFY(fs::is_directory(m_dir->sub("MAN1/1997")));
    QVERIFY(!m_assistant->Tbl_Mandant.isOpen());
    // The next client takes another folder.
    addClient(m_dir->path(), "Neu AG");
    QVERIFY(fs::is_directory(m_dir->sub("MAN2")));
  }

  void newYearRefusesAndCreatesKeepingTheYearInUse() {
    const std::int32_t client = addClient(m_dir->path(), "Jahr GmbH");
    md::applyClientChoice(md::resolveClientChoice(m_dir->path(), client, "MAN1", 1997));
    md::Tneues_Buchungjahr form;
    QCOMPARE(form.ComboBox1->itemText(0), QString("1995"));
    // The offered years run from 1995 to one past the current year.
    QCOMPARE(form.ComboBox1->itemText(form.ComboBox1->count() - 1), QString::number(md::currentYear() + 1));

    std::vector<bool> refusals;
    m_messages->modalHandlers["neues_Buchungjahr"] = [&](QDialog&) -> int {
      // The list must open on the year in use.
      HANDLER_CHECK(form.Table1.fieldByName("Buchungsjahr").asInteger() == 1997);
      // Three attempts on one open form: no selection, then 1997, which exists, then 1998, which
      // is free. The first two abort with a message each and the third creates the year, hence
      // true, true, false.
      form.ComboBox1->setCurrentIndex(-1);
      refusals.push_back(clickRefused(form.BitBtn1));
      form.ComboBox1->setCurrentText("1997");
      refusals.push_back(clickRefused(form.BitBtn1));
      form.ComboBox1->setCurrentText("1998");
      refusals.push_back(clickRefused(form.BitBtn1));
      return form.result();
    };
    form.showModal();
    QCOMPARE(refusals, (std::vector<bool>{true, true, false}));
    QCOMPARE(m_messages->texts(Kind::Message),
             (std::vector<std::string>{"Noch kein Jahr ausgewählt!", "Buchungsjahr schon vorhanden!"}));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(md::fiscalYearExists(m_dir->sub("MAN1"), 1998));
    // Creating 1998 doesn't switch to it; context and path holder still point to 1997.
    QCOMPARE(bex::app::CurrentContext().FiscalYear, 1997);
    QCOMPARE(bex::app::PathHolders().Tbl_Manandt.DatabaseName, m_dir->sub("MAN1/1997"));
  }

  void switchingYearsAndAnEmptyListDoesNothing() {
    const std::int32_t client = addClient(m_dir->path(), "Wechsel OHG");
    md::applyClientChoice(md::resolveClientChoice(m_dir->path(), client, "MAN1", 1997));
    // Gives the client a second year beside 1997, so there is something to switch to.
    md::createFiscalYear(m_dir->path(), m_dir->sub("MAN1"), m_dir->sub("MAN1/1997"), 1998);
    md::TBuchungjahr form;
    m_messages->modalHandlers["Buchungjahr"] = [&](QDialog&) -> int {
      // Moves the list to 1998 by key; the button then acts on that current row.
      HANDLER_CHECK(form.Table1.findKey(bex::db::Value{std::int64_t{1998}}));
      form.BitBtn1->click();
      return form.result();
    };
    form.showModal();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(bex::app::CurrentContext().FiscalYear, 1998);
    QCOMPARE(bex::app::CurrentContext().DataDir, m_dir->sub("MAN1/1998"));
    QCOMPARE(bex::app::PathHolders().Tbl_Manandt.DatabaseName, m_dir->sub("MAN1/1998"));

    {
      // Empties the year table behind the form's back while the form is closed, so its next
      // showing finds no rows.
      bex::db::Table years(m_dir->sub("MAN1"), md::kYearTable);
      years.open();
      while (!years.isEmpty()) years.remove();
    }
    m_messages->modalHandlers["Buchungjahr"] = [&](QDialog&) -> int {
      // The earlier run left the result at Accepted. Setting Rejected first makes an unwanted
      // accept() visible, because a click that does nothing leaves the value as it is.
      form.setResult(QDialog::Rejected);
      form.BitBtn1->click();
      return form.result();
    };
    form.showModal();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(bex::app::CurrentContext().FiscalYear, 1998);
    QCOMPARE(bex::app::PathHolders().Tbl_Manandt.DatabaseName, m_dir->sub("MAN1/1998"));
  }

  void yearFormsWithoutClientAreRefused() {
    // No client was chosen in this slot, so both forms must refuse before being shown, each with
    // its own copy of the same message.
    md::TBuchungjahr switching;
    md::Tneues_Buchungjahr creating;
    QVERIFY_THROWS_EXCEPTION(bex::SilentAbort, switching.showModal());
    QVERIFY_THROWS_EXCEPTION(bex::SilentAbort, creating.showModal());
    QCOMPARE(m_messages->texts(Kind::Message),
             (std::vector<std::string>{"Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen vorhandenen "
                                       "Mandanten aus oder\nlegen Sie eine neue Firma an!",
                                       "Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen vorhandenen "
                                       "Mandanten aus oder\nlegen Sie eine neue Firma an!"}));
    QVERIFY(m_messages->texts(Kind::Modal).empty());
  }
};

int main(int argc, char** argv) {
  // The application object must exist before the slots build widgets, and it must outlive them.
  bex::app::BexApplication application(argc, argv);
  ClientsFormsTest test;
  // Runs the private slots and returns the number of failures as exit code, so 0 means that all
  // passed.
  return QTest::qExec(&test, argc, argv);
}
#include "clients_forms_test.moc"
