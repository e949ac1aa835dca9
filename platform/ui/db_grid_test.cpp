/*
 * Drives a visible DBGrid over the ITEMS table with real clicks and keys, then compares what the
 * grid shows with the state of the table. Each test starts with the same three rows, in key order
 * "Cello", "Alt" and "Bratsche", and with the columns Name, Betrag and Gruppe. Changes are made
 * from both sides: through the table, to see the grid follow, and through the grid or its cell
 * editor, to see the table change. Rows of the grid count from 0 and record numbers from 1, so row
 * 1 is record 2.
 */
#include "platform/ui/db_grid.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

#include "platform/base/test_process.h"
#include "platform/db/engine.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/message_service_double.h"
#include "platform/ui/controls_test_fixture.h"

using bex::db::DatasetState;
using bex::db::Table;
using bex::ui::DataSource;
using bex::ui::DBGrid;
using bex::ui::GridColumn;
using bex::ui::RecordingMessageService;
using Kind = bex::ui::RecordingMessageService::Kind;

// The table, its source and the fixture directory come from the base class; only the grid is made
// here.
class DBGridTest : public bex::ui::testing::ItemsTest {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and again for each of its data rows, so no test
  // sees another's changes. The grid has to be shown: clicks need laid-out rows, and the grid
  // skips editors that are not visible.
  void init() {
    openItems();
    grid = std::make_unique<DBGrid>();
    grid->setDataSource(source.get());
    grid->setColumns({column("Name", "Bezeichnung"), column("Betrag"), column("Gruppe")});
    grid->resize(500, 300);
    grid->show();
  }
  void cleanup() {
    // The grid goes first, while the source it unregisters from is still there.
    grid.reset();
    closeItems();
  }

  void showsTheChosenColumnsWithTheirTitles() {
    QCOMPARE(grid->model()->columnCount(), 3);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("Bezeichnung"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Betrag"));
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(cell(1, 0), QString("Alt"));

    grid->setColumns({});
    // "nr" hides the field the other tests call "Nr": hidden names match whatever their case. The
    // columns left have no title of their own and show the field name.
    grid->setHiddenFields({"nr", "NOTIZ"});
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, QStringList({"Name", "Betrag", "Gruppe"}));
  }

