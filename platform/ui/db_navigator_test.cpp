/*
 * Presses the navigator's buttons on a three-row table and checks the dataset, the messages and
 * the clicked signal. The base class supplies fixture, table and source through openItems and
 * closeItems; init puts a new navigator on that source for each test. Functions ending in _data
 * give the rows for the test of the same name, which runs once for each row.
 */
#include "platform/ui/db_navigator.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>

#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls_test_fixture.h"
#include "platform/ui/message_service_double.h"

using bex::db::DatasetState;
using bex::db::Query;
using bex::db::Table;
using bex::ui::DataSource;
using bex::ui::DBNavigator;
using bex::ui::RecordingMessageService;
using Button = bex::ui::DBNavigator::Button;
using Kind = bex::ui::RecordingMessageService::Kind;

class DBNavigatorTest : public bex::ui::testing::ItemsTest {
  Q_OBJECT

 private slots:
  void init() {
    openItems();
    navigator = std::make_unique<DBNavigator>();
    navigator->setDataSource(source.get());
  }
  void cleanup() {
    navigator.reset();
    closeItems();
  }

  // situation picks the preparation from the map in the test, and enabled lists the buttons that
  // must then be on, in enum order.
  void buttonsFollowTheDatasetsState_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("closed") << "closed" << "";
    QTest::newRow("on the first row") << "first" << "next last insert delete edit refresh";
    QTest::newRow("on a middle row") << "middle" << "first prior next last insert delete edit refresh";
    QTest::newRow("on the last row") << "last" << "first prior insert delete edit refresh";
    QTest::newRow("editing") << "editing" << "first prior next last insert delete post cancel refresh";
    QTest::newRow("inserting") << "inserting" << "first prior next last insert delete post cancel refresh";
    // Without rows both ends are reached, and Delete needs a row while Edit does not.
    QTest::newRow("empty table") << "empty" << "insert edit refresh";
    // The query opens on its first row and cannot be modified, so the forward moves and Refresh
    // remain.
    QTest::newRow("read-only query") << "query" << "next last refresh";
    QTest::newRow("data source disabled") << "disabled" << "";
  }
  void buttonsFollowTheDatasetsState() {
    QFETCH(QString, situation);
    QFETCH(QString, enabled);
    Query query(fixture->path());
    // The lambdas use query by reference, and just the chosen one is run; at() throws for a
    // situation without a setup.
    const std::map<QString, std::function<void()>> setups{
        {"closed", [&] { table->close(); }},
        {"first", [&] { table->first(); }},
        {"middle", [&] { table->moveTo(2); }},
        {"last", [&] { table->last(); }},
        {"editing", [&] {
           // Row 2 of 3 leaves both directions open, so the difference from the middle row comes
           // from the edit state.
           table->moveTo(2);
           table->edit();
         }},
        {"inserting", [&] { table->insert(); }},
        {"empty", [&] {
           while (!table->isEmpty()) table->remove();
         }},
        {"query", [&] {
           query.setSql("SELECT * FROM ITEMS");
           query.open();
           source->setDataset(&query);
         }},
        {"disabled", [&] { source->setEnabled(false); }},
    };
    setups.at(situation)();
    QCOMPARE(enabledButtons(), enabled);
    // query ends with this function but source lives until cleanup, so the source is given its
    // table back.
    source->setDataset(table.get());
  }

  void deleteAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("No keeps the row") << false << 3;
    QTest::newRow("Yes deletes it") << true << 2;
  }
  void deleteAsksFirst() {
    QFETCH(bool, answer);
    QFETCH(int, rowsAfter);
    RecordingMessageService messages;
    messages.answers = {answer};
    QSignalSpy clicks(navigator.get(), &DBNavigator::clicked);
    navigator->button(Button::Delete)->click();
    QCOMPARE(messages.texts(Kind::Confirm), std::vector<std::string>{"Datensatz löschen?"});
    QCOMPARE(table->recordCount(), rowsAfter);
    // One signal for either answer: run() also emits clicked when the removal was declined.
    QCOMPARE(clicks.count(), 1);
  }

  void clickedComesAfterTheAction() {
    int recNoSeen = 0;
    Button seen = Button::First;
    connect(navigator.get(), &DBNavigator::clicked, this, [&](Button b) {
      seen = b;
      // Read inside the handler: if the signal came before the move, this would give 1 instead of
      // 2.
      recNoSeen = table->recNo();
    });
    navigator->button(Button::Next)->click();
    QCOMPARE(seen, Button::Next);
    QCOMPARE(recNoSeen, 2);
    navigator->click(Button::Insert);
    QCOMPARE(seen, Button::Insert);
    QCOMPARE(table->state(), DatasetState::Insert);
  }

  void aRefusedPostIsReportedAndTheRowStays() {
    RecordingMessageService messages;
    QSignalSpy clicks(navigator.get(), &DBNavigator::clicked);
    navigator->click(Button::Insert);
    // Name is left empty although the table requires it, so the post is refused.
    table->fieldByName("Nr").setInteger(9);
    navigator->click(Button::Post);
    QCOMPARE(messages.texts(Kind::Stop), std::vector<std::string>{"Feld 'Name' muß einen Wert haben."});
    QCOMPARE(table->state(), DatasetState::Insert);
    QCOMPARE(clicks.count(), 1);  // the insert only
    // run() updates the buttons after a failure too, so the post can be repeated once Name is
    // filled.
    QVERIFY(navigator->button(Button::Post)->isEnabled());

    table->fieldByName("Name").setText("Viola");
    navigator->click(Button::Post);
    QCOMPARE(table->state(), DatasetState::Browse);
    QCOMPARE(table->recordCount(), 4);
  }

  void cancelAndRefresh() {
    navigator->click(Button::Edit);
    table->fieldByName("Name").setText("Geige");
    navigator->click(Button::Cancel);
    QCOMPARE(table->fieldByName("Name").asText(), std::string("Cello"));

    // Refresh stores a modified row before it re-reads.
    navigator->click(Button::Edit);
    table->fieldByName("Name").setText("Geige");
    navigator->click(Button::Refresh);
    QCOMPARE(table->state(), DatasetState::Browse);
    // Row 1, field index 1, which is Name, read after the refresh.
    QCOMPARE(std::get<std::string>(table->valueAt(1, 1)), std::string("Geige"));
  }

 private:
  QString enabledButtons() const {
    // Indexed by the Button value; this order also fixes the order of the names in the expected
    // strings.
    static const char* names[] = {"first", "prior", "next", "last", "insert", "delete", "edit", "post", "cancel", "refresh"};
    QStringList on;
    for (int i = 0; i < DBNavigator::kButtonCount; ++i) {
      if (navigator->button(static_cast<Button>(i))->isEnabled()) on << names[i];
    }
    return on.join(' ');
  }

  std::unique_ptr<DBNavigator> navigator;
};

QTEST_MAIN(DBNavigatorTest)
#include "db_navigator_test.moc"
