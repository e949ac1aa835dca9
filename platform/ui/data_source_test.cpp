/*
 * Drives a navigator, a grid and three edits on one data source with clicks and keystrokes, and
 * checks that they all follow the same cursor and dataset state. The fixture opens the ITEMS table
 * and its source before each test, and init() builds the form on top of them. What a control does
 * goes through the source to the table and comes back to the others as signals, so a test acts on
 * one control and reads the rest.
 */
#include "platform/ui/data_source.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "platform/db/table.h"
#include "platform/ui/controls_test_fixture.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service_double.h"

using bex::db::DatasetState;
using bex::db::Table;
using bex::ui::DataSource;
using bex::ui::DBEdit;
using bex::ui::DBGrid;
using bex::ui::DBNavigator;
using bex::ui::GridColumn;
using bex::ui::RecordingMessageService;
using Button = bex::ui::DBNavigator::Button;
using Kind = bex::ui::RecordingMessageService::Kind;

// A small form as the later ones are built: a grid, bound edits and a navigator
// on one data source, driven the way a user drives them.
class DataSourceTest : public bex::ui::testing::ItemsTest {
  Q_OBJECT

 private slots:
  void init() {
    openItems();
    form = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(form.get());
    navigator = new DBNavigator(form.get());
    grid = new DBGrid(form.get());
    number = new DBEdit(form.get());
    name = new DBEdit(form.get());
    group = new DBEdit(form.get());
    for (QWidget* w : std::initializer_list<QWidget*>{navigator, grid, number, name, group}) layout->addWidget(w);
    navigator->setDataSource(source.get());
    grid->setDataSource(source.get());
    GridColumn nameColumn;
    nameColumn.fieldName = "Name";
    grid->setColumns({nameColumn});
    grid->setWholeRowSelection(true);
    number->setDataSource(source.get());
    // Nr and Gruppe are integer fields and Name is text, so the edits cover both text that is
    // taken as typed and text the field can refuse.
    number->setFieldName("Nr");
    name->setDataSource(source.get());
    name->setFieldName("Name");
    group->setDataSource(source.get());
    group->setFieldName("Gruppe");
    form->show();
    QApplication::setActiveWindow(form.get());
    // The tests type into focused edits, and an edit gets the focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  void cleanup() {
    // The controls are bound to the source, so they go before closeItems() destroys it and the
    // table.
    form.reset();
    closeItems();
  }

  void controlsFollowInsertPostEditCancelAndDelete() {
    RecordingMessageService messages;
    navigator->click(Button::Insert);
    // The fixture holds three rows; the record not yet posted shows as a fourth, at index 3.
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(grid->currentIndex().row(), 3);
    QCOMPARE(name->text(), QString());
    QVERIFY(navigator->button(Button::Post)->isEnabled());

    type(number, "4");
    type(name, "Viola");
    // The grid shows the typed name before the post, because the field is written while typing.
    QCOMPARE(cell(3), QString("Viola"));
    navigator->click(Button::Post);
    QCOMPARE(table->state(), DatasetState::Browse);
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(grid->currentIndex().row(), 3);
    QCOMPARE(name->text(), QString("Viola"));
    QVERIFY(!navigator->button(Button::Post)->isEnabled());

    navigator->click(Button::First);
    QCOMPARE(name->text(), QString("Cello"));
    QCOMPARE(grid->currentIndex().row(), 0);
    type(name, "Geige");
    QCOMPARE(table->state(), DatasetState::Edit);
    QCOMPARE(cell(0), QString("Geige"));
    navigator->click(Button::Cancel);
    QCOMPARE(name->text(), QString("Cello"));
    QCOMPARE(cell(0), QString("Cello"));

    navigator->click(Button::Next);
    QCOMPARE(name->text(), QString("Alt"));
    // The first Delete is declined and leaves all four rows; the second is confirmed.
    messages.answers = {false, true};
    navigator->click(Button::Delete);
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(name->text(), QString("Alt"));
    navigator->click(Button::Delete);
    QCOMPARE(messages.texts(Kind::Confirm), std::vector<std::string>(2, "Datensatz löschen?"));
    QCOMPARE(grid->model()->rowCount(), 3);
    // With Alt gone the cursor stands on the row that followed it, Bratsche, now at index 1.
    QCOMPARE(name->text(), QString("Bratsche"));
    QCOMPARE(grid->currentIndex().row(), 1);
  }

  void aPostWithRefusedTextInAnEditStoresNothing() {
    RecordingMessageService messages;
    // The digit 3 is a valid integer and the x makes the text one the field refuses, so the edit
    // holds it back as pending.
    type(group, "3x");
    navigator->click(Button::Post);
    QCOMPARE(messages.texts(Kind::Stop), std::vector<std::string>{"'3x' ist kein gültiger Integerwert"});
    QCOMPARE(table->state(), DatasetState::Edit);
    // A second table on the same directory shows what is stored, apart from the edit buffer of the
    // first.
    Table stored(fixture->path(), "ITEMS");
    stored.open();
    QCOMPARE(stored.fieldByName("Gruppe").asInteger(), 1);

    // Moving in the grid asks the edits too.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    // Index 2 would be record 3; the refused text stops the move, so the cursor stays on record 1
    // and a second message appears.
    QCOMPARE(table->recNo(), 1);
    QCOMPARE(messages.texts(Kind::Stop).size(), std::size_t{2});
  }

  void aDisabledSourceEmptiesTheControls() {
    QSignalSpy rows(source.get(), &DataSource::rowChanged);
    source->setEnabled(false);
    QCOMPARE(name->text(), QString());
    QCOMPARE(grid->model()->rowCount(), 0);
    QVERIFY(!navigator->button(Button::Next)->isEnabled());
    table->next();
    QCOMPARE(rows.count(), 1);  // the switch itself, not the move
    source->setEnabled(true);
    // The table moved to record 2 unseen; enabling the source makes the controls read the row the
    // cursor is on now.
    QCOMPARE(name->text(), QString("Alt"));
    QCOMPARE(grid->currentIndex().row(), 1);
  }

 private:
  // Replaces the edit's text by typing, as a user does.
  static void type(DBEdit* edit, const char* text) {
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    // With the old text selected, the first key replaces it instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  QString cell(int row) const { return grid->model()->index(row, 0).data().toString(); }

  // Owns the controls below through Qt parentage; their raw pointers are valid from init() to
  // cleanup().
  std::unique_ptr<QWidget> form;
  DBNavigator* navigator = nullptr;
  DBGrid* grid = nullptr;
  DBEdit* number = nullptr;
  DBEdit* name = nullptr;
  DBEdit* group = nullptr;
};

QTEST_MAIN(DataSourceTest)
#include "data_source_test.moc"