  void showsDisplayFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("currency");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    // Row 0 is the current row (read from the fields), row 1 a stored row.
    QTest::newRow("field's own format, current row") << "" << false << 0 << "12,50";
    QTest::newRow("field's own format, stored row") << "" << false << 1 << "1234,50";
    QTest::newRow("column format with grouping") << "#,##0.00" << false << 1 << "1.234,50";
    // 12,50 without decimals gives 13, so a half is rounded up here; rounding to the even
    // neighbour would give 12.
    QTest::newRow("column format without decimals") << "0" << false << 0 << "13";
    QTest::newRow("currency") << "" << true << 1 << "1.234,50 €";
    // A field without a value stays blank instead of showing "0,00".
    QTest::newRow("empty value") << "0.00" << false << 2 << "";
  }
  void showsDisplayFormats() {
    QFETCH(QString, format);
    QFETCH(bool, currency);
    QFETCH(int, row);
    QFETCH(QString, expected);
    GridColumn declared = column("Betrag");
    declared.displayFormat = format.toStdString();
    declared.currency = currency;
    grid->setColumns({declared});
    QCOMPARE(cell(row, 0), expected);
    // Numbers are right-aligned whatever the format, and so is the empty cell.
    QCOMPARE(grid->model()->data(grid->model()->index(row, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
  }

  void currentRowAndCursorFollowEachOther() {
    QCOMPARE(grid->currentIndex().row(), 0);
    // First the table moves and the grid has to follow; then a click and an arrow key move the
    // grid and the table has to follow.
    table->last();
    QCOMPARE(grid->currentIndex().row(), 2);

    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(table->recNo(), 2);
    QCOMPARE(table->fieldByName("Name").asText(), std::string("Alt"));

    QTest::keyClick(grid.get(), Qt::Key_Up);
    QCOMPARE(table->recNo(), 1);
  }

  void followsInsertPostCancelEditAndDelete() {
    table->insert();
    QCOMPARE(grid->model()->rowCount(), 4);
    // The new row is shown after the three stored ones, although the cursor stood on the first.
    QCOMPARE(grid->currentIndex().row(), 3);
    QCOMPARE(cell(3, 0), QString());
    table->fieldByName("Nr").setInteger(0);
    table->fieldByName("Name").setText("Alpha");
    // Not posted yet: the current row is read from the fields, so the grid shows the name at once.
    QCOMPARE(cell(3, 0), QString("Alpha"));
    table->post();
    // Posted, the row takes its place in the order (key 0 comes first).
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(cell(0, 0), QString("Alpha"));
    QCOMPARE(cell(1, 0), QString("Cello"));
    QCOMPARE(grid->currentIndex().row(), table->recNo() - 1);

    table->insert();
    QCOMPARE(grid->model()->rowCount(), 5);
    // Cancelling an insert takes its row away again, and the grid returns to the record the table
    // is on.
    table->cancel();
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(grid->currentIndex().row(), table->recNo() - 1);

    // The order is now "Alpha", "Cello", "Alt", "Bratsche", so record 3 is "Alt" in row 2.
    table->moveTo(3);
    table->edit();
    table->fieldByName("Name").setText("Altus");
    QCOMPARE(cell(2, 0), QString("Altus"));
    table->cancel();
    QCOMPARE(cell(2, 0), QString("Alt"));

    table->remove();
    QCOMPARE(grid->model()->rowCount(), 3);
    // "Bratsche" has moved up from row 3 into the place of the deleted row.
    QCOMPARE(cell(2, 0), QString("Bratsche"));
    QCOMPARE(grid->currentIndex().row(), table->recNo() - 1);
  }

  void clickingARowLeavesTheNewRow() {
    // Untouched, the new row is dropped; typed into, it is posted first.
    table->append();
    QCOMPARE(grid->model()->rowCount(), 4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    QCOMPARE(table->state(), DatasetState::Browse);
    QCOMPARE(grid->model()->rowCount(), 3);
    // The dropped row stood below the clicked one, so row 1 is still record 2.
    QCOMPARE(table->recNo(), 2);
    QCOMPARE(grid->currentIndex().row(), 1);

    table->append();
    table->fieldByName("Nr").setInteger(9);
    table->fieldByName("Name").setText("Viola");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    QCOMPARE(table->state(), DatasetState::Browse);
    QCOMPARE(table->recordCount(), 4);
    // Key 9 is the highest, so the posted row stays last, in row 3.
    QCOMPARE(cell(3, 0), QString("Viola"));
    QCOMPARE(grid->currentIndex().row(), table->recNo() - 1);
  }

  void editingACellWritesTheField() {
    const QModelIndex name = grid->model()->index(1, 0);
    // Moves the table's cursor to record 2 as well; the edit then applies to that record.
    grid->setCurrentIndex(name);
    grid->edit(name);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("Alt"));
    editor->setText("Bass");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits queued
    QCOMPARE(table->state(), DatasetState::Edit);
    QCOMPARE(table->fieldByName("Name").asText(), std::string("Bass"));

    // Leaving the row posts it, as every move does.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QCOMPARE(table->state(), DatasetState::Browse);
    // Record 2 counts from 1 and field 1 from 0, which is Name. The value is looked up by position
    // because the cursor has moved on to record 1.
    QCOMPARE(std::get<std::string>(table->valueAt(2, 1)), std::string("Bass"));
  }

  // Return commits the editor's text even when it is still "Cello". Writing it regardless would
  // leave the table in edit mode after a mere look into a cell.
  void anEditorClosedWithoutChangeStartsNoEdit() {
    const QModelIndex name = grid->model()->index(0, 0);
    grid->setCurrentIndex(name);
    grid->edit(name);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits queued
    QCOMPARE(table->state(), DatasetState::Browse);
  }

  void refusedCellTextIsReportedAndTheFieldKept() {
    // Records the messages for the test to read, so no dialog waits for a click.
    RecordingMessageService messages;
    const QModelIndex group = grid->model()->index(1, 2);
    grid->setCurrentIndex(group);
    grid->edit(group);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText("x1");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits queued
    QCoreApplication::processEvents();  // the refusal is shown after the commit
    QCOMPARE(messages.texts(Kind::Stop), std::vector<std::string>{"'x1' ist kein gültiger Integerwert"});
    // The refused text never reaches the field, and the cell shows the old number again.
    QCOMPARE(table->fieldByName("Gruppe").asInteger(), 2);
    QCOMPARE(cell(1, 2), QString("2"));
  }

  // The navigator's post comes through the source while the cell editor is
  // still open (its buttons take no focus): the text on screen must be stored.
  void aPostWithTheCellEditorOpenStoresItsText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<qlonglong>("stored");
    QTest::newRow("number taken") << "5" << "" << 5LL;
    QTest::newRow("no number: refused, nothing stored") << "x5" << "'x5' ist kein gültiger Integerwert" << 2LL;
  }
  void aPostWithTheCellEditorOpenStoresItsText() {
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(qlonglong, stored);
    const QModelIndex group = grid->model()->index(1, 2);
    grid->setCurrentIndex(group);
    table->edit();  // as the navigator's edit button does
    grid->edit(group);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(typed);
    try {
      // Makes the grid hand over the text of its open editor. A refusal is thrown from here, so
      // post() is skipped and the stored value remains.
      source->updateRecord();
      table->post();
      // Getting this far is right only for text the field takes; with "x5" the test fails here.
      // The other way round, an exception for "5" fails below, where the expected refusal is
      // empty.
      QVERIFY(refusal.isEmpty());
    } catch (const std::exception& e) {
      QCOMPARE(QString::fromStdString(e.what()), refusal);
    }
    // Field 3 is Gruppe, read from the stored row: 5 after the post, still 2 after the refusal.
    QCOMPARE(std::get<std::int64_t>(table->valueAt(2, 3)), static_cast<std::int64_t>(stored));
  }

  void deleteKeyAsksFirst_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("namesAfter");
    QTest::newRow("No keeps the row") << false << false << true << QStringList{"Cello", "Alt", "Bratsche"};
    QTest::newRow("Yes deletes the current row") << false << true << true << QStringList{"Cello", "Bratsche"};
    // The answer here is Yes on purpose: if the read-only grid did ask, the row would be gone and
    // the names would differ.
    QTest::newRow("read-only grid neither asks nor deletes") << true << true << false
                                                              << QStringList{"Cello", "Alt", "Bratsche"};
  }
  void deleteKeyAsksFirst() {
    QFETCH(bool, readOnly);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QStringList, namesAfter);
    RecordingMessageService messages;
    messages.answers = {answer};
    grid->setReadOnly(readOnly);
    // Moves the cursor through the table, so the key has to act on the row the grid followed to,
    // "Alt".
    table->moveTo(2);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    QCOMPARE(messages.texts(Kind::Confirm),
             asked ? std::vector<std::string>{"Datensatz löschen?"} : std::vector<std::string>{});
    QStringList names;
    for (int r = 0; r < grid->model()->rowCount(); ++r) names << cell(r, 0);
    QCOMPARE(names, namesAfter);
    // Counts in the table too, so a row that only vanished from the display does not pass.
    QCOMPARE(table->recordCount(), static_cast<int>(namesAfter.size()));
  }

  void showsANewOrderAndRefreshedRows() {
    // Rows already read must not survive the change of order; without this step they would be read
    // for the first time afterwards and prove nothing.
    for (int r = 0; r < 3; ++r) cell(r, 0);  // read every row once
    table->setIndexFieldNames("Name");
    QCOMPARE(cell(0, 0), QString("Alt"));
    QCOMPARE(cell(1, 0), QString("Bratsche"));
    QCOMPARE(cell(2, 0), QString("Cello"));

    // A second table object on the same data makes the change, so the grid's own table learns of
    // it only through refresh().
    Table other(fixture->path(), "ITEMS");
    other.open();
    QVERIFY(other.locate("Nr", bex::ui::testing::num(3)));
    other.edit();
    other.fieldByName("Name").setText("Bass");
    other.post();
    table->refresh();
    // "Bass" sorts right after "Alt", so the renamed row is found in row 1.
    QCOMPARE(cell(1, 0), QString("Bass"));
  }

  // Another program instance wrote while the list was closed (REPLACE removing
  // a row among its writes): reopened on a fresh connection at its end, the
  // list shows the right rows there and the right count.
  void showsTheLastRowsAfterAnotherInstanceWrote() {
    table->close();
    bex::db::releaseLiveScans();
    const std::string dir = fixture->path();
    bex::testing::ChildProcess child([&](const auto&) {
      auto run = [&](const std::string& sql) {
        bex::db::Query q(dir);
        q.setSql(sql);
        q.execute();
      };
      // Adds the numbers 10 to 58, 49 rows, which makes 52 with the three already there.
      run("INSERT INTO ITEMS (Nr, Name) WITH RECURSIVE n(x) AS (SELECT 10 UNION ALL SELECT x + 1 FROM n WHERE x < 58)"
          " SELECT x, 'N' || x FROM n");
      // Number 1 exists, so its row is replaced and the count stays at 52.
      run("REPLACE INTO ITEMS (Nr, Name) VALUES (1, 'Viola')");
      // Number 57 is taken: its row "N57" is removed and "N58" gets the number, which leaves 51
      // rows ending in "N56", "N58".
      run("UPDATE OR REPLACE ITEMS SET Nr = 57 WHERE Nr = 58");
    });
    QCOMPARE(child.wait(), std::string());
    table->open();
    // Goes to the end straight after opening, before the test reads any cell.
    table->last();
    QCOMPARE(grid->model()->rowCount(), 51);
    QCOMPARE(grid->currentIndex().row(), 50);
    QCOMPARE(cell(50, 0), QString("N58"));
    QCOMPARE(cell(49, 0), QString("N56"));
    QCOMPARE(cell(0, 0), QString("Viola"));
  }

  void aClosedDatasetShowsNoRows() {
    table->close();
    QCOMPARE(grid->model()->rowCount(), 0);
    table->open();
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->model()->columnCount(), 3);
    // The table stays open this time; switching off the source alone is enough to empty the grid.
    source->setEnabled(false);
    QCOMPARE(grid->model()->rowCount(), 0);
  }

  void reopeningKeepsTheWidthsTheUserSet() {
    // Stands for a column dragged by the user. Closing and opening resets the model, and the same
    // columns must come back at 123.
    grid->setColumnWidth(0, 123);
    table->close();
    table->open();
    QCOMPARE(grid->columnWidth(0), 123);
    GridColumn wide = column("Name");
    wide.displayWidth = 40;
    GridColumn narrow = column("Name");
    narrow.displayWidth = 10;
    // Different columns are measured afresh: 40 characters against 10 for the same field and
    // title, so the difference comes from displayWidth alone.
    grid->setColumns({wide, narrow});
    QVERIFY(grid->columnWidth(0) > grid->columnWidth(1));
    QVERIFY(grid->columnWidth(1) != 123);
  }

 private:
  // Without a title the header shows the field name.
  static GridColumn column(const char* name, const char* title = "") {
    GridColumn c;
    c.fieldName = name;
    c.title = title;
    return c;
  }
  // Asks the model for the display text, so formats and unposted changes are included.
  QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

  std::unique_ptr<DBGrid> grid;
};

// The test class is declared in this source file, so the moc output has to be included at its end.
QTEST_MAIN(DBGridTest)
#include "db_grid_test.moc"
