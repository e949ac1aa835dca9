/*
 * Runs two combos on the current row of ITEMS, with key presses and focus changes like a user's:
 * groupCombo stores a number and shows its name, textCombo stores the shown text itself. init
 * builds tables, data sources and an active window afresh for each test, and cleanup takes them
 * down. The tests compare the text in the combo with the value in the field behind it.
 */
#include "platform/ui/db_lookup_combo.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "platform/db/table.h"
#include "platform/ui/controls_test_fixture.h"
#include "platform/ui/message_service_double.h"

using bex::db::DatasetState;
using bex::db::Table;
using bex::ui::DataSource;
using bex::ui::DBLookupCombo;
using bex::ui::RecordingMessageService;
using bex::ui::testing::num;
using bex::ui::testing::txt;
using Kind = bex::ui::RecordingMessageService::Kind;

class DBLookupComboTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    fixture = std::make_unique<bex::ui::testing::Fixture>();
    items = std::make_unique<Table>(fixture->path(), "ITEMS");
    items->open();
    groups = std::make_unique<Table>(fixture->path(), "GRUPPEN");
    groups->open();
    texts = std::make_unique<Table>(fixture->path(), "TEXTE");
    texts->open();
    itemSource = std::make_unique<DataSource>(items.get());
    groupSource = std::make_unique<DataSource>(groups.get());
    textSource = std::make_unique<DataSource>(texts.get());

    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    groupCombo = new DBLookupCombo(window.get());
    groupCombo->setDataSource(itemSource.get());
    groupCombo->setFieldName("Gruppe");
    groupCombo->setLookupSource(groupSource.get());
    groupCombo->setLookupField("Schluessel");
    groupCombo->setLookupDisplay("Bezeichnung");
    textCombo = new DBLookupCombo(window.get());
    textCombo->setDataSource(itemSource.get());
    textCombo->setFieldName("Notiz");
    textCombo->setLookupSource(textSource.get());
    // No display field is set, so the list shows the key field.
    textCombo->setLookupField("Text");
    other = new QLineEdit(window.get());
    layout->addWidget(groupCombo);
    layout->addWidget(textCombo);
    layout->addWidget(other);
    window->show();
    // The tests move the keyboard focus, which needs an active window.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }
  // Goes from user to used: the combos leave their sources before these are destroyed, the sources
  // go before their tables, and the tables before the fixture that gave their path.
  void cleanup() {
    window.reset();
    itemSource.reset();
    groupSource.reset();
    textSource.reset();
    items.reset();
    groups.reset();
    texts.reset();
    fixture.reset();
  }

  void showsTheNameOfTheStoredKey() {
    QCOMPARE(entries(groupCombo), QStringList({"Eins", "Zwei", "Drei"}));
    QCOMPARE(groupCombo->text(), QString("Eins"));
    items->next();
    QCOMPARE(groupCombo->text(), QString("Zwei"));
    // A key the list lacks shows as it is stored.
    items->next();
    QCOMPARE(groupCombo->text(), QString("7"));
    items->insert();
    // A new row has no group yet, so no key matches and the text is empty.
    QCOMPARE(groupCombo->text(), QString());
  }

  void choosingAnEntryWritesItsKey() {
    focus(groupCombo);
    // Down in the closed combo moves from entry 0 to entry 1, whose key is 2. The row is left in
    // edit state, not yet posted.
    QTest::keyClick(groupCombo, Qt::Key_Down);
    QCOMPARE(groupCombo->text(), QString("Zwei"));
    QCOMPARE(items->state(), DatasetState::Edit);
    QCOMPARE(items->fieldByName("Gruppe").asInteger(), 2);
  }

  void typingAnEntrysNameWritesItsKey() {
    focus(groupCombo);
    groupCombo->lineEdit()->selectAll();
    // "D", "Dr" and "Dre" name no entry and are refused by the number field, so they stay pending;
    // "Drei" names entry 2 and writes its key 3 before the focus moves.
    QTest::keyClicks(groupCombo, "Drei");
    QCOMPARE(items->fieldByName("Gruppe").asInteger(), 3);
    focus(other);
    QCOMPARE(groupCombo->text(), QString("Drei"));
  }

  void freeTextIsKept() {
    // The beginning of an entry is not completed to the entry.
    focus(textCombo);
    QTest::keyClicks(textCombo, "Mie");
    focus(other);
    QCOMPARE(textCombo->text(), QString("Mie"));
    QCOMPARE(items->fieldByName("Notiz").asText(), std::string("Mie"));

    focus(textCombo);
    textCombo->lineEdit()->selectAll();
    QTest::keyClicks(textCombo, "Trinkgeld");
    QCOMPARE(items->fieldByName("Notiz").asText(), std::string("Trinkgeld"));
    focus(other);
    QCOMPARE(textCombo->text(), QString("Trinkgeld"));
    items->post();
    // Reads row 1 from the dataset after the post; field index 4 is Notiz.
    QCOMPARE(std::get<std::string>(items->valueAt(1, 4)), std::string("Trinkgeld"));

    // Text put in by a form is written like typed text.
    items->next();
    textCombo->setText("<Storno> Miete");
    QCOMPARE(items->state(), DatasetState::Edit);
    QCOMPARE(items->fieldByName("Notiz").asText(), std::string("<Storno> Miete"));
  }

  void freeTextANumberFieldRefusesIsReported() {
    RecordingMessageService messages;
    focus(groupCombo);
    groupCombo->lineEdit()->selectAll();
    QTest::keyClicks(groupCombo, "viele");
    focus(other);
    // The refusal is reported through reportLater, so the event loop gets a turn before the
    // message is checked.
    QCoreApplication::processEvents();
    QCOMPARE(messages.texts(Kind::Stop), std::vector<std::string>{"'viele' ist kein gültiger Integerwert"});
    QCOMPARE(items->fieldByName("Gruppe").asInteger(), 1);
  }

  void aSourceGivingAlsoTheListStaysBoundWhenTheListChanges() {
    auto* combo = new DBLookupCombo(window.get());
    combo->setDataSource(textSource.get());
    combo->setFieldName("Text");
    combo->setLookupSource(textSource.get());
    combo->setLookupField("Text");
    QCOMPARE(combo->text(), QString("Miete"));
    // setLookupSource cuts the connections whose receiver is the combo. Those of the bound field
    // end at the link's own context object, so next() still redraws the combo.
    combo->setLookupSource(groupSource.get());
    texts->next();
    QCOMPARE(combo->text(), QString("Porto"));
  }

  void theListFollowsTheLookupTable() {
    // A second object on the same table adds key 7, and groups is refreshed to take it in. The
    // last item holds 7, which shows as "7" while the list has no such key.
    Table writer(fixture->path(), "GRUPPEN");
    writer.open();
    writer.append();
    writer.fieldByName("Schluessel").setInteger(7);
    writer.fieldByName("Bezeichnung").setText("Sieben");
    writer.post();
    groups->refresh();
    items->last();
    QCOMPARE(groupCombo->text(), QString("Sieben"));
    QCOMPARE(entries(groupCombo), QStringList({"Eins", "Zwei", "Drei", "Sieben"}));
  }

 private:
  // Waits until the focus has arrived, so that the keys which follow reach the right widget.
  static void focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->hasFocus());
  }
  static QStringList entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }

  std::unique_ptr<bex::ui::testing::Fixture> fixture;
  std::unique_ptr<Table> items;
  std::unique_ptr<Table> groups;
  std::unique_ptr<Table> texts;
  std::unique_ptr<DataSource> itemSource;
  std::unique_ptr<DataSource> groupSource;
  std::unique_ptr<DataSource> textSource;
  std::unique_ptr<QWidget> window;
  // The window owns these three as their parent; init sets them anew for each test.
  DBLookupCombo* groupCombo = nullptr;
  DBLookupCombo* textCombo = nullptr;
  QLineEdit* other = nullptr;
};

QTEST_MAIN(DBLookupComboTest)
#include "db_lookup_combo_test.moc"
